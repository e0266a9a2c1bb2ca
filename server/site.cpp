/*
 * Answers requests for a site's files by reading them from a directory at each request. Site::get
 * turns an empty path into the page, has plain_site_path turn away paths that could leave the
 * directory, and only then joins the path to it. The page goes out with the service's meta tag put
 * in; other files go out as a pre-compressed copy when the browser takes one and it can be read.
 */
#include "site.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace mcs {

namespace {

constexpr const char* kPage = "index.html";
constexpr const char* kServerMeta = "<meta name=\"meowclimb-server\" content=\"/\">";
constexpr size_t kMaxFileBytes = size_t{32} << 20;

struct TypeOf {
  const char* ext;
  const char* type;
};
constexpr TypeOf kTypes[] = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"}, {".wasm", "application/wasm"},
    {".json", "application/json"}, {".webmanifest", "application/manifest+json"}, {".png", "image/png"},
    {".opus", "audio/ogg"}, {".mp3", "audio/mpeg"}, {".data", "application/octet-stream"},
};
// The compressed copies a browser may take, best first.
constexpr std::pair<const char*, const char*> kEncodings[] = {{"br", ".br"}, {"gzip", ".gz"}};

bool ends_with(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Missing files, directories and files over 32 MiB give false without throwing from these checks,
// and `out` is changed only once the file is open.
bool read_file(const std::filesystem::path& p, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return false;
  const auto size = std::filesystem::file_size(p, ec);
  if (ec || size > kMaxFileBytes) return false;
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool accepts(const std::string& accept_encoding, std::string_view name) {
  return accept_encoding.find(name) != std::string::npos;
}

}  // namespace

bool plain_site_path(const std::string& rel) {
  if (rel.empty() || rel.size() > 200 || ends_with(rel, ".br") || ends_with(rel, ".gz")) return false;
  bool segment_start = true;
  for (char c : rel) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.';
    if (c == '/') {
      if (segment_start) return false;  // "//" or a leading slash
      segment_start = true;
      continue;
    }
    if (!plain || (segment_start && c == '.')) return false;  // ".." and hidden files
    segment_start = false;
  }
  // A trailing slash leaves an empty last name: "img/" ends with segment_start still true and is
  // refused.
  return !segment_start;
}

std::string stamp_page(const std::string& html) {
  const size_t head = html.find("<head>");
  if (head == std::string::npos) return kServerMeta + html;
  std::string out = html;
  // 6 is the length of "<head>", so the tag lands just inside it.
  out.insert(head + 6, kServerMeta);
  return out;
}

Site::Site(std::filesystem::path dir) : dir_(std::move(dir)) {}

SiteAnswer Site::get(const std::string& rel_in, bool versioned, const std::string& accept_encoding) const {
  SiteAnswer a;
  if (!enabled()) return a;
  const std::string rel = rel_in.empty() ? kPage : rel_in;
  if (!plain_site_path(rel)) return a;
  const std::filesystem::path file = dir_ / rel;
  a.type = "application/octet-stream";
  for (const TypeOf& t : kTypes)
    if (ends_with(rel, t.ext)) a.type = t.type;
  // A versioned address changes with its content, so a year's caching cannot show an old file;
  // no-cache lets the browser keep a copy but makes it ask before each use.
  a.cache_control = versioned ? "public, max-age=31536000, immutable" : "no-cache";
  if (rel == kPage) {
    // Stamped as it goes, so never its pre-compressed copies (it is a few kB).
    if (!read_file(file, a.body)) return a;
    a.body = stamp_page(a.body);
    a.status = 200;
    return a;
  }
  // The suffix follows the whole name, as in app.js to app.js.br, while the type stays that of
  // app.js. A copy that cannot be read falls through to the next encoding, then to the plain file.
  for (const auto& [name, suffix] : kEncodings) {
    if (accepts(accept_encoding, name) && read_file(file.string() + suffix, a.body)) {
      a.encoding = name;
      a.status = 200;
      return a;
    }
  }
  if (read_file(file, a.body)) a.status = 200;
  return a;
}

}  // namespace mcs
