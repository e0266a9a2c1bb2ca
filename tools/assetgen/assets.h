// What the generator makes: named sprites (frames, origin, collision box) and sounds, and
// the cat name table, written as the assets folder the game loads at start-up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "sources.h"

namespace ag {

struct Box {
  int l = 0, t = 0, r = 0, b = 0;  // native pixels from the frame's top-left, r/b exclusive
};

struct SpriteDef {
  std::string name;
  std::vector<Img> frames;  // all the same size
  int origin_x = 0, origin_y = 0;
  bool has_box = false;
  Box box;
  std::string section;  // contact-sheet grouping
};

struct SoundDef {
  std::string name;
  std::vector<int16_t> samples;  // mono, kSampleRate
};

struct CatRow {
  int product = 0, sprite = 0;
  std::string name;
};

inline constexpr int kSampleRate = 44100;

class AssetSet {
 public:
  // Adds a sprite; a box with r == 0 means "none". Stops the generator on a duplicate
  // name or frames of unequal size.
  SpriteDef& sprite(const std::string& name, std::vector<Img> frames, int ox, int oy,
                    const Box* box = nullptr);
  void sound(const std::string& name, std::vector<int16_t> samples);
  void set_section(const std::string& s) { section_ = s; }
  const SpriteDef* find(const std::string& name) const;

  std::vector<SpriteDef> sprites;
  std::vector<SoundDef> sounds;
  std::vector<CatRow> cats;

  // Writes sprites.txt, sprites/*.png, sprites.atlas (the strips decoded, for a quick
  // start), sounds/*.wav and cats.txt under dir. Files left from an earlier run whose
  // sprite or sound no longer exists are removed.
  void write(const std::string& dir) const;
  // The manifest's text and the atlas of every sprite made with it.
  std::string manifest_text() const;
  bool write_atlas(const std::string& path, const std::string& manifest) const;

 private:
  std::string section_ = "misc";
};

// Everything a recipe needs: the sources and the set it adds to.
struct Ctx {
  std::string src;  // the assets-src folder
  Palette pal;
  Grids grids;
  AssetSet out;
  const Img& grid(const std::string& n) const { return grids(n); }
  Color c(const std::string& n) const { return pal(n); }
};

}  // namespace ag
