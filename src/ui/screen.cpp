/*
 * Links a screen to the one it was opened over, and draws the tint, loading icon and back button.
 * Opening either holds the lower screen or deactivates it, and closing undoes whichever was done.
 * The link is an instance id looked up at each use, so a lower screen that has since been
 * destroyed is simply not found.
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

void ScreenCore::stand_over(Instance& below, ScreenCore& below_screen, bool hold) {
  below_id_ = below.id();
  holds_below_ = hold;
  if (hold) below_screen.held_ = true;
  else below.world().set_active(below, false);
}

// Null when there is no link, the instance is gone or dead, or it is not a ScreenCore. With
// switched_on, a deactivated one gives null too.
ScreenCore* ScreenCore::below(const World& w, bool switched_on) const {
  if (below_id_ == 0) return nullptr;
  for (const auto& p : w.instances()) {
    if (p->id() != below_id_) continue;
    if (!p->alive() || (switched_on && !p->active())) return nullptr;
    return dynamic_cast<ScreenCore*>(p.get());
  }
  return nullptr;
}

Instance* ScreenCore::below_instance(const World& w) const {
  ScreenCore* s = below(w, false);
  return s ? dynamic_cast<Instance*>(s) : nullptr;
}

bool ScreenCore::tell_below(World& w, const ScreenNote& note) {
  ScreenCore* s = below(w, false);
  if (!s) return false;
  s->on_note(note);
  return true;
}

// A lower screen that is switched off counts as not waiting, whatever its own state.
bool ScreenCore::below_waiting(const World& w) const {
  const ScreenCore* s = below(w, true);
  return s && s->waiting();
}

void ScreenCore::switch_below_on(World& w, const ScreenNote& note) {
  if (below_id_ == 0) return;
  ScreenCore* s = below(w, false);
  Instance* inst = s ? dynamic_cast<Instance*>(s) : nullptr;
  // Cleared before the outcome is known, so the link is used up even if the lower screen is gone,
  // and a second call does nothing.
  below_id_ = 0;
  if (!inst) return;
  if (holds_below_) s->held_ = false;
  else w.set_active(*inst, true);
  // Sent last, so the lower screen is already released or active when it handles the note.
  if (note.from) s->on_note(note);
}

void ScreenCore::draw_tint(Draw& d, const World& w, Tint tint) {
  for (const TintRow& t : kTints) {
    if (t.tint != tint) continue;
    const View& v = w.view;
    const double alpha = d.alpha;
    // Replaces the caller's opacity rather than scaling it, and is put back after the rectangle.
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
  // The frame counter may be fractional: 2.75 shows frame 2.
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
  // Placed before the touch is tested, so the areas match where the view is now.
  place_back(w);
  return back_.follow(w.input, w.touch_x(), w.touch_y());
}

// Placed again: the view may have moved since the step.
void ScreenCore::draw_back(Draw& d, World& w) {
  place_back(w);
  back_.draw(d, w.sprites.get(back_.row().sprite));
}

}  // namespace mc
