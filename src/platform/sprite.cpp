#include "platform/sprite.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/devlog.h"
#include "platform/file_handle.h"
#include "platform/sprite_atlas.h"

namespace mc {

namespace {

// Placeholders are 16 x 16 art pixels (80 room pixels): big enough to see, small enough
// not to hide the rest of the frame.
constexpr int kPlaceholderSize = 16;

// Opaque magenta and black squares of 2 x 2 pixels: (0,0) and (2,2) are magenta, (2,0) is black.
RgbaImage checker(int w, int h) {
  RgbaImage img;
  img.w = w;
  img.h = h;
  img.px.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.px[(size_t(y) * w + x) * 4];
      bool on = ((x / 2) + (y / 2)) % 2 == 0;
      p[0] = on ? 255 : 0;
      p[1] = 0;
      p[2] = on ? 255 : 0;
      p[3] = 255;
    }
  }
  return img;
}

// The first read of the atlas: its header, its directory and then some.
constexpr size_t kAtlasFirstRead = size_t(32) << 10;
// A PNG this much newer than the atlas was replaced by hand after the generator ran (copies
// of the folder may shuffle the times of files written together by a little).
constexpr auto kHandEditSlack = std::chrono::seconds(2);

// Measures by seeking to the end, then rewinds: callers rely on the next read starting at byte 0.
bool file_size_of(std::FILE* f, size_t& size) {
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(f);
  if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
  size = size_t(end);
  return true;
}

bool read_text(const std::string& path, std::string& out) {
  File f(std::fopen(path.c_str(), "rb"));
  size_t size = 0;
  if (!f || !file_size_of(f.get(), size)) return false;
  out.resize(size);
  return std::fread(out.data(), 1, size, f.get()) == size;
}

std::filesystem::file_time_type modified_time(const std::string& path) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path, ec);
  return ec ? std::filesystem::file_time_type::min() : t;
}

bool png_edited_after(const std::string& assets_dir, const std::string& name,
                      std::filesystem::file_time_type atlas_time) {
  const auto t = modified_time(assets_dir + "/sprites/" + name + ".png");
  // A PNG written 1 second after the atlas still counts as made with it; one written 3 seconds
  // after is read instead of its atlas entry.
  return t != std::filesystem::file_time_type::min() && t > atlas_time + kHandEditSlack;
}

// The atlas's header and directory, read in as few reads as its length allows. Returns ""
// or why the atlas cannot be used.
std::string read_atlas_directory(std::FILE* f, AtlasDirectory& dir) {
  size_t file_size = 0;
  if (!file_size_of(f, file_size)) return "cannot be read";
  std::vector<uint8_t> head;
  std::string err;
  size_t need = std::min(file_size, kAtlasFirstRead);
  do {  // the first read holds the whole directory unless it is unusually long
    // parse_atlas_directory raises need when it wants more, and only the missing bytes are then
    // read: going from 32768 to 50000 reads 17232 more. The loop ends if need does not grow, so it
    // cannot repeat forever.
    const size_t have = head.size();
    head.resize(need);
    if (std::fread(head.data() + have, 1, need - have, f) != need - have) return "cannot be read";
    err = parse_atlas_directory(head, file_size, dir, need);
  } while (err == "short" && need > head.size());
  return err.empty() ? err : "is damaged (" + err + ")";
}

// Opaque stretches shorter than this are blended with their neighbours rather than copied.
constexpr int kShortestCopy = 2;
// Blended runs this close (only empty pixels between) become one: a run costs more to start
// than a few empty pixels cost to blend (an empty pixel leaves the canvas as it is).
constexpr int kLongestBlendedGap = 4;
// One row's runs: `out` gets them left to right, none overlapping (a faded or added picture
// blends every run, so no pixel may be in two).
void row_ink_runs(const uint8_t* px, int w, std::vector<InkRun>& out) {
  const size_t first = out.size();
  const auto alpha = [px](int x) { return px[x * 4 + 3]; };
  const auto push = [&](int x0, int x1, bool opaque) {
    if (!opaque && out.size() > first && !out.back().opaque &&
        x0 - (out.back().x + out.back().n) <= kLongestBlendedGap) {
      out.back().n = uint16_t(x1 - out.back().x);  // the gap between is empty
      return;
    }
    out.push_back({uint16_t(x0), uint16_t(x1 - x0), opaque});
  };
  for (int x = 0; x < w;) {
    if (alpha(x) == 0) {
      ++x;
      continue;
    }
    int end = x;  // the inked stretch x..end
    while (end < w && alpha(end) != 0) ++end;
    int blend_from = x;
    for (int i = x; i < end;) {
      if (alpha(i) != 255) {
        ++i;
        continue;
      }
      int j = i;
      while (j < end && alpha(j) == 255) ++j;
      if (j - i >= kShortestCopy) {
        if (blend_from < i) push(blend_from, i, false);
        push(i, j, true);
        blend_from = j;
      }
      i = j;
    }
    if (blend_from < end) push(blend_from, end, false);
    x = end;
  }
}

}  // namespace

