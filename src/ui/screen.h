// The base of every screen of the play room (the game-over screen and the overlays opened
// over it). A screen declares what it needs in a ScreenSpec; the base gives it:
//
//   - standing over another screen: open_over(below) switches the screen below off (neither
//     updated nor drawn, its timers stand still); close() switches it back on and ends this
//     screen. A screen that ends otherwise (a run starts) leaves the one below switched off.
//   - back: with `back` in the ScreenSpec, the device's back key (it arrives as Key::backspace)
//     and the back button at the view's top-left call on_back(), whose default is close().
//     While back_offered() is false the back button is neither drawn nor pressed and the
//     back key does nothing (a screen whose back ends once something has started).
//   - the full-view tint at 70 % (blue, gold for the lucky cat, pink for the Furlow group),
//     drawn under everything the screen draws; tint() may change it from frame to frame.
//   - the loading wait: while waiting() (the game waits for the store or an ad) the loading
//     icon turns at the view's centre and the screen's buttons are inert: neither
//     screen_step nor the back button nor the back key runs. every_step still does, so what
//     is not a button (clocks, time-outs, a carousel) belongs there.
//
// One frame, in the runtime's order:
//   key phase    the back key: on_back() (not while waiting); other keys: screen_key()
//   normal step  every_step(); then, when not waiting: the back button, screen_step()
//   draw         when shown(): the tint, screen_draw(), the back button, the loading icon
//                (while waiting), screen_draw_over()
#pragma once
#include <cstdint>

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

struct ScreenSpec {
  int depth = 0;
  Tint tint = Tint::none;
  const ButtonRow* back = nullptr;  // the back button's row (and the back key); null: none
};

// What the screens share, apart from the kind (Screen<T> below adds that).
class ScreenCore {
 public:
  explicit ScreenCore(const ScreenSpec& spec) : spec_(spec), back_(spec.back ? *spec.back : kBackButtonRow, back_look) {}

  const ScreenSpec& spec() const { return spec_; }
  // The back button's frame, for the screen's dump.
  int back_look = 0;

 protected:
  void remember_below(const Instance& below) { below_id_ = below.id(); }
  void switch_below_on(World& w);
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
};

template <class T>
class Screen : public GameObject<T>, public ScreenCore {
 public:
  explicit Screen(const ScreenSpec& spec) : ScreenCore(spec) { this->depth = spec.depth; }

  // Switches `below` off until this screen closes.
  void open_over(Instance& below) {
    remember_below(below);
    this->world().set_active(below, false);
  }
  // Ends this screen and switches the one below back on.
  void close() {
    switch_below_on(this->world());
    this->destroy();
  }

  // Waiting for the store or an ad. A screen may keep the wait in its own field instead
  // (then it overrides waiting()).
  void set_waiting(bool on) { waiting_ = on; }
  virtual bool waiting() const { return waiting_; }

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
  virtual void on_back() { close(); }
  // False while the screen is hidden (it still steps): nothing of it is drawn.
  virtual bool shown() const { return true; }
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
    draw_tint(d, w, tint());
    screen_draw(d);
    if (spec().back && back_offered()) draw_back(d, w);
    if (waiting()) draw_loading(d, w);
    screen_draw_over(d);
  }

  bool waiting_ = false;
};

}  // namespace mc
