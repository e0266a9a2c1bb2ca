// The base of every screen of the play room (the game-over screen and the overlays opened
// over it). A screen declares what it needs in a ScreenSpec; the base gives it:
//
//   - one way to open, stand over and hand back:
//       open_over<T>(below, args...)  makes T and switches `below` off (neither updated nor
//                                     drawn, its timers stand still) until T closes;
//       open_holding<T>(below, ...)   makes T over `below`, which stays on and drawn but is
//                                     held (held() is true) until T closes or below lets go;
//       replace_with<T>(args...)      ends this screen and opens T over the one this stood
//                                     over, which stays off (a screen that hands its place on);
//       replace_returning<T>()        the same, and T's back opens a fresh one of this kind in
//                                     its place again (so T need not know who sent it);
//       close() / hand_back(note)     switches the screen below on again (or lets it go) and
//                                     ends this screen; hand_back tells it a ScreenNote first.
//     A screen tells the one below through notes (tell_below) only: the screen below opened it
//     and so knows its header and its note codes, never the other way round. A screen that
//     ends otherwise (a run starts) leaves the one below switched off.
//   - back: with `back` in the ScreenSpec, the device's back key (it arrives as Key::backspace)
//     and the back button at the view's top-left call on_back(), whose default is close() (or,
//     for a screen opened by replace_returning, the fresh screen it goes back to).
//     While back_offered() is false the back button is neither drawn nor pressed and the
//     back key does nothing (a screen whose back ends once something has started).
//   - layout(): where the screen places its buttons, called before its step and its draw (the
//     view may move between the two).
//   - the full-view tint at 70 % (blue, gold for the lucky cat, pink for the Furlow group),
//     drawn under everything the screen draws; tint() may change it from frame to frame.
//   - the loading wait: while waiting() (the game waits for the store or an ad) the loading
//     icon turns at the view's centre and the screen's buttons are inert: neither
//     screen_step nor the back button nor the back key runs. every_step still does, so what
//     is not a button (clocks, time-outs, a carousel) belongs there.
//
// One frame, in the runtime's order:
//   key phase    the back key: on_back() (not while waiting); other keys: screen_key()
//   normal step  layout(); every_step(); then, when not waiting: the back button, screen_step()
//   draw         when shown(): layout(); the tint, screen_draw(), the back button, the loading
//                icon (while waiting), screen_draw_over()
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "core/game.h"
#include "platform/canvas.h"
#include "ui/button.h"

namespace mc {

enum class Tint { none, blue, gold, pink };
inline constexpr Color kTintBlue{115, 143, 254};
inline constexpr Color kTintGold{242, 198, 118};  // the lucky cat
inline constexpr Color kTintPink{244, 143, 177};  // the Furlow group
inline constexpr double kTintAlpha = 0.7;

// The back button: top-left at (view left + 15, view top + 15); held while the touch is
// on the drawn picture.
inline constexpr double kBackButtonInset = 15;
inline constexpr ButtonRow kBackButtonRow{.sprite = "spr_button_back"};
// Some back buttons also take a release in a larger square from the same corner.
inline constexpr double kBackReleaseSquare = 100;
inline constexpr ButtonRow kBackButtonWideRow{.sprite = "spr_button_back",
                                              .release_w = kBackReleaseSquare,
                                              .release_h = kBackReleaseSquare};

// The loading icon: centred in the view at 70 %, one frame every 8 frames.
inline constexpr std::string_view kSprLoadIcon = "spr_loadicon";
inline constexpr double kLoadIconAlpha = 0.7;
inline constexpr double kLoadIconFrameStep = 1.0 / 8;

// What a screen tells the screen below it: which kind tells, what (a code named in the
// telling screen's header) and a number that goes with it.
struct ScreenNote {
  Kind from = nullptr;
  int what = 0;
  double value = 0;
};

struct ScreenSpec {
  int depth = 0;
  Tint tint = Tint::none;
  const ButtonRow* back = nullptr;  // the back button's row (and the back key); null: none
};

// What the screens share, apart from the kind (Screen<T> below adds that).
class ScreenCore {
 public:
  explicit ScreenCore(const ScreenSpec& spec) : spec_(spec), back_(spec.back ? *spec.back : kBackButtonRow, back_look) {}
  virtual ~ScreenCore() = default;

  const ScreenSpec& spec() const { return spec_; }
  // Waiting for the store or an ad (a screen keeps the wait in its own fields).
  virtual bool waiting() const { return false; }
  // A screen opened with open_holding stands over this one.
  bool held() const { return held_; }
  // The back button's frame, for the screen's dump.
  int back_look = 0;

  // For the openers below: this screen stands over `below` (switched off, or held).
  void stand_over(Instance& below, ScreenCore& below_screen, bool hold);
  // How a screen opened by replace_returning goes back: a fresh screen over `below`.
  using WayBack = void (*)(Instance& below, ScreenCore& below_screen);
  void set_way_back(WayBack back) { way_back_ = back; }

