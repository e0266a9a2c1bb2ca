// The web build's site (build-web/site), served by the service under /play/ so that the page
// and the service share one origin: no cross-origin requests, no CORS. The page is stamped
// with the service as its game services (a <meta name="meowclimb-server">), so the game in it
// plays online; the same files served elsewhere (scripts/web.sh) play as before.
// Files go out as scripts/web_serve.py serves them: the pre-compressed copy the browser
// accepts, their types, content-hashed addresses cached for ever and the rest revalidated.
#pragma once
#include <filesystem>
#include <string>

namespace mcs {

struct SiteAnswer {
  int status = 404;
  std::string body, type, encoding, cache_control;
};

class Site {
 public:
  // `dir` holds index.html; empty: no site.
  explicit Site(std::filesystem::path dir = {});
  bool enabled() const { return !dir_.empty(); }
  const std::filesystem::path& dir() const { return dir_; }

  // The file at `rel` under the site ("" is the page), `versioned` when its address names
  // its content (?v=), for a browser that sends `accept_encoding`. Anything but a plain
  // path of the site's own files is a 404.
  SiteAnswer get(const std::string& rel, bool versioned, const std::string& accept_encoding) const;

 private:
  std::filesystem::path dir_;
};

// The page with the service named as its game services (inserted into its <head>).
std::string stamp_page(const std::string& html);

// Whether `rel` is a path of the site's own files: names of letters, digits, '_', '-' and
// '.', not starting with a dot, joined by single slashes, and not a compressed copy.
bool plain_site_path(const std::string& rel);

}  // namespace mcs
