/*
 * Keeps a button's areas and moves the screen's look field between the row's frames as the touch
 * moves, lifts or the button is disabled. A screen places the button before following the touch,
 * since both areas start out empty.
 */
#include "ui/button.h"

namespace mc {

void Button::place(double x, double y, const Sprite& s) {
  x_ = x;
  y_ = y;
  w_ = kArtScale * s.w;
  h_ = kArtScale * s.h;
  const HitRect drawn{x, y, x + w_, y + h_};
  // Both sizes must be set; with only one, the release area stays the drawn picture.
  const bool larger = row_->release_w > 0 && row_->release_h > 0;
  set_areas(drawn, larger ? HitRect{x, y, x + row_->release_w, y + row_->release_h} : drawn);
}

void Button::set_areas(const HitRect& area, const HitRect& release) {
  area_ = area;
  release_ = release;
}

void Button::track(double tx, double ty) {
  if (!enabled_) return;
  if (area_.contains(tx, ty)) {
    *look_ = row_->held;
  } else if (*look_ == row_->held) {
    *look_ = row_->up;  // a cell sharing the look leaves the other cells' frames alone
  }
}

bool Button::releases_at(double tx, double ty) const { return enabled_ && release_.contains(tx, ty); }

void Button::let_go() {
  if (enabled_ && *look_ == row_->held) *look_ = row_->up;
}

bool Button::follow(const Input& in, double tx, double ty) {
  if (in.touch_held()) track(tx, ty);
  if (!in.touch_released()) return false;
  // Only the lifting point counts, not the frame shown or where the touch began.
  const bool acts = releases_at(tx, ty);
  let_go();
  return acts;
}

void Button::set_enabled(bool on) {
  enabled_ = on;
  *look_ = on ? row_->up : row_->disabled;
}

void Button::draw(Draw& d, const Sprite& face, const Sprite& overlays, int frame_offset) const {
  const double alpha = d.alpha;
  d.sprite_stretched(face, *look_ + frame_offset, x_, y_, w_, h_);
  for (const ButtonOverlay& o : row_->overlays) {
    if (o.frame < 0) continue;
    // Overlays scale with the caller's opacity: at 0.5, an overlay of 0.3 is drawn at 0.15.
    d.alpha = alpha * o.alpha;
    d.sprite_stretched(overlays, o.frame, x_, y_, w_, h_);
  }
  d.alpha = alpha;
}

}  // namespace mc
