// Named sprites: frames of pixel art with an origin and a collision box, all in native
// pixels. The game draws every picture at five times its native size.
//
// Assets folder layout (written by the asset generator, read at start-up):
//   sprites.txt            one line per sprite:
//                          NAME FRAMES ORIGIN_X ORIGIN_Y BOX
//                          BOX is "none" or four numbers LEFT TOP RIGHT BOTTOM, native
//                          pixels from the frame's top-left, right and bottom exclusive.
//                          '#' starts a comment line.
//   sprites/NAME.png       the frames side by side, left to right, each PNG_WIDTH/FRAMES wide.
//   sprites.atlas          every strip already decoded and stacked (platform/sprite_atlas.h);
//                          read instead of the PNGs when it was made with this sprites.txt.
//                          A PNG clearly newer than it (a picture replaced by hand, seconds
//                          after the generator ran) is read itself.
//   sounds/NAME.wav        16-bit PCM mono sounds.
// A name that the manifest lacks resolves to a placeholder (a magenta and black check of
// a plausible size), so a missing picture shows instead of crashing.
#pragma once
#include <cstdint>
#include <array>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/file_handle.h"
#include "platform/name_map.h"
#include "platform/view.h"

namespace mc {

class DevLog;

// kArtScale (platform/view.h): every picture is drawn at that many room pixels per native pixel.

// A stretch of one frame row's inked pixels (alpha above 0): copied when every pixel of it
// is opaque, else blended. The empty pixels between runs are never visited.
struct InkRun {
  uint16_t x = 0, n = 0;  // first column, pixels
  bool opaque = false;
};

struct Sprite {
  std::string name;
  int w = 0, h = 0;    // native size of one frame
  int frames = 1;
  int origin_x = 0, origin_y = 0;
  bool has_box = false;
  int box_l = 0, box_t = 0, box_r = 0, box_b = 0;  // native, right/bottom exclusive
  bool placeholder = false;
  std::vector<bool> frame_opaque;  // per frame: every pixel has alpha 255
  Canvas sheet;                    // frames stacked top to bottom: frame f at rows f*h ..
  int atlas_block = -1;            // the bank's: its sheet still waits in the atlas file
  int png_line = -1;               // the bank's: its sheet still waits in its PNG strip
  // Every sheet row's runs, left to right: row r's are runs[row_runs[r] .. row_runs[r + 1]).
  // Made by index_ink_runs whenever the sheet changes; empty (no index) draws per pixel.
  std::vector<uint32_t> row_runs;
  std::vector<InkRun> runs;

  // Frame f wrapped into 0..frames-1 (f may be any real; its whole part is used).
  int frame_index(double f) const;
  const uint8_t* frame_row(int frame, int y) const { return sheet.row(frame * h + y); }
  bool has_ink_runs() const { return row_runs.size() == size_t(sheet.h()) + 1 && sheet.h() > 0; }
  std::span<const InkRun> ink_runs(int frame, int y) const {
    const size_t r = size_t(frame) * size_t(h) + size_t(y);
    return {runs.data() + row_runs[r], runs.data() + row_runs[r + 1]};
  }
};

// Sorts every row of the sheet into ink runs (Sprite::runs). Opaque stretches shorter than
// a few pixels join the blended run beside them: blending an opaque pixel gives its bytes,
// and one longer run costs less than several short ones.
void index_ink_runs(Sprite& s);

class SpriteBank {
 public:
  // Loads the manifest and its sheets, from the atlas when it is good, else from the PNG
  // strips (one log line says why); lines that fail are logged and skipped.
  // Returns the number of sprites loaded.
  int load(const std::string& assets_dir, DevLog* log);

  // The sprite of that name, or a placeholder (created once, logged once). A sheet is read
  // from the atlas the first time its sprite is asked for, so start-up reads only what the
  // first frame draws. The reference stays valid for the bank's lifetime.
  const Sprite& get(std::string_view name);
  bool has(std::string_view name) const;

  // Loads a PNG file as a one-frame sprite with its origin at the top-left (for pictures
  // the game saved itself). Replaces an earlier sprite of that name. False on failure.
  bool add_from_png(const std::string& name, const std::string& path);

  // Adds (or replaces) a sprite from a strip of frames laid side by side.
  const Sprite& add(const std::string& name, const RgbaImage& strip, int frames, int origin_x,
                    int origin_y);

  std::vector<std::string> names() const;

 private:
  // One line of sprites.txt.
  struct ManifestLine {
    std::string name;
    int frames = 1, origin_x = 0, origin_y = 0;
    bool has_box = false;
    int box_l = 0, box_t = 0, box_r = 0, box_b = 0;
  };
  // Looks names up without building a string (the draw code asks ~100 times a frame).
  Sprite& slot(std::string_view name);
  void set_manifest_fields(Sprite& s, const ManifestLine& m);
  bool load_png_sheet(const std::string& assets_dir, const ManifestLine& m);
  // Every line's sprite from the atlas's directory, its sheet left in the file until first
  // asked for; false (nothing added; one line logged unless there is no atlas) when the
  // atlas is missing, damaged or made with another manifest.
  bool load_atlas(const std::string& assets_dir, std::string_view manifest,
                  const std::vector<ManifestLine>& lines, int& loaded);
  // Reads a waiting sheet from the atlas; a block that cannot be read or is damaged is
  // logged once and its PNG strip read instead.
  void read_waiting_sheet(Sprite& s);
  // Without an atlas: each line's sprite sized from its PNG's header, the strip decoded the
  // first time the sprite is asked for (start-up decodes only what the first frame draws).
  // A strip whose header cannot be read is read (and, failing, skipped) at once.
  void wait_for_png_sheets(const std::string& assets_dir, const std::vector<ManifestLine>& lines, int& loaded);
  void read_waiting_png(Sprite& s);
  // The magenta and black check a missing picture shows as.
  void make_placeholder(Sprite& s);

  // A sheet still in the atlas file: where, and what its block must hold.
  struct AtlasBlock {
    size_t offset = 0, bytes = 0;
    uint64_t checksum = 0;
    ManifestLine line;
  };
  File atlas_;
  std::string atlas_path_, assets_dir_;
  std::vector<AtlasBlock> atlas_blocks_;
  std::vector<ManifestLine> png_lines_;

  std::deque<Sprite> sprites_;  // never shrinks: a Sprite's address stays valid
  NameMap<Sprite*> by_name_;
  // The sprites last found, by where their name's characters are: the draw code asks with
  // the same constants every frame, so most look-ups end here without hashing. An entry
  // counts only when the characters also match (a name built at run time may reuse memory).
  struct Recent {
    const char* chars = nullptr;
    size_t size = 0;
    Sprite* sprite = nullptr;
  };
  static constexpr size_t kRecentSlots = 256;
  std::array<Recent, kRecentSlots> recent_{};
  DevLog* log_ = nullptr;
};

}  // namespace mc
