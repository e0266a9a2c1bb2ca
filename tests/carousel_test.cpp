// The cat select carousel's rules on their own: the drag, the fling and its decay, the
// clamps, the centred and displayed cat with its blips, tint and banner, and the banner's
// slide and hold.
#include <gtest/gtest.h>

#include "cats/carousel.h"

namespace mc {
namespace {

// The carousel's part of one frame, in the screen's order, for a finger held at `held`
// (nullopt: not held) and released when `released`.
void frame(CarouselState& c, std::optional<double> held, bool released = false) {
  carousel_tick(c);
  carousel_fling_step(c);
  carousel_drag_step(c);
  carousel_clamp(c);
  if (held) carousel_hold(c, *held);
  if (released) carousel_release(c);
}

TEST(CarouselDrag, TheCarouselMovesTwiceTheFingersTravel) {
  CarouselState c;
  c.multiply = -1;
  frame(c, 300);
  for (double x = 290; x >= 200; x -= 10) frame(c, x);
  frame(c, 200);  // the drag step takes the last held x
  EXPECT_EQ(c.multiply, -201);
  EXPECT_EQ(character_select_slot(c.multiply), 4);  // product 3
}

TEST(CarouselFling, AQuickFlickFlingsAndDiesDown) {
  struct Case {
    int frames_held;
    double travel;
    bool flings;
    double speed;
  };
  const Case cases[] = {
      {10, -100, true, -20},  // 2 x -100 / 10
      {10, 100, true, 20},
      {19, -100, true, -20},  // the window closes 20 frames after the press
      {20, -100, false, 0},
      {25, -500, false, 0},   // too late, however far
      {10, -90, false, 0},    // 18 is not above 18
  };
  for (const Case& k : cases) {
    CarouselState c;
    c.multiply = -3000;
    frame(c, 300);  // the press
    for (int f = 1; f < k.frames_held; ++f) frame(c, 300 + k.travel);
    frame(c, std::nullopt, true);  // released k.frames_held frames after the press
    EXPECT_EQ(c.multiply_slide == 1, k.flings) << k.frames_held << " " << k.travel;
    EXPECT_EQ(c.multiply_slide_value, k.speed) << k.frames_held << " " << k.travel;
    EXPECT_EQ(c.touch_1_ask, 0);
    if (!k.flings) continue;
    const double before = c.multiply;
    frame(c, std::nullopt);
    EXPECT_EQ(c.multiply, before + k.speed);
    EXPECT_DOUBLE_EQ(c.multiply_slide_value, k.speed * 19 / 20);
    // 20 x (19/20)^k stays above 2 up to k = 44; the 45th frame adds what is left and stops.
    int frames = 1;
    while (c.multiply_slide == 1 && frames < 1000) {
      frame(c, std::nullopt);
      ++frames;
    }
    EXPECT_EQ(frames, 46);
    EXPECT_EQ(c.multiply_slide_value, 0);
  }
}

TEST(CarouselClamp, PinsTheEndsAndReanchorsAHeldFinger) {
  CarouselState fling;
  fling.multiply = -100;
  fling.multiply_slide = 1;
  fling.multiply_slide_value = 40;
  fling.multiply_pos_neg = 1;
  for (int f = 0; f < 10; ++f) {
    frame(fling, std::nullopt);
    EXPECT_EQ(fling.multiply, f < 2 ? (f == 0 ? -60 : -22) : -1) << f;
  }
  CarouselState end;
  end.multiply = -7600;
  end.multiply_slide = 1;
  end.multiply_slide_value = -40;
  frame(end, std::nullopt);
  EXPECT_EQ(end.multiply, -7624);

  // Dragging past the first cat: the finger keeps control from the clamped place.
  CarouselState drag;
  drag.multiply = -1;
  frame(drag, 100);
  frame(drag, 150);
  frame(drag, 150);  // +100: clamped, re-anchored at -1 with the finger at 150
  EXPECT_EQ(drag.multiply, -1);
  EXPECT_EQ(drag.touch_1, 150);
  frame(drag, 140);
  frame(drag, 140);
  EXPECT_EQ(drag.multiply, -21);
}

struct Centred {
  Centred(double multiply, double saved_sprite) {
    owned.fill(0);
    owned[0] = owned[50] = 1;
    s = open_centred(owned, multiply, saved_sprite);
  }
  bool step(double multiply) { return centre_step(s, owned, names, multiply); }
  OwnedFlags owned{};
  CatNames names;
  CentredState s;
};

TEST(CarouselCentred, OpeningOnTheFirstFurlowCat) {
  Centred c(-6250, 102);
  EXPECT_EQ(c.s.colour, CatTint::pink);
  EXPECT_EQ(c.s.banner_text, CatBanner::furlow);
  EXPECT_EQ(c.s.large_sprite, 114);
  EXPECT_EQ(c.s.large_index, 1);
  EXPECT_FALSE(c.step(-6250));  // no blip on the first frame
  EXPECT_EQ(c.s.icon[50], kIconCentred);
  EXPECT_EQ(c.s.iap_product, "vok.cat.51");
  EXPECT_EQ(c.s.iap_active, 0);

  struct Open {
    double multiply;
    CatTint tint;
    CatBanner banner;
  };
  const Open opens[] = {{-6000, CatTint::blue, CatBanner::original},
                        {-6125, CatTint::gold, CatBanner::original},
                        {0, CatTint::blue, CatBanner::original},
                        {-7625, CatTint::pink, CatBanner::furlow}};
  for (const Open& o : opens) {
    Centred k(o.multiply, character_select_slot(o.multiply));
    EXPECT_EQ(k.s.colour, o.tint) << o.multiply;
    EXPECT_EQ(k.s.banner_text, o.banner) << o.multiply;
  }
}

TEST(CarouselCentred, EachNewlyCentredCatBlipsOnce) {
  Centred c(0, 2);
  const double path[] = {-1, -101, -201, -201, -101};
  const bool blips[] = {false, true, true, false, true};
  for (size_t i = 0; i < std::size(path); ++i) EXPECT_EQ(c.step(path[i]), blips[i]) << i;
}

TEST(CarouselCentred, BandEdgesKeepOrPassTheDisplayedCat) {
  Centred c(0, 2);
  c.step(-1);
  EXPECT_EQ(c.s.displayed, 1);
  c.step(-62.5);  // on the edge: nothing centred, the first cat stays displayed
  EXPECT_EQ(c.s.displayed, 1);
  EXPECT_EQ(c.s.large_sprite, 52);
  for (int icon : c.s.icon) EXPECT_NE(icon, kIconCentred);
  c.step(-187.5);  // product 2's lower edge: still product 2, though nothing is centred
  EXPECT_EQ(c.s.displayed, 2);
  EXPECT_EQ(c.s.large_sprite, 52);  // the portrait is the last strictly centred cat's
  c.step(-187.6);
  EXPECT_EQ(c.s.displayed, 3);

  c.step(-5562.5);  // product 45's lower edge: still its name, drawn 30 higher
  EXPECT_EQ(c.s.displayed, 45);
  c.names.load(MC_ASSETS_DIR "/cats.txt", nullptr);
  c.step(-5562.5);
  EXPECT_EQ(c.s.yscale, 30);
  c.step(-5437.5);
  EXPECT_EQ(c.s.displayed, 44);
  EXPECT_EQ(c.s.yscale, 0);
}

TEST(CarouselCentred, OnlyTheCatsNearTheBorderChangeTintAndBanner) {
  Centred c(-6750, 56);  // product 55
  c.s.banner = 0;
  for (int n = 55; n >= 40; --n) {
    c.step(cat_row(n).offset);
    const CatTint want = n >= 51 ? CatTint::pink : n == 50 ? CatTint::gold : CatTint::blue;
    EXPECT_EQ(c.s.colour, want) << n;
    EXPECT_EQ(c.s.banner_text, n >= 51 ? CatBanner::furlow : CatBanner::original) << n;
    EXPECT_EQ(c.s.banner, n <= 50 ? 1 : 0) << n;  // announced when the group changes
  }
  Centred main(cat_row(30).offset, 31);
  main.s.colour = CatTint::gold;  // whatever the screen showed stays
  for (int n = 30; n >= 10; --n) main.step(cat_row(n).offset);
  EXPECT_EQ(main.s.colour, CatTint::gold);
}

TEST(CarouselBanner, SlidesInHoldsThreeSecondsAndSlidesOut) {
  Centred c(0, 2);
  int frames = 0;
  auto frame_of_banner = [&] {
    banner_tick(c.s);
    banner_slide(c.s);
    ++frames;
  };
  while (c.s.banner_x < 0) frame_of_banner();
  EXPECT_EQ(frames, 29);
  frame_of_banner();  // fully in: the hold starts
  EXPECT_EQ(c.s.banner_hold, 180);
  while (c.s.banner == 1) frame_of_banner();
  EXPECT_EQ(frames, 30 + 180);
  while (c.s.banner_x > kBannerHidden) frame_of_banner();
  EXPECT_EQ(frames, 30 + 180 + 28);  // the frame the hold runs out already slides

  // Crossing into the other group while the hold runs restarts it.
  Centred k(-6000, 50);
  k.s.banner_x = 0;
  k.s.banner_hold = 40;
  k.step(cat_row(51).offset);
  EXPECT_EQ(k.s.banner_hold, 180);
  EXPECT_EQ(k.s.banner, 1);
}

TEST(CarouselGroups, CountsOwnedCatsOfEachGroup) {
  OwnedFlags owned{};
  owned[0] = owned[49] = owned[50] = owned[61] = 1;
  EXPECT_EQ(group_count_text(owned, CatGroup::main), "2/50");
  EXPECT_EQ(group_count_text(owned, CatGroup::furlow), "2/12");
}

}  // namespace
}  // namespace mc
