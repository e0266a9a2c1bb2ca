// The screen base and the button: where a button takes the touch, when it shows held and
// acts, and how a screen stands over another, goes back and waits.
#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <string>
#include <utility>

#include "run/mastercontrol.h"
#include "test_support.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace mc {
namespace {

// Only the size is set, so no pixels are needed. A button shows its picture at 5x, so a 17 by 17
// sprite placed at 15 covers 15 + 17 * 5 = 100.
Sprite sprite_of(int w, int h) {
  Sprite s;
  s.w = w;
  s.h = h;
  return s;
}

// One frame of touch: the snapshot after the given events.
Input touch_frame(std::initializer_list<InputEvent> events) {
  Input in;
  for (const InputEvent& e : events) in.push(e);
  // Pushed events count only once begin_frame has taken them into the frame's snapshot, so a test
  // that pushes more must call it again.
  in.begin_frame();
  return in;
}

// Each case plays two frames of one touch at one spot, down and then up. The first shows whether
// the button looks held, the second whether it acts.
TEST(ButtonRule, AreasHoldAndAct) {
  constexpr ButtonRow kPlain{.sprite = "x"};
  // The release square starts at the picture's corner, so placed at 15 it reaches 115. It widens
  // where a lift acts, not where the button looks held: at 110 the touch acts without the held
  // look.
  constexpr ButtonRow kWide{.sprite = "x", .release_w = 100, .release_h = 100};
  struct Case {
    const char* what;
    const ButtonRow* row;
    bool enabled;
    double x, y;  // the touch; the button's picture covers 15..100 both ways
    bool held, acts;
  };
  // Edges lie outside, for the picture and the release square alike: 15 and 100 miss where 15.5
  // and 99.5 hit, and 115 misses the wide square.
  const Case cases[] = {
      {"inside", &kPlain, true, 50, 50, true, true},
      {"just inside the corner", &kPlain, true, 15.5, 99.5, true, true},
      {"on the left edge", &kPlain, true, 15, 50, false, false},
      {"on the bottom edge", &kPlain, true, 50, 100, false, false},
      {"outside", &kPlain, true, 110, 110, false, false},
      {"wide: inside the picture", &kWide, true, 50, 50, true, true},
      {"wide: outside the picture, in the release square", &kWide, true, 110, 110, false, true},
      {"wide: on the release square's edge", &kWide, true, 115, 50, false, false},
      {"disabled", &kPlain, false, 50, 50, false, false},
  };
  const Sprite s = sprite_of(17, 17);
  for (const Case& c : cases) {
    int look = 0;
    // The button writes its look into the caller's variable. A new button for each case keeps a
    // hold from carrying over.
    Button b(*c.row, look);
    b.place(15, 15, s);
    b.set_enabled(c.enabled);
    const Input down = touch_frame({{InputEvent::touch_down, c.x, c.y}});
    EXPECT_FALSE(b.follow(down, c.x, c.y)) << c.what << ": nothing acts while held";
    EXPECT_EQ(b.held(), c.held) << c.what;
    EXPECT_EQ(look, c.held ? c.row->held : (c.enabled ? c.row->up : c.row->disabled)) << c.what;
    // The copy still has the finger down, so the touch_up pushed next ends that same touch instead
    // of arriving without one.
    Input up = down;
    up.push({InputEvent::touch_up, c.x, c.y});
    up.begin_frame();
    EXPECT_EQ(b.follow(up, c.x, c.y), c.acts) << c.what;
    EXPECT_FALSE(b.held()) << c.what << ": let go with the touch";
  }
}

// Going down on a button is not enough: the look follows the finger from frame to frame, and the
// place of the lift decides whether it acts.
TEST(ButtonRule, HeldFollowsTheTouchAndActsWhereItIsLifted) {
  constexpr ButtonRow kRow{.sprite = "x"};
  int look = 0;
  Button b(kRow, look);
  b.place(0, 0, sprite_of(10, 10));  // 0..50
  Input in;
  in.push({InputEvent::touch_down, 10, 10});
  in.begin_frame();
  b.follow(in, 10, 10);
  EXPECT_EQ(look, 1);
  in.push({InputEvent::touch_move, 80, 10});  // slides off: shows up again
  in.begin_frame();
  b.follow(in, 80, 10);
  EXPECT_EQ(look, 0);
  in.push({InputEvent::touch_up, 80, 10});  // lifted outside: does not act
  in.begin_frame();
  EXPECT_FALSE(b.follow(in, 80, 10));
}

// Two buttons write one look variable, so a button the touch has left must not wipe out what its
// neighbour has just written.
TEST(ButtonRule, CellsOfOnePictureShareTheLook) {
  constexpr ButtonRow kLeft{.sprite = "x", .held = 1}, kRight{.sprite = "x", .held = 2};
  int look = 0;
  Button left(kLeft, look), right(kRight, look);
  left.set_area({0, 0, 50, 50});
  right.set_area({50, 0, 100, 50});
  struct Step {
    double x;
    int look;
  };
  // From 10 to 60 the right cell writes 2 first, and the left one, tracked after it, must leave
  // that alone. From 60 to 40 the right cell lets go before the left one writes 1. At 200 neither
  // is touched and the look falls back to 0.
  const Step steps[] = {{10, 1}, {60, 2}, {40, 1}, {200, 0}};
  for (const Step& s : steps) {
    right.track(s.x, 10);  // order must not matter
    left.track(s.x, 10);
    EXPECT_EQ(look, s.look) << s.x;
  }
}

// --- screens ---

class below_screen : public Screen<below_screen> {
 public:
  static constexpr std::string_view kName = "below_screen";
  below_screen() : Screen(ScreenSpec{}) {}
  void every_step() override { ++steps; }
  void on_note(const ScreenNote& n) override {
    notes.push_back(n);
    // Recorded while the note arrives, since a check after hand_back returns could not tell
    // whether the screen was switched on before or after it was told.
    on_when_told = active();
  }
  int steps = 0;
  std::vector<ScreenNote> notes;
  bool on_when_told = false;
};

constexpr ScreenSpec kOverSpec{.depth = -200, .tint = Tint::blue, .back = &kBackButtonWideRow};

class over_screen : public Screen<over_screen> {
 public:
  static constexpr std::string_view kName = "over_screen";
  over_screen() : Screen(kOverSpec) {}
  // every_step goes on while the screen waits and screen_step does not, so the two counters tell
  // waiting from not being updated at all.
  void every_step() override { ++every; }
  void screen_step() override { ++steps; }
  bool waiting() const override { return wait; }
  int every = 0, steps = 0;
  bool wait = false;
  static constexpr int kDone = 7;
  using Screen::hand_back;
  using Screen::replace_with;
};

// A screen that another hands its place to for a while.
class other_screen : public Screen<other_screen> {
 public:
  static constexpr std::string_view kName = "other_screen";
  other_screen() : Screen(kOverSpec) {}
};

// One that gives up as it is made (it has nothing to show).
class empty_screen : public Screen<empty_screen> {
 public:
  static constexpr std::string_view kName = "empty_screen";
  empty_screen() : Screen(ScreenSpec{}) {}
  // Closing here happens before the call that opens the screen has returned, so the opener has to
  // cope with a screen that is already gone.
  void on_create() override { close(); }
};

// Starts each test in the play room with one screen open over another. No frame has run since they
// were made, so the step counters start at 0. The world owns both screens; the pointers here only
// refer to them.
struct ScreenRoom {
  ScreenRoom() {
    testing::run_into_play_room(t.s);
    below = w().create<below_screen>(0, 0);
    over = open_over<over_screen>(*below);
  }
  World& w() { return t.s.world(); }
  // run_until takes an absolute frame number, so the count is added to the current one.
  void run(int frames) { t.s.run_until(t.s.frame() + frames); }
  void tap(double x, double y) { testing::tap(t.s, x, y); }
  // The press and the release each get a frame, so one call runs two frames and leaves the key up
  // for the next press.
  void back_key() {
    w().input.push({InputEvent::key_down, 0, 0, Key::backspace});
    run(1);
    w().input.push({InputEvent::key_up, 0, 0, Key::backspace});
    run(1);
  }
  // False for a screen that is switched off as well as for one that is gone; find_switched_off
  // tells the two apart.
  bool below_on() { return w().exists<below_screen>(); }
  testing::Session t;
  below_screen* below = nullptr;
  over_screen* over = nullptr;
};

TEST(ScreenBase, OpenOverSwitchesTheScreenBelowOffUntilClosed) {
  ScreenRoom room;
  EXPECT_FALSE(room.below_on());
  EXPECT_EQ(room.w().find_switched_off<below_screen>(), room.below);
  EXPECT_EQ(room.over->depth, -200);
  room.run(5);
  EXPECT_EQ(room.below->steps, 0) << "switched off: not updated";
  EXPECT_EQ(room.over->steps, 5);
  // Closing takes effect at once: the screen below is on again before another frame runs.
  room.over->close();
  EXPECT_TRUE(room.below_on());
  EXPECT_FALSE(room.w().exists<over_screen>());
  room.run(1);
  EXPECT_EQ(room.below->steps, 1);
}

TEST(ScreenBase, BackKeyAndBackButtonGoBack) {
  // The back button's picture covers 15..100 from the view's top-left, its release square 15..115.
  struct Case {
    const char* what;
    int how;  // 0 back key, 1 tap
    double x, y;  // view coordinates
    bool closes;
  };
  const Case cases[] = {
      {"back key", 0, 0, 0, true},
      {"tap on the back button", 1, 50, 50, true},
      {"tap in the larger release square", 1, 110, 110, true},
      {"tap beside it", 1, 200, 50, false},
  };
  // A new room for each case, because a case that closes the upper screen leaves nothing for the
  // next one to act on.
  for (const Case& c : cases) {
    ScreenRoom room;
    if (c.how == 0) room.back_key();
    else room.tap(c.x, c.y);
    EXPECT_EQ(room.w().exists<over_screen>(), !c.closes) << c.what;
    EXPECT_EQ(room.below_on(), c.closes) << c.what;
  }
}

TEST(ScreenBase, InertWhileWaiting) {
  ScreenRoom room;
  room.over->wait = true;
  room.run(3);
  EXPECT_EQ(room.over->every, 3) << "clocks run on";
  EXPECT_EQ(room.over->steps, 0);
  room.back_key();
  room.tap(50, 50);
  EXPECT_TRUE(room.w().exists<over_screen>()) << "neither the back key nor the back button acts";
  EXPECT_FALSE(room.below_on());

  // The frames spent waiting are not made up for: after one more frame screen_step has run once.
  room.over->wait = false;
  room.run(1);
  EXPECT_EQ(room.over->steps, 1);
  room.back_key();
  EXPECT_TRUE(room.below_on());
}

// Handing back tells the screen below once it is on again; replacing keeps it off under the
// new screen (and a replacement for a while goes back to a fresh screen of the first kind);
// holding leaves it on, held until the holder closes; one that gives up as it is
// made leaves the screen below as it was.
TEST(ScreenBase, HandBackReplaceHoldAndGivingUp) {
  {
    ScreenRoom room;
    room.over->hand_back(over_screen::kDone, 42);
    ASSERT_EQ(room.below->notes.size(), 1u);
    // A kind is known by the address of its kName, so this compares pointers and not text.
    EXPECT_EQ(room.below->notes[0].from, &over_screen::kName);
    EXPECT_EQ(room.below->notes[0].what, over_screen::kDone);
    EXPECT_EQ(room.below->notes[0].value, 42);
    EXPECT_TRUE(room.below->on_when_told);
    EXPECT_FALSE(room.w().exists<over_screen>());
  }
  {
    ScreenRoom room;
    over_screen* next = room.over->replace_with<over_screen>();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(room.over->alive());
    EXPECT_FALSE(room.below_on()) << "still off under the screen that took the place";
    // The new screen has also taken over the link to the screen below, so closing it switches that
    // one on.
    next->close();
    EXPECT_TRUE(room.below_on());
  }
  {
    ScreenRoom room;
    room.over->replace_returning<other_screen>();
    // The back key acts on other_screen here, which has a back button row through kOverSpec. The
    // screen that returns is a new object, so it is looked up by kind and not through room.over.
    room.back_key();
    EXPECT_FALSE(room.w().exists<other_screen>());
    EXPECT_TRUE(room.w().exists<over_screen>()) << "a fresh one of the kind that handed its place on";
    EXPECT_FALSE(room.below_on());
  }
  {
    ScreenRoom room;
    // The room's own upper screen has to go first, so that the screen below is on when the holder
    // opens.
    room.over->close();
    over_screen* holder = open_holding<over_screen>(*room.below);
    EXPECT_TRUE(room.below_on());
    EXPECT_TRUE(room.below->held());
    room.run(2);
    EXPECT_EQ(room.below->steps, 2) << "held, not switched off";
    holder->close();
    EXPECT_FALSE(room.below->held());
  }
  {
    ScreenRoom room;
    room.over->close();
    open_over<empty_screen>(*room.below);
    EXPECT_TRUE(room.below_on());
  }
}

class tinted_screen : public Screen<tinted_screen> {
 public:
  static constexpr std::string_view kName = "tinted_screen";
  explicit tinted_screen(Tint t) : Screen(ScreenSpec{.tint = t}) {}
};

TEST(ScreenBase, DrawsItsTintOverTheWholeView) {
  struct Case {
    Tint tint;
    Color colour;  // what a white view turns into
  };
  auto over_white = [](Color c) {
    // The tint is laid over white in proportion to its alpha: at an alpha of 0.5, a channel of 115
    // would give 127.5 + 57.5 = 185.
    auto mix = [](uint8_t v) { return uint8_t(std::lround(255 * (1 - kTintAlpha) + v * kTintAlpha)); };
    return Color{mix(c.r), mix(c.g), mix(c.b)};
  };
  const Case cases[] = {
      {Tint::none, {255, 255, 255}},
      {Tint::blue, over_white({115, 143, 254})},
      {Tint::gold, over_white({242, 198, 118})},
      {Tint::pink, over_white({244, 143, 177})},
  };
  for (const Case& c : cases) {
    World w;
    tinted_screen* s = w.create<tinted_screen>(0, 0, c.tint);
    // One pixel for every 5 view units, matching the 1/5 scale given to Draw below; with different
    // scales the canvas corners would not be the view's corners.
    Canvas canvas(w.view.w / 5, w.view.h / 5);
    canvas.clear(255, 255, 255, 255);
    Draw d(DrawTarget{&canvas, w.view.x, w.view.y, 1.0 / 5});
    // Drawn directly through the base class, without running a frame, so nothing but this screen
    // reaches the canvas.
    static_cast<Instance&>(*s).on_draw(d);
    // Two opposite corners are enough to show that the tint starts at the view's origin and
    // reaches its last pixel.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{canvas.w() - 1, canvas.h() - 1}}) {
      const uint8_t* px = canvas.pixel(x, y);
      // One step of difference is allowed for rounding in the blend.
      EXPECT_NEAR(px[0], c.colour.r, 1) << int(c.tint);
      EXPECT_NEAR(px[1], c.colour.g, 1) << int(c.tint);
      EXPECT_NEAR(px[2], c.colour.b, 1) << int(c.tint);
    }
  }
}

}  // namespace
}  // namespace mc