void index_ink_runs(Sprite& s) {
  s.row_runs.clear();
  s.runs.clear();
  const int rows = s.sheet.h(), w = s.sheet.w();
  if (rows == 0 || w <= 0 || w > 0xFFFF) return;  // no index: drawn pixel by pixel
  s.row_runs.reserve(size_t(rows) + 1);
  const bool frames_known = s.h > 0 && s.frame_opaque.size() * size_t(s.h) == size_t(rows);
  for (int r = 0; r < rows; ++r) {
    s.row_runs.push_back(uint32_t(s.runs.size()));
    if (frames_known && s.frame_opaque[size_t(r / s.h)]) {
      s.runs.push_back({0, uint16_t(w), true});  // an opaque frame: every row one copy
      continue;
    }
    row_ink_runs(s.sheet.row(r), w, s.runs);
  }
  s.row_runs.push_back(uint32_t(s.runs.size()));
}

int Sprite::frame_index(double f) const {
  // fmod is exact, so any finite frame number wraps without an integer conversion that
  // could overflow; a frame number that is not finite shows the first frame.
  if (frames <= 1 || !std::isfinite(f)) return 0;
  const double m = std::fmod(std::floor(f), double(frames));
  // fmod keeps the sign of its first argument, so negative results are moved up: with 4 frames,
  // -0.5 floors to -1 and gives 3, while 5.7 gives 1.
  return static_cast<int>(m < 0 ? m + frames : m);
}

// Finds the sprite of this name or makes one. by_name_ stores its address, so sprites_ must be a
// container that does not move its elements as it grows.
Sprite& SpriteBank::slot(std::string_view name) {
  auto it = by_name_.find(name);
  if (it != by_name_.end()) return *it->second;
  sprites_.emplace_back();
  Sprite& s = sprites_.back();
  s.name = std::string(name);
  by_name_.emplace(s.name, &s);
  return s;
}

const Sprite& SpriteBank::add(const std::string& name, const RgbaImage& strip, int frames,
                              int origin_x, int origin_y) {
  Sprite& s = slot(name);
  if (frames < 1) frames = 1;
  s.frames = frames;
  s.w = strip.w / frames;
  s.h = strip.h;
  s.origin_x = origin_x;
  s.origin_y = origin_y;
  s.has_box = false;
  s.placeholder = false;
  s.atlas_block = s.png_line = -1;  // whatever waited in a file is replaced
  // Restack the frames vertically so each frame's rows are contiguous.
  s.sheet.resize(s.w, s.h * frames);
  s.frame_opaque.assign(frames, true);
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < s.h; ++y) {
      const uint8_t* src = strip.px.data() + (size_t(y) * strip.w + size_t(f) * s.w) * 4;
      uint8_t* dst = s.sheet.row(f * s.h + y);
      std::copy(src, src + size_t(s.w) * 4, dst);
      for (int x = 0; x < s.w; ++x) {
        if (src[x * 4 + 3] != 255) s.frame_opaque[f] = false;
      }
    }
  }
  index_ink_runs(s);
  return s;
}

void SpriteBank::set_manifest_fields(Sprite& s, const ManifestLine& m) {
  s.origin_x = m.origin_x;
  s.origin_y = m.origin_y;
  s.has_box = m.has_box;
  s.box_l = m.box_l;
  s.box_t = m.box_t;
  s.box_r = m.box_r;
  s.box_b = m.box_b;
}

bool SpriteBank::load_png_sheet(const std::string& assets_dir, const ManifestLine& m) {
  RgbaImage strip;
  if (!load_png(assets_dir + "/sprites/" + m.name + ".png", strip, log_) || strip.w % m.frames != 0) {
    if (log_) log_->write("sprites: cannot load " + m.name + ".png as " + std::to_string(m.frames) + " frames, skipped");
    return false;
  }
  // The manifest fields go in after add(), which clears has_box.
  set_manifest_fields(const_cast<Sprite&>(add(m.name, strip, m.frames, m.origin_x, m.origin_y)), m);
  return true;
}

