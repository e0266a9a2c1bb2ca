// Ledges, the drag rule, the gap markers, the scrolls and the background, through the
// headless session on courses built by hand.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "core/cat_lookup.h"
#include "course_fixture.h"
#include "run/background.h"
#include "run/gap_markers.h"
#include "run/scrolls.h"

namespace mc {
namespace {

using testing::CourseFixture;

constexpr double kCatX = 270;
constexpr double kStartLedgeY = 900;  // the cat's own ledge; its band is 789..1011
constexpr double kRowY = 676;         // one row spacing above it

struct Row {
  wall* left;
  wall* right;
};

// An ordinary row at y with a gap 160 wide centred at gap_x.
Row lay_row(World& w, double y, double gap_x = kCatX) {
  return {w.create<wall>(gap_x - 400 - 100, y), w.create<wall>(gap_x + 400 + 100, y)};
}

// The cat standing on its own ledge and one row above it.
struct RowFixture : CourseFixture {
  RowFixture() : cat(cat_on_ledge(kCatX, kCatX, kStartLedgeY)), row(lay_row(world(), kRowY)) {}
  player* cat;
  Row row;
};

TEST(Drag, ATouchHeldBeforeTheRunStartsMovesNothingUntilItStarts) {
  RowFixture f;
  mastercontrol* m = f.world().find_first<mastercontrol>();
  m->ad_pause = 1;  // the run is held for an interstitial
  const double left0 = f.row.left->x, right0 = f.row.right->x;
  f.push(InputEvent::touch_down, 100, kRowY);
  f.step();
  f.push(InputEvent::touch_move, 140, kRowY);
  f.step(5);
  EXPECT_EQ(f.g().paused, 1);
  EXPECT_EQ(f.row.left->x, left0);
  EXPECT_EQ(f.row.right->x, right0);

  // The ad closes: the same touch starts the run and takes the row where the finger is now.
  m->ad_pause = 0;
  f.step();
  EXPECT_EQ(f.g().paused, 0);
  EXPECT_EQ(f.row.left->x, left0);
  f.push(InputEvent::touch_move, 150, kRowY);
  f.step();
  EXPECT_EQ(f.row.left->x, left0 + 20);
  EXPECT_EQ(f.row.right->x, right0 + 20);
}

TEST(Drag, ARowFollowsTheFingerTwiceAsFarAndStaysWhereItIsLeft) {
  RowFixture f;
  const Row upper = lay_row(f.world(), kRowY - 224);
  wall* start = f.world().find_first<wall>();  // the cat's own ledge, laid first
  const double left0 = f.row.left->x, right0 = f.row.right->x;
  const double upper0 = upper.left->x, start0 = start->x;

  f.push(InputEvent::touch_down, 100, kRowY + 24);  // the first touch starts the run
  f.step();
  f.push(InputEvent::touch_move, 130, kRowY + 24);
  f.step();
  EXPECT_EQ(f.row.left->x, left0 + 60);
  EXPECT_EQ(f.row.right->x, right0 + 60);
  EXPECT_EQ(upper.left->x, upper0);
  EXPECT_EQ(start->x, start0);
  EXPECT_EQ(f.g().touch, 1);

  f.push(InputEvent::touch_up, 130, kRowY + 24);
  f.step(3);
  EXPECT_EQ(f.row.left->x, left0 + 60);
  EXPECT_EQ(f.row.right->x, right0 + 60);
  EXPECT_EQ(f.g().touch, 0);
  EXPECT_EQ(f.row.left->drag.touch_obj, 0);

  // A new touch in the band continues from there without a jump.
  f.push(InputEvent::touch_down, 200, kRowY - 10);
  f.step();
  EXPECT_EQ(f.row.left->x, left0 + 60);
  f.push(InputEvent::touch_move, 190, kRowY - 10);
  f.step();
  EXPECT_EQ(f.row.left->x, left0 + 40);
  EXPECT_EQ(f.row.right->x, right0 + 40);
}

TEST(Drag, TheBandIsOpenAtBothEnds) {
  struct Case {
    double dy;  // the touch's y from the row's
    bool takes;
  };
  const Case cases[] = {{-111, false}, {-110.5, true}, {0, true}, {110.5, true}, {111, false}};
  RowFixture f;
  f.g().paused = 0;
  for (const Case& c : cases) {
    const double left0 = f.row.left->x;
    f.push(InputEvent::touch_down, 100, kRowY + c.dy);
    f.step();
    f.push(InputEvent::touch_move, 110, kRowY + c.dy);
    f.step();
    EXPECT_EQ(f.row.left->x, left0 + (c.takes ? 20 : 0)) << "dy " << c.dy;
    f.push(InputEvent::touch_up, 110, kRowY + c.dy);
    f.step();
  }
}

TEST(Drag, AfterTheCatIsGoneNoLedgeMovesOrGoes) {
  RowFixture f;
  f.push(InputEvent::touch_down, 100, kRowY);
  f.step();
  ASSERT_EQ(f.g().paused, 0);
  f.cat->destroy();
  const int64_t low = f.world().create<wall>(kCatX, f.world().room_height() + 36)->id();
  const double left0 = f.row.left->x;
  f.push(InputEvent::touch_move, 150, kRowY);
  f.step();
  EXPECT_EQ(f.row.left->x, left0);
  EXPECT_TRUE(f.alive_by_id(low));
}

// Desktop builds: while the right arrow is held, every ledge follows the pointer at factor
// 1. Only the first ledge handled records a fresh start; the others move by the pointer's
// offset from what they last recorded (a ledge never dragged recorded a start x of 0).
TEST(Drag, TheRightArrowMovesEveryLedgeWithThePointer) {
  RowFixture f;
  f.g().paused = 0;
  wall* start = f.world().find_first<wall>();  // the cat's own ledge, handled first
  const double start0 = start->x, left0 = f.row.left->x, right0 = f.row.right->x;
  constexpr double kPointer = 200;
  f.push(InputEvent::touch_move, kPointer, 300);  // the pointer, no touch held
  f.world().input.push({InputEvent::key_down, 0, 0, Key::right});
  f.step();
  EXPECT_EQ(f.g().touch, 1);
  EXPECT_EQ(start->x, start0);
  EXPECT_EQ(f.row.left->x, left0 + kPointer);
  EXPECT_EQ(f.row.right->x, right0 + kPointer);

  f.push(InputEvent::touch_move, kPointer + 30, 300);
  f.step();
  EXPECT_EQ(start->x, start0 + 30);
  EXPECT_EQ(f.row.left->x, left0 + kPointer + 30);
  EXPECT_EQ(f.row.right->x, right0 + kPointer + 30);

  // Let go of the key: the ledges stay where they were left.
  f.world().input.push({InputEvent::key_up, 0, 0, Key::right});
  f.push(InputEvent::touch_move, kPointer - 50, 300);
  f.step();
  EXPECT_EQ(start->x, start0 + 30);
  EXPECT_EQ(f.row.left->x, left0 + kPointer + 30);
}

TEST(GapMarkers, CountScrollAndGoOnlyWhenTheyShould) {
  struct Case {
    const char* name;
    bool counted;  // wall_pass, else wall_pass_2
    int paused;
    int death;
    double score_gain;
    bool acts;  // scrolls and goes
  };
  const Case cases[] = {
      {"counted", true, 0, 0, 1, true},
      {"counted, dead cat", true, 0, 1, 0, false},
      {"counted, paused", true, 1, 0, 0, false},
      {"uncounted", false, 0, 0, 0, true},
      {"uncounted, dead cat", false, 0, 1, 0, true},
      {"uncounted, paused", false, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    CourseFixture f;
    player* cat = f.world().create<player>(kCatX, 500);
    cat->grav = 0;  // floats in place, nothing under it
    cat->death = c.death;
    f.g().paused = c.paused;
    f.g().climb_count = 10;
    if (c.counted) f.world().create<wall_pass>(kCatX, 500);
    else f.world().create<wall_pass_2>(kCatX, 500);
    f.step();
    EXPECT_EQ(f.g().climb_count, 10 + c.score_gain) << c.name;
    EXPECT_EQ(f.world().exists<scroll_120>(), c.acts) << c.name;
    // A marker that acted is gone (and freed), one that did not stays.
    const bool stays = c.counted ? f.world().exists<wall_pass>() : f.world().exists<wall_pass_2>();
    EXPECT_EQ(stays, !c.acts) << c.name;
  }
}

TEST(GapMarkers, TheMarkerStripSpansTheView) {
  CourseFixture f;
  wall_pass* m = f.world().create<wall_pass>(kCatX, 300);
  const View& v = f.world().view;
  EXPECT_EQ(m->box().l, v.left());
  EXPECT_EQ(m->box().r, v.right());
  EXPECT_LT(m->box().t, 300);
  EXPECT_GT(m->box().b, 300);
}

TEST(Scrolls, AGapPassedScoresOneAndMovesTheCourseOneRowIn112Frames) {
  RowFixture f;
  f.world().create<wall_pass>(kCatX, kRowY);
  f.g().paused = 0;
  background* bg = f.world().find_first<background>();
  ASSERT_NE(bg, nullptr);
  // The cat bounces up through the row's gap and touches its marker.
  for (int i = 0; i < 120 && f.g().climb_count == 0; ++i) f.step();
  ASSERT_EQ(f.g().climb_count, 1);
  ASSERT_EQ(f.cat->death, 0);
  const double y0 = f.row.left->y, yvar0 = bg->yvar;
  f.step();
  EXPECT_EQ(f.row.left->y, y0 + 2);
  f.step(111);
  EXPECT_EQ(f.row.left->y, y0 + 224);
  EXPECT_EQ(f.row.right->y, y0 + 224);
  EXPECT_DOUBLE_EQ(bg->yvar, yvar0 + 14);
  EXPECT_FALSE(f.world().exists<scroll_120>());
  f.step();
  EXPECT_EQ(f.row.left->y, y0 + 224);
  EXPECT_EQ(f.g().climb_count, 1);
  // The cat may have fallen out and gone by now; if it is still here it did not strike.
  if (player* cat = f.world().find_first<player>()) {
    EXPECT_EQ(cat->death, 0);
  }
}

TEST(Scrolls, ThreeGapsWithin112FramesAddUp) {
  CourseFixture f;
  player* cat = f.cat_on_ledge(kCatX, kCatX, 160);
  wall* ledge = f.world().find_first<wall>();
  f.g().paused = 0;
  // Markers under the cat before frames 1, 31 and 61: scrolls move on frames 2-113,
  // 32-143 and 62-173.
  const double y0 = ledge->y;
  for (int frame = 1; frame <= 180; ++frame) {
    if (frame == 1 || frame == 31 || frame == 61) f.world().create<wall_pass>(kCatX, cat->y);
    const double before = ledge->y;
    f.step();
    const double moved = ledge->y - before;
    const int running = (frame >= 2 && frame <= 113) + (frame >= 32 && frame <= 143) +
                        (frame >= 62 && frame <= 173);
    ASSERT_EQ(moved, 2 * running) << "frame " << frame;
  }
  EXPECT_EQ(ledge->y, y0 + 3 * 224);
  EXPECT_EQ(f.g().climb_count, 3);
}

TEST(Scrolls, TheStarsScrollHoldsTheCatBelow768) {
  CourseFixture f;
  player* cat = f.world().create<player>(kCatX, 700);
  cat->grav = 0;  // hangs in place, so only the scroll moves it
  wall* ledge = f.world().create<wall>(kCatX, 100);
  background* bg = f.world().find_first<background>();
  f.world().create<scroll_stars>(0, 0);
  f.step();
  EXPECT_EQ(ledge->y, 102);
  EXPECT_EQ(cat->y, 702);
  f.step(50);
  EXPECT_EQ(cat->y, 768);  // it stopped once the cat reached 768
  EXPECT_EQ(ledge->y, 168);
  EXPECT_EQ(bg->yvar, 0);
  f.step(999 - 51 - 1);
  EXPECT_TRUE(f.world().exists<scroll_stars>());
  f.step();
  EXPECT_FALSE(f.world().exists<scroll_stars>());
}

TEST(Background, AFurlowCatShowsThePartnerMountain) {
  struct Case {
    std::optional<double> character_select;
    bool furlow;
  };
  const Case cases[] = {{std::nullopt, false}, {2, false},   {51, false},  {101, false},
                        {102, true},           {107, true},  {113, true},  {114, false},
                        {102.5, false}};
  CourseFixture f;
  for (const Case& c : cases) {
    if (c.character_select) f.s.game().save.dataMap.set("character_select", *c.character_select);
    else f.s.game().save.dataMap = ValueMap{};
    const double n = c.character_select.value_or(2);
    EXPECT_EQ(is_furlow_catselect(n), c.furlow) << n;
    background* bg = f.world().create<background>(0, 0);
    EXPECT_EQ(bg->mountain_spr, c.furlow ? kSprMountainFurlow : kSprMountain) << n;
    bg->destroy();
  }
}

// The background alone, lowered by yvar, drawn into a frame image of the view.
Canvas draw_background(World& w, background& bg, double yvar) {
  const View& v = w.view;
  bg.yvar = yvar;
  Canvas img(v.w / kFrameDivisor, v.h / kFrameDivisor);
  Draw d(DrawTarget{&img, v.left(), v.top(), 1.0 / kFrameDivisor});
  bg.on_draw(d);
  return img;
}

// The sky's top stands 9300 above the view's bottom and the mountain's bottom on it, both
// at the view's left edge and both lowered by yvar; checked pixel by pixel in a frame image
// of the base view and of a taller one.
TEST(Background, SitsOnTheViewsBottomEdgeAndSinksByYvar) {
  struct Case {
    int display_h;
    double yvar;  // a multiple of 5, so that art rows fall on whole frame-image rows
  };
  const Case cases[] = {{960, 0}, {960, 70}, {1170, 0}, {1170, 140}};
  for (const Case& c : cases) {
    CourseFixture f(540, c.display_h);
    const View& v = f.world().view;
    ASSERT_EQ(v.h, c.display_h);
    background* bg = f.world().find_first<background>();
    ASSERT_NE(bg, nullptr);
    const Canvas img = draw_background(f.world(), *bg, c.yvar);

    const Sprite& sky = f.world().sprites.get(kSprSky);
    // The chosen cat's mountain, placed by the ordinary mountain's height.
    const Sprite& mountain = f.world().sprites.get(bg->mountain_spr);
    const int shift = int(c.yvar) / kFrameDivisor;
    const int sky_top = (v.h - 9300) / kFrameDivisor + shift;  // in frame-image rows
    const int mountain_top = img.h() - f.world().sprites.get(kSprMountain).h + shift;
    int sky_seen = 0, mountain_seen = 0;
    for (int y = 0; y < img.h(); ++y) {
      for (int x = 0; x < img.w(); ++x) {
        const int my = y - mountain_top, sy = y - sky_top;
        const bool on_mountain = my >= 0 && my < mountain.h && x < mountain.w &&
                                 mountain.frame_row(0, my)[x * 4 + 3] != 0;
        const Sprite& pic = on_mountain ? mountain : sky;
        const int py = on_mountain ? my : sy;
        if (py < 0 || py >= pic.h || x >= pic.w) continue;
        const uint8_t* want = pic.frame_row(0, py) + x * 4;
        if (want[3] != 255) continue;  // blended edges
        const uint8_t* got = img.pixel(x, y);
        ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
            << "display h " << c.display_h << ", yvar " << c.yvar << ", at " << x << "," << y;
        ++(on_mountain ? mountain_seen : sky_seen);
      }
    }
    EXPECT_GT(sky_seen, 0) << c.display_h << " " << c.yvar;
    EXPECT_GT(mountain_seen, 0) << c.display_h << " " << c.yvar;
  }
}

// Far up the course (score 1000 and more: yvar 14000 and on) the sky picture's top has come
// below the view's top; the night tile carries on above it, so every pixel of the frame is
// sky, and each row shows the tile row it lies on, counted from the picture's top edge.
TEST(Background, TheNightGoesOnAboveTheSkysTop) {
  struct Case {
    int display_h;
    double yvar;  // a multiple of 5
  };
  const Case cases[] = {{960, 14000}, {1170, 14000}, {960, 140000}};
  for (const Case& c : cases) {
    CourseFixture f(540, c.display_h);
    const View& v = f.world().view;
    background* bg = f.world().find_first<background>();
    ASSERT_NE(bg, nullptr);
    const Canvas img = draw_background(f.world(), *bg, c.yvar);

    const Sprite& night = f.world().sprites.get(kSprNight);
    ASSERT_FALSE(night.placeholder);
    const int sky_top = (v.h - 9300 + int(c.yvar)) / kFrameDivisor;  // below the image's top
    ASSERT_GT(sky_top, 0);
    for (int y = 0; y < std::min(sky_top, img.h()); ++y) {
      const int ty = ((y - sky_top) % night.h + night.h) % night.h;
      for (int x = 0; x < img.w(); ++x) {
        const uint8_t* got = img.pixel(x, y);
        const uint8_t* want = night.frame_row(0, ty) + x * 4;
        ASSERT_EQ(got[3], 255) << c.display_h << " " << c.yvar << " at " << x << "," << y;
        ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
            << c.display_h << " " << c.yvar << " at " << x << "," << y;
      }
    }
  }
}

TEST(Ledge, CoinsLieOnTheGapSideAtTheCatsOdds) {
  struct Case {
    double character_select;
    double min_share, max_share;  // of ledges with a coin
  };
  const Case cases[] = {{kLuckyCatSprite, 0.4, 0.6}, {2, 0.06, 0.17}};  // 1 in 2, 1 in 9
  constexpr int kLedgesPerSide = 300;
  for (const Case& c : cases) {
    CourseFixture f;
    f.s.game().save.dataMap.set("character_select", c.character_select);
    int coins = 0;
    for (int i = 0; i < 2 * kLedgesPerSide; ++i) {
      const bool right = i % 2 == 1;
      const double x = right ? 700 : -160, y = -1000;
      const size_t before = f.world().instances().size();
      f.world().create<wall>(x, y);
      if (f.world().instances().size() == before + 1) continue;
      const Instance& coin = *f.world().instances().back();
      ASSERT_EQ(coin.object_name(), "cat_coin");
      ++coins;
      EXPECT_EQ(coin.y, y - 70);
      const double towards_gap = right ? x - coin.x : coin.x - x;
      EXPECT_GE(towards_gap, 245) << (right ? "right" : "left");
      EXPECT_LE(towards_gap, 385) << (right ? "right" : "left");
    }
    const double share = double(coins) / (2 * kLedgesPerSide);
    EXPECT_GE(share, c.min_share) << c.character_select;
    EXPECT_LE(share, c.max_share) << c.character_select;
  }
}

// Other pieces rely on the ground picture's size: it starts at x - 420 and is 840 wide
// (the waterfall fills the gap between two ledges on that assumption), its top at y - 25,
// and the ledge's box is its surface.
TEST(Ledge, GroundPictureMatchesTheLedge) {
  CourseFixture f;
  const Sprite& g = f.world().sprites.get(kSprGround);
  if (g.placeholder) GTEST_SKIP() << "spr_ground is not drawn yet";
  EXPECT_EQ(g.w * kArtScale, 2 * wall::kHalfWidth);
  EXPECT_EQ(g.origin_x * kArtScale, wall::kHalfWidth);
  EXPECT_EQ(g.origin_y * kArtScale, 25);
  wall* l = f.world().create<wall>(0, 0);
  EXPECT_EQ(l->mask.l, -wall::kHalfWidth);
  EXPECT_EQ(l->mask.r, wall::kHalfWidth);
  for (std::string_view name : {"spr_flower_a", "spr_flower_b", "spr_flower_c", "spr_flower_d",
                                "spr_flower_e", "spr_flower_f", "spr_flower_g", "spr_flower_h",
                                "spr_bck_autumn", "spr_mountain", "spr_mountain_furlow"}) {
    EXPECT_TRUE(f.world().sprites.has(name)) << name;
  }
}

}  // namespace
}  // namespace mc