 protected:
  // A note from the screen standing over this one (through tell_below or hand_back).
  virtual void on_note(const ScreenNote&) {}
  // The screen this one stands over, while it is in the room: `switched_on` asks for it only
  // while it is switched on. Null when there is none.
  ScreenCore* below(const World& w, bool switched_on) const;
  // Tells the screen below; false when there is none.
  bool tell_below(World& w, const ScreenNote& note);
  // The screen below waits (for the store): an overlay that holds it waits with it.
  bool below_waiting(const World& w) const;
  // Lets go of this screen's hold: the overlay holding it went without closing.
  void release_hold() { held_ = false; }
  WayBack way_back() const { return way_back_; }
  // The screen below as an instance, while it is in the room (null: none).
  Instance* below_instance(const World& w) const;
  // Switches the screen below on again (or lets it go), then tells it `note` if it has one.
  void switch_below_on(World& w, const ScreenNote& note = {});
  static void draw_tint(Draw& d, const World& w, Tint tint);
  void draw_loading(Draw& d, World& w) const;
  // The back button placed on the view; true when a touch was lifted on it.
  bool back_pressed(World& w);
  void draw_back(Draw& d, World& w);
  void place_back(World& w);

  double loading_frame_ = 0;  // the loading icon's clock

 private:
  ScreenSpec spec_;
  Button back_;
  int64_t below_id_ = 0;  // the screen this one stands over, 0 for none
  bool holds_below_ = false;  // it stands over it by holding, not by switching it off
  bool held_ = false;
  WayBack way_back_ = nullptr;
};

// Opens a fresh T over `below`, switched off under it (a way back, and the openers below).
template <class T, class... A>
T* open_fresh_over(Instance& below, ScreenCore& below_screen, A&&... args) {
  T* s = below.world().template create<T>(0, 0, std::forward<A>(args)...);
  if (s->alive()) s->stand_over(below, below_screen, false);  // one that gave up at once leaves it on
  return s;
}

template <class T>
class Screen : public GameObject<T>, public ScreenCore {
 public:
  explicit Screen(const ScreenSpec& spec) : ScreenCore(spec) { this->depth = spec.depth; }

  // Ends this screen and switches the one below back on (or lets it go).
  void close() {
    switch_below_on(this->world());
    this->destroy();
  }
  // Ends this screen as close() does, telling the screen below `what` (and `value`) once it
  // is on again.
  void hand_back(int what, double value = 0) {
    switch_below_on(this->world(), ScreenNote{&T::kName, what, value});
    this->destroy();
  }
  // Ends this screen; U stands over the screen this one stood over, which stays off.
  template <class U, class... A>
  U* replace_with(A&&... args);
  // Ends this screen and opens the one it goes back to (replace_returning) in its place.
  void go_back() {
    World& w = this->world();
    Instance* under = below_instance(w);
    const WayBack back = way_back();
    this->destroy();
    if (under && back) back(*under, *below(w, false));
  }
  // Ends this screen for U, whose back brings a fresh screen of this kind back in its place.
  template <class U>
  U* replace_returning() {
    U* u = replace_with<U>();
    if (u) u->set_way_back([](Instance& below, ScreenCore& below_screen) { open_fresh_over<T>(below, below_screen); });
    return u;
  }

 protected:
  // --- hooks a screen overrides (all no-ops by default) ---
  // Every normal step, also while waiting: clocks and time-outs.
  virtual void every_step() {}
  // Every normal step while not waiting: the screen's touch, buttons and the rest.
  virtual void screen_step() {}
  // Drawn over the tint, under the back button and the loading icon.
  virtual void screen_draw(Draw&) {}
  // Drawn last, over the back button and the loading icon.
  virtual void screen_draw_over(Draw&) {}
  // This frame's tint; the ScreenSpec's by default.
  virtual Tint tint() const { return spec().tint; }
  // The back key or the back button, never while waiting.
  virtual void on_back() {
    if (way_back()) go_back();
    else close();
  }
  // False while the screen is hidden (it still steps): nothing of it is drawn.
  virtual bool shown() const { return true; }
  // Where the buttons go: before the step and before the draw.
  virtual void layout() {}
  // Keys other than the back key.
  virtual void screen_key(Key) {}
  // False while this screen offers no back: no back button, and the back key is ignored.
  virtual bool back_offered() const { return true; }

 private:
  void on_key_pressed(Key k) final {
    if (k == Key::backspace && spec().back && !waiting() && back_offered()) {
      on_back();
      return;
    }
    screen_key(k);
  }
  void on_step() final {
    loading_frame_ += kLoadIconFrameStep;
    layout();
    every_step();
    if (waiting()) return;
    if (spec().back && back_offered() && back_pressed(this->world())) {
      on_back();
      if (!this->alive()) return;
    }
    screen_step();
  }
  void on_draw(Draw& d) final {
    if (!shown()) return;
    World& w = this->world();
    layout();
    draw_tint(d, w, tint());
    screen_draw(d);
    if (spec().back && back_offered()) draw_back(d, w);
    if (waiting()) draw_loading(d, w);
    screen_draw_over(d);
  }
};

// Opens T over `below`, which is switched off until T closes.
template <class T, class B, class... A>
T* open_over(B& below, A&&... args) {
  return open_fresh_over<T>(below, below, std::forward<A>(args)...);
}
// Opens T over `below`, which stays on and drawn but is held until T closes.
template <class T, class B, class... A>
T* open_holding(B& below, A&&... args) {
  T* s = below.world().template create<T>(0, 0, std::forward<A>(args)...);
  if (s->alive()) s->stand_over(below, below, true);
  return s;
}

template <class T>
template <class U, class... A>
U* Screen<T>::replace_with(A&&... args) {
  World& w = this->world();
  Instance* under = below_instance(w);
  this->destroy();
  if (!under) {
    w.log.write(std::string(T::kName) + ": no screen to hand its place on over");
    return nullptr;
  }
  return open_fresh_over<U>(*under, *below(w, false), std::forward<A>(args)...);
}

}  // namespace mc