bool SpriteBank::load_atlas(const std::string& assets_dir, std::string_view manifest,
                            const std::vector<ManifestLine>& lines, int& loaded) {
  const std::string path = assets_dir + "/" + std::string(kAtlasFileName);
  const auto fallback = [&](const std::string& why) {
    if (log_) log_->write("sprites: " + path + " " + why + "; reading the PNG strips");
    return false;
  };
  File file(std::fopen(path.c_str(), "rb"));
  // A folder of PNG strips alone is a normal form (the web build ships no atlas, a hand-made
  // folder has none): read the strips without a word.
  if (!file) return false;
  AtlasDirectory dir;
  if (const std::string err = read_atlas_directory(file.get(), dir); !err.empty()) return fallback(err);
  // Ties the atlas to the manifest's text, so a changed sprites.txt sends loading back to the
  // strips.
  if (dir.manifest_checksum != atlas_checksum(manifest)) return fallback("was made with another sprites.txt");

  NameMap<size_t> entry_of;
  std::vector<size_t> offset(dir.entries.size());
  // Pixel blocks lie back to back in directory order: with pixels_offset 1000 and blocks of 4096
  // and 1024 bytes, they start at 1000 and 5096.
  for (size_t i = 0, at = dir.pixels_offset; i < dir.entries.size(); at += dir.entries[i].pixel_bytes(), ++i) {
    entry_of.emplace(dir.entries[i].name, i);
    offset[i] = at;
  }
  std::vector<size_t> entry_of_line;  // each manifest line's entry
  // Every line is checked before any sprite is touched, so a fallback leaves the bank and loaded
  // as they were and load() can start over with the strips.
  for (const ManifestLine& m : lines) {
    const auto e = entry_of.find(m.name);
    if (e == entry_of.end() || dir.entries[e->second].frames != m.frames) {
      return fallback("is damaged (" + m.name + " is not in it as " + std::to_string(m.frames) + " frames)");
    }
    entry_of_line.push_back(e->second);
  }
  const auto atlas_time = modified_time(path);
  for (size_t l = 0; l < lines.size(); ++l) {
    const ManifestLine& m = lines[l];
    if (png_edited_after(assets_dir, m.name, atlas_time)) {
      if (log_) log_->write("sprites: " + m.name + ".png is newer than the atlas, read from the PNG");
      if (load_png_sheet(assets_dir, m)) ++loaded;
      continue;
    }
    const size_t i = entry_of_line[l];
    const AtlasEntry& a = dir.entries[i];
    Sprite& s = slot(m.name);
    s.frames = a.frames;
    s.w = a.w;
    s.h = a.h;
    s.frame_opaque = a.frame_opaque;
    s.placeholder = false;
    set_manifest_fields(s, m);
    // Marks the pixels as waiting; the size before push_back is the new block's index.
    s.atlas_block = int(atlas_blocks_.size());
    atlas_blocks_.push_back({offset[i], a.pixel_bytes(), a.checksum, m});
    ++loaded;
  }
  // The bank takes over the open file, because read_waiting_sheet seeks in it long after load()
  // has returned.
  atlas_.reset(file.release());
  atlas_path_ = path;
  assets_dir_ = assets_dir;
  return true;
}

void SpriteBank::read_waiting_sheet(Sprite& s) {
  const AtlasBlock& b = atlas_blocks_[size_t(s.atlas_block)];
  s.atlas_block = -1;
  s.sheet.resize(s.w, s.h * s.frames);  // zero-filled once, then read over
  uint8_t* px = s.sheet.row(0);
  std::string why;
  if (!seek_to(atlas_.get(), b.offset) || std::fread(px, 1, b.bytes, atlas_.get()) != b.bytes) {
    why = "cannot be read";
  } else if (atlas_checksum(std::span<const uint8_t>(px, b.bytes)) != b.checksum) {
    why = "is damaged (" + s.name + "'s pixels do not match their checksum)";
  }
  if (why.empty()) {
    index_ink_runs(s);
    return;
  }
  if (log_) log_->write("sprites: " + atlas_path_ + " " + why + "; reading the PNG strip " + s.name + ".png");
  s.sheet.resize(0, 0);
  if (!load_png_sheet(assets_dir_, b.line)) make_placeholder(s);
}

void SpriteBank::make_placeholder(Sprite& s) {
  add(s.name, checker(kPlaceholderSize, kPlaceholderSize), 1, 0, 0);
  // Set after add(), which resets both flags.
  s.placeholder = true;
  s.has_box = true;
  s.box_l = s.box_t = 0;
  s.box_r = kPlaceholderSize;
  s.box_b = kPlaceholderSize;
}

