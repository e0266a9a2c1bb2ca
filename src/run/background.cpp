#include "run/background.h"

#include <cmath>

#include "core/cat_lookup.h"

namespace mc {

namespace {

// The sky's top stands this far above the view's bottom before any gap is passed.
constexpr double kSkyRise = 9300;

// Draws a picture at five times its size with its top-left corner at (x, y).
void draw_at_top_left(Draw& d, const Sprite& s, double x, double y) {
  d.sprite_stretched(s, 0, x, y, s.w * kArtScale, s.h * kArtScale);
}

// Once yvar has brought the sky's top edge below the view's top (about score 590 in a base
// view), the night goes on above it: the night tile, which is also the picture's top band
// and repeats seamlessly, is laid upward from the picture's top edge. Only the tiles that
// reach into the view are drawn.
void draw_night_above(Draw& d, const Sprite& night, const View& v, double sky_top) {
  const double tile_h = night.h * kArtScale;
  if (tile_h <= 0 || sky_top <= v.top()) return;
  const double first = sky_top - std::ceil((sky_top - v.top()) / tile_h) * tile_h;
  for (double top = first; top < sky_top; top += tile_h) draw_at_top_left(d, night, v.left(), top);
}

}  // namespace

void background::on_create() {
  depth = kDepth;
  yvar = 0;
  const bool furlow = is_furlow_catselect(chosen_cat_sprite(dataMap()));
  mountain_spr = furlow ? kSprMountainFurlow : kSprMountain;
}

void background::on_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  d.alpha = 1;
  const double sky_top = v.bottom() - kSkyRise + yvar;
  draw_at_top_left(d, w.sprites.get(kSprSky), v.left(), sky_top);
  draw_night_above(d, w.sprites.get(kSprNight), v, sky_top);
  // The mountain's height is the ordinary picture's, so its bottom edge starts on the
  // view's bottom edge.
  const double mountain_h = w.sprites.get(kSprMountain).h * kArtScale;
  draw_at_top_left(d, w.sprites.get(mountain_spr), v.left(), v.bottom() - mountain_h + yvar);
}

void background::describe(FieldWriter& out) const {
  out.field("yvar", yvar);
  out.field("mountain_spr", mountain_spr);
}

}  // namespace mc
