#include "assets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <algorithm>

#include "platform/png_io.h"
#include "platform/sprite_atlas.h"
#include "platform/wav_io.h"

namespace ag {

namespace fs = std::filesystem;

SpriteDef& AssetSet::sprite(const std::string& name, std::vector<Img> frames, int ox, int oy,
                            const Box* box) {
  if (find(name)) fail("sprite " + name + " made twice");
  if (frames.empty()) fail("sprite " + name + " has no frames");
  for (const Img& f : frames)
    if (f.w != frames[0].w || f.h != frames[0].h || f.w <= 0 || f.h <= 0)
      fail("sprite " + name + " has frames of different sizes");
  SpriteDef d;
  d.name = name;
  d.frames = std::move(frames);
  d.origin_x = ox;
  d.origin_y = oy;
  if (box && box->r > 0) {
    d.has_box = true;
    d.box = *box;
  }
  d.section = section_;
  sprites.push_back(std::move(d));
  return sprites.back();
}

void AssetSet::sound(const std::string& name, std::vector<int16_t> samples) {
  for (const SoundDef& s : sounds)
    if (s.name == name) fail("sound " + name + " made twice");
  sounds.push_back({name, std::move(samples)});
}

const SpriteDef* AssetSet::find(const std::string& name) const {
  for (const SpriteDef& s : sprites)
    if (s.name == name) return &s;
  return nullptr;
}

static void remove_stale(const fs::path& dir, const std::string& ext,
                         const std::set<std::string>& keep) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ext && !keep.count(e.path().stem().string()))
      fs::remove(e.path(), ec);
}

std::string AssetSet::manifest_text() const {
  std::ostringstream man;
  man << "# Made by tools/assetgen from assets-src/; do not edit by hand.\n"
         "# NAME FRAMES ORIGIN_X ORIGIN_Y BOX (none or LEFT TOP RIGHT BOTTOM)\n";
  for (const SpriteDef& s : sprites) {
    man << s.name << ' ' << s.frames.size() << ' ' << s.origin_x << ' ' << s.origin_y << ' ';
    if (s.has_box) man << s.box.l << ' ' << s.box.t << ' ' << s.box.r << ' ' << s.box.b;
    else man << "none";
    man << '\n';
  }
  return man.str();
}

// Each sprite's frames stacked top to bottom, the layout the game draws from.
static std::vector<uint8_t> stacked_rgba(const SpriteDef& s) {
  std::vector<uint8_t> px;
  for (const Img& f : s.frames) {
    const mc::RgbaImage rgba = f.to_rgba();
    px.insert(px.end(), rgba.px.begin(), rgba.px.end());
  }
  return px;
}

static bool frame_opaque(const Img& f) {
  return std::all_of(f.px.begin(), f.px.end(), [](Color c) { return c.a == 255; });
}

bool AssetSet::write_atlas(const std::string& path, const std::string& manifest) const {
  std::vector<std::vector<uint8_t>> pixels;
  pixels.reserve(sprites.size());
  std::vector<mc::AtlasSprite> atlas;
  for (const SpriteDef& s : sprites) {
    pixels.push_back(stacked_rgba(s));
    mc::AtlasSprite a;
    a.name = s.name;
    a.frames = int(s.frames.size());
    a.w = s.frames[0].w;
    a.h = s.frames[0].h;
    for (const Img& f : s.frames) a.frame_opaque.push_back(frame_opaque(f));
    a.pixels = pixels.back();
    atlas.push_back(std::move(a));
  }
  return mc::write_sprite_atlas(path, manifest, atlas);
}

void AssetSet::write(const std::string& dir) const {
  const fs::path root(dir);
  std::error_code ec;
  fs::create_directories(root / "sprites", ec);
  fs::create_directories(root / "sounds", ec);

  const std::string manifest = manifest_text();
  std::ofstream man(root / "sprites.txt", std::ios::binary);
  if (!man || !(man << manifest) || !man.flush()) fail("cannot write " + (root / "sprites.txt").string());
  std::set<std::string> names;
  for (const SpriteDef& s : sprites) {
    const fs::path png = root / "sprites" / (s.name + ".png");
    if (!mc::save_png(png.string(), strip(s.frames).to_rgba())) fail("cannot write " + png.string());
    names.insert(s.name);
  }
  remove_stale(root / "sprites", ".png", names);
  // Written after the strips, so that it is never older than they are.
  const fs::path atlas = root / std::string(mc::kAtlasFileName);
  if (!write_atlas(atlas.string(), manifest)) fail("cannot write " + atlas.string());

  std::set<std::string> snd;
  for (const SoundDef& s : sounds) {
    const fs::path wav = root / "sounds" / (s.name + ".wav");
    if (!mc::write_wav(wav.string(), s.samples, kSampleRate)) fail("cannot write " + wav.string());
    snd.insert(s.name);
  }
  remove_stale(root / "sounds", ".wav", snd);

  std::ofstream cats_out(root / "cats.txt", std::ios::binary);
  cats_out << "# PRODUCT SPRITE NAME (name to the end of the line; '/' indents, '#' breaks)\n";
  for (const CatRow& c : cats) cats_out << c.product << ' ' << c.sprite << ' ' << c.name << '\n';
}

}  // namespace ag