int SpriteBank::load(const std::string& assets_dir, DevLog* log) {
  log_ = log;
  const std::string manifest_path = assets_dir + "/sprites.txt";
  std::string manifest;
  if (!read_text(manifest_path, manifest)) {
    if (log) log->write("sprites: no manifest at " + manifest_path + "; pictures show as placeholders");
    return 0;
  }
  std::vector<ManifestLine> lines;
  std::istringstream in(manifest);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    ManifestLine m;
    std::string box;
    if (!(ls >> m.name >> m.frames >> m.origin_x >> m.origin_y >> box) || m.frames < 1 ||
        m.name.find('/') != std::string::npos || m.name.find("..") != std::string::npos) {
      if (log) log->write("sprites: manifest line " + std::to_string(line_no) + " is malformed, skipped");
      continue;
    }
    if (box != "none") {
      std::istringstream bs(box);
      m.has_box = bool(bs >> m.box_l) && bool(ls >> m.box_t >> m.box_r >> m.box_b);
      if (!m.has_box) {
        m.box_l = m.box_t = m.box_r = m.box_b = 0;
        if (log) log->write("sprites: bad collision box for " + m.name + ", using none");
      }
    }
    lines.push_back(std::move(m));
  }
  int loaded = 0;
  if (!load_atlas(assets_dir, manifest, lines, loaded)) wait_for_png_sheets(assets_dir, lines, loaded);
  return loaded;
}

namespace {

// A PNG's width and height from its header (the IHDR chunk first, as every PNG has it).
bool png_size(const std::string& path, int& w, int& h) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  File f(std::fopen(path.c_str(), "rb"));
  uint8_t head[24];
  if (!f || std::fread(head, 1, sizeof head, f.get()) != sizeof head) return false;
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  auto be32 = [](const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; };
  const uint32_t pw = be32(head + 16), ph = be32(head + 20);
  if (pw == 0 || ph == 0 || pw > (1u << 20) || ph > (1u << 20)) return false;
  w = int(pw);
  h = int(ph);
  return true;
}

}  // namespace

void SpriteBank::wait_for_png_sheets(const std::string& assets_dir, const std::vector<ManifestLine>& lines, int& loaded) {
  assets_dir_ = assets_dir;
  for (const ManifestLine& m : lines) {
    int w = 0, h = 0;
    if (!png_size(assets_dir + "/sprites/" + m.name + ".png", w, h) || w % m.frames != 0) {
      if (load_png_sheet(assets_dir, m)) ++loaded;
      continue;
    }
    Sprite& s = slot(m.name);
    s.frames = m.frames;
    s.w = w / m.frames;
    s.h = h;
    s.placeholder = false;
    set_manifest_fields(s, m);
    s.png_line = int(png_lines_.size());
    png_lines_.push_back(m);
    ++loaded;
  }
}

void SpriteBank::read_waiting_png(Sprite& s) {
  const ManifestLine m = png_lines_[size_t(s.png_line)];
  s.png_line = -1;
  if (!load_png_sheet(assets_dir_, m)) make_placeholder(s);
}

// True for an atlas sprite still waiting for its pixels, false for a placeholder.
bool SpriteBank::has(std::string_view name) const {
  auto it = by_name_.find(name);
  return it != by_name_.end() && !it->second->placeholder;
}

const Sprite& SpriteBank::get(std::string_view name) {
  const auto at = reinterpret_cast<uintptr_t>(name.data());
  Recent& recent = recent_[((at >> 3) ^ (at >> 11) ^ name.size()) % kRecentSlots];
  if (recent.chars == name.data() && recent.size == name.size() && recent.sprite->name == name &&
      recent.sprite->atlas_block < 0 &&
      recent.sprite->png_line < 0) {
    return *recent.sprite;
  }
  Sprite* s = nullptr;
  if (auto it = by_name_.find(name); it != by_name_.end()) {
    s = it->second;
    if (s->atlas_block >= 0) read_waiting_sheet(*s);
    else if (s->png_line >= 0) read_waiting_png(*s);
  } else {
    if (log_) log_->write("sprites: " + std::string(name) + " is missing, drawn as a placeholder");
    s = &slot(name);
    make_placeholder(*s);
  }
  recent = {name.data(), name.size(), s};
  return *s;
}

bool SpriteBank::add_from_png(const std::string& name, const std::string& path) {
  RgbaImage img;
  if (!load_png(path, img, log_)) return false;
  add(name, img, 1, 0, 0);
  return true;
}

std::vector<std::string> SpriteBank::names() const {
  std::vector<std::string> out;
  for (const Sprite& s : sprites_) out.push_back(s.name);
  return out;
}

}  // namespace mc
