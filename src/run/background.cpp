#include "run/background.h"

#include "cats/cat_lookup.h"

namespace mc {

namespace {

// The sky's top stands this far above the view's bottom before any gap is passed.
constexpr double kSkyRise = 9300;

// Draws a picture at five times its size with its top-left corner at (x, y).
void draw_at_top_left(Draw& d, const Sprite& s, double x, double y) {
  d.sprite_stretched(s, 0, x, y, s.w * kArtScale, s.h * kArtScale);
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
  draw_at_top_left(d, w.sprites.get(kSprSky), v.left(), v.bottom() - kSkyRise + yvar);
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
