// Drawing in room coordinates onto a canvas.
//
// A target maps room space onto its canvas: canvas = (room - origin) * scale. The frame
// image has scale 1/5 (one canvas pixel per art pixel), a view-sized surface scale 1.
// Rounding rule, the only one: a rectangle's edges are mapped separately and each is
// rounded to the nearest canvas pixel (halves round up, toward +infinity); the pixels from
// the left edge up to, not including, the right edge are covered. Stretched pictures are
// sampled nearest-neighbour at the centre of each covered pixel. Only the covered pixels
// inside the canvas are touched, so a tall picture costs what its visible part costs.
#pragma once
#include <vector>

#include "platform/canvas.h"
#include "platform/sprite.h"

namespace mc {

enum class Blend { normal, add };

// How a picture drawn at its own size reaches the canvas. Every painter gives the same bytes;
// `pixels` is the reference the others are held to (it also draws stretched pictures and
// sprites without an ink-run index).
enum class Painter {
  pixels,        // pixel by pixel, the empty ones tested and skipped
  runs,          // the sprite's ink runs: copies as memcpy, blends pixel by pixel
  runs_vector,   // the ink runs, blends four pixels at a time (SSE2, wasm SIMD128)
};
// The fastest painter this build has.
Painter best_painter();

struct DrawTarget {
  Canvas* canvas = nullptr;
  double origin_x = 0, origin_y = 0;  // the room point at the canvas's top-left
  double scale = 1.0;                 // canvas pixels per room pixel
};

class Draw {
 public:
  explicit Draw(DrawTarget target) : target_(target) {}
  // Finishes a clear still pending.
  ~Draw() { finish(); }
  Draw(const Draw&) = delete;
  Draw& operator=(const Draw&) = delete;

  // Every pixel of the target becomes (r, g, b, a), as Canvas::clear, but row by row as the
  // drawing reaches it: a row that an opaque picture or rectangle at full opacity covers
  // whole before anything else touches it is never cleared (the frame's sky overwrites it
  // anyway). The bytes are those of a clear followed by the same drawing.
  void clear_lazily(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 0);
  // Clears the rows still pending; the target is then complete.
  void finish();

  // Opacity applied to everything drawn (0..1), and the blend mode.
  double alpha = 1.0;
  Blend blend = Blend::normal;
  Painter painter = best_painter();

  // Frame `frame` at `scale` times its native size (the game's usual 5), its origin at (x, y).
  void sprite(const Sprite& s, double frame, double x, double y, double scale = kArtScale);
  // Frame stretched to w x h room pixels with its top-left corner at (x, y); origin ignored.
  void sprite_stretched(const Sprite& s, double frame, double x, double y, double w, double h);
  // The native rectangle (left, top, w, h) of a frame, drawn at `scale` with its top-left
  // at (x, y).
  void sprite_part(const Sprite& s, double frame, int left, int top, int w, int h, double x,
                   double y, double scale = kArtScale);
  // A filled rectangle, w x h room pixels from (x, y).
  void rect(double x, double y, double w, double h, Color c);
  // An additive black rectangle over the whole target at full opacity: no colour changes,
  // every pixel becomes fully opaque.
  void make_opaque();

  const DrawTarget& target() const { return target_; }

 private:
  void blit(const Sprite& s, int frame, int sx, int sy, int sw, int sh, double x, double y,
            double w, double h);
  // Rows y0..y1 are about to be drawn: clears the pending ones, or, when the drawing
  // overwrites them whole (`overwrites`), just forgets their clear.
  void settle_rows(int y0, int y1, bool overwrites);
  DrawTarget target_;
  std::vector<uint8_t> pending_;  // per canvas row: 1 while still to be cleared
  int pending_count_ = 0;
  uint8_t clear_px_[4] = {0, 0, 0, 0};
};

}  // namespace mc
