/*
 * Holds the parts of a screen that don't depend on its concrete type: waking the screen
 * underneath, the tint, the loading icon and the back button. Everything is positioned from the
 * current view on each call. Drawing changes d.alpha only for its own shapes and then puts it
 * back.
 */
#include "ui/screen.h"

#include <array>
#include <cmath>

#include "platform/world.h"

namespace mc {

namespace {

struct TintRow {
  Tint tint;
  Color colour;
};
constexpr auto kTints = std::to_array<TintRow>({
    {Tint::blue, kTintBlue},
    {Tint::gold, kTintGold},
    {Tint::pink, kTintPink},
});

}  // namespace

void ScreenCore::switch_below_on(World& w) {
  if (below_id_ == 0) return;
  // Searching by id instead of keeping a pointer means a screen that has gone in the meantime is
  // simply not found.
  for (const auto& p : w.instances()) {
    if (p->id() == below_id_ && p->alive()) w.set_active(*p, true);
  }
  below_id_ = 0;
}

void ScreenCore::draw_tint(Draw& d, const World& w, Tint tint) {
  // Tint::none has no row, so nothing is drawn for it.
  for (const TintRow& t : kTints) {
    if (t.tint != tint) continue;
    const View& v = w.view;
    const double alpha = d.alpha;
    d.alpha = kTintAlpha;
    d.rect(v.left(), v.top(), v.w, v.h, t.colour);
    d.alpha = alpha;
  }
}

void ScreenCore::draw_loading(Draw& d, World& w) const {
  const View& v = w.view;
  const Sprite& icon = w.sprites.get(kSprLoadIcon);
  const double cx = v.left() + v.w / 2.0;
  const double alpha = d.alpha;
  d.alpha = kLoadIconAlpha;
  d.sprite_stretched(icon, std::floor(loading_frame_), cx - kArtScale * icon.w / 2,
                     v.top() + v.h / 2.0 - kArtScale * icon.h / 2, kArtScale * icon.w,
                     kArtScale * icon.h);
  d.alpha = alpha;
}

void ScreenCore::place_back(World& w) {
  const View& v = w.view;
  back_.place(v.left() + kBackButtonInset, v.top() + kBackButtonInset, w.sprites.get(back_.row().sprite));
}

bool ScreenCore::back_pressed(World& w) {
  // Placing comes first because follow() tests the touch against the area set here.
  place_back(w);
  return back_.follow(w.input, w.touch_x(), w.touch_y());
}

// Placed again: the view may have moved since the step.
void ScreenCore::draw_back(Draw& d, World& w) {
  place_back(w);
  back_.draw(d, w.sprites.get(back_.row().sprite));
}

}  // namespace mc
