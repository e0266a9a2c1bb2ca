#include "assets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/png_io.h"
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

void AssetSet::write(const std::string& dir) const {
  const fs::path root(dir);
  std::error_code ec;
  fs::create_directories(root / "sprites", ec);
  fs::create_directories(root / "sounds", ec);

  std::ofstream man(root / "sprites.txt", std::ios::binary);
  if (!man) fail("cannot write " + (root / "sprites.txt").string());
  man << "# Made by tools/assetgen from assets-src/; do not edit by hand.\n"
         "# NAME FRAMES ORIGIN_X ORIGIN_Y BOX (none or LEFT TOP RIGHT BOTTOM)\n";
  std::set<std::string> names;
  for (const SpriteDef& s : sprites) {
    man << s.name << ' ' << s.frames.size() << ' ' << s.origin_x << ' ' << s.origin_y << ' ';
    if (s.has_box) man << s.box.l << ' ' << s.box.t << ' ' << s.box.r << ' ' << s.box.b;
    else man << "none";
    man << '\n';
    const fs::path png = root / "sprites" / (s.name + ".png");
    if (!mc::save_png(png.string(), strip(s.frames).to_rgba())) fail("cannot write " + png.string());
    names.insert(s.name);
  }
  remove_stale(root / "sprites", ".png", names);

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
