#include "platform/sprite.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/devlog.h"

namespace mc {

namespace {

// Placeholders are 16 x 16 art pixels (80 room pixels): big enough to see, small enough
// not to hide the rest of the frame.
constexpr int kPlaceholderSize = 16;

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

}  // namespace

int Sprite::frame_index(double f) const {
  // fmod is exact, so any finite frame number wraps without an integer conversion that
  // could overflow; a frame number that is not finite shows the first frame.
  if (frames <= 1 || !std::isfinite(f)) return 0;
  const double m = std::fmod(std::floor(f), double(frames));
  return static_cast<int>(m < 0 ? m + frames : m);
}

Sprite& SpriteBank::slot(const std::string& name) {
  auto it = by_name_.find(name);
  if (it != by_name_.end()) return *it->second;
  sprites_.emplace_back();
  Sprite& s = sprites_.back();
  s.name = name;
  by_name_.emplace(name, &s);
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
  return s;
}

int SpriteBank::load(const std::string& assets_dir, DevLog* log) {
  log_ = log;
  std::ifstream in(assets_dir + "/sprites.txt");
  if (!in) {
    if (log) log->write("sprites: no manifest at " + assets_dir + "/sprites.txt; pictures show as placeholders");
    return 0;
  }
  int loaded = 0;
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string name, box;
    int frames = 0, ox = 0, oy = 0;
    if (!(ls >> name >> frames >> ox >> oy >> box) || frames < 1 ||
        name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
      if (log) log->write("sprites: manifest line " + std::to_string(line_no) + " is malformed, skipped");
      continue;
    }
    int l = 0, t = 0, r = 0, b = 0;
    bool has_box = false;
    if (box != "none") {
      std::istringstream bs(box);
      has_box = bool(bs >> l) && bool(ls >> t >> r >> b);
      if (!has_box && log) log->write("sprites: bad collision box for " + name + ", using none");
    }
    RgbaImage strip;
    if (!load_png(assets_dir + "/sprites/" + name + ".png", strip, log) || strip.w % frames != 0) {
      if (log) log->write("sprites: cannot load " + name + ".png as " + std::to_string(frames) + " frames, skipped");
      continue;
    }
    Sprite& s = const_cast<Sprite&>(add(name, strip, frames, ox, oy));
    s.has_box = has_box;
    s.box_l = l;
    s.box_t = t;
    s.box_r = r;
    s.box_b = b;
    ++loaded;
  }
  return loaded;
}

bool SpriteBank::has(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it != by_name_.end() && !it->second->placeholder;
}

const Sprite& SpriteBank::get(std::string_view name) {
  auto it = by_name_.find(std::string(name));
  if (it != by_name_.end()) return *it->second;
  if (log_) log_->write("sprites: " + std::string(name) + " is missing, drawn as a placeholder");
  Sprite& s = const_cast<Sprite&>(add(std::string(name), checker(kPlaceholderSize, kPlaceholderSize), 1, 0, 0));
  s.placeholder = true;
  s.has_box = true;
  s.box_r = kPlaceholderSize;
  s.box_b = kPlaceholderSize;
  return s;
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
