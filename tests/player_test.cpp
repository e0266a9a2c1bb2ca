// The player cat through the headless session, on courses built by hand: the bounce, the
// picture frames, the stars phase, the strike and the fall out of the room.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "course_fixture.h"
#include "run/gap_markers.h"
#include "platform/png_io.h"
#include "results/score_display.h"
#include "run/scrolls.h"

namespace mc {
namespace {

using testing::CourseFixture;

int count_score_displays(World& w) {
  int n = 0;
  w.for_each<score_display>([&](score_display&) { ++n; });
  return n;
}

TEST(PlayerCat, BouncesFromRestAndFromAFall) {
  CourseFixture f;
  player* cat = f.cat_on_ledge(270, 270, 800);
  const double stand = cat->y;

  f.step();  // from rest: gravity, the piece under it, the bounce
  EXPECT_EQ(cat->vsp, -13);
  EXPECT_DOUBLE_EQ(cat->y, stand - 13);

  // Falling at 10.2 from 5 pixels above: it closes the gap, then sinks in by its speed for
  // one frame, and leaves upward at -13 on the next.
  cat->y = stand - 5;
  cat->vsp = 10.2;
  f.step();
  EXPECT_DOUBLE_EQ(cat->y, stand + 10.2);
  EXPECT_DOUBLE_EQ(cat->vsp, 10.2);
  EXPECT_EQ(cat->death, 0);
  f.step();
  EXPECT_EQ(cat->vsp, -13);
  EXPECT_DOUBLE_EQ(cat->y, stand + 10.2 - 13);
}

TEST(PlayerCat, PictureFrameFollowsTheSpeed) {
  struct Case {
    double vsp;
    int frame;
  };
  constexpr int kBefore = 7;  // the frame shown before; at 4 or more it stays
  const Case cases[] = {
      {0.4, 5},  {0.5, 6},   {1.9, 7},   {2, 8},     {3.5, 9},    {4, kBefore}, {10, kBefore},
      {-13, 0},  {-12, 0},   {-11.9, 1}, {-11, 1},   {-10.5, 2},  {-9.5, 3},    {-9, 3},
      {-8.9, 4}, {0, 4},
  };
  CourseFixture f;
  player* cat = f.world().create<player>(270, 100);  // no ledge anywhere
  cat->grav = 0;
  for (const Case& c : cases) {
    cat->vsp = c.vsp;
    cat->y = 100;
    cat->picture_frame = kBefore;
    f.step();
    EXPECT_EQ(cat->picture_frame, c.frame) << "vsp " << c.vsp;
  }
}

TEST(PlayerCat, OnlyALandingAtExactly200StartsTheStarsPhase) {
  for (double score : {199.0, 200.0, 201.0}) {
    CourseFixture f;
    f.g().climb_count = score;
    player* cat = f.cat_on_ledge(270, 270, 800);
    f.step();
    const bool stars = score == 200;
    EXPECT_EQ(cat->climb_100, stars ? 1 : 0) << score;
    EXPECT_EQ(cat->grav, stars ? 0 : 0.3) << score;
    EXPECT_EQ(cat->jumpspeed, stars ? 12 : 13) << score;
    EXPECT_EQ(cat->vsp, stars ? -12 : -13) << score;
    EXPECT_EQ(f.world().exists<scroll_stars>(), stars) << score;
    if (!stars) continue;
    // From the -12 bounce it slows to -6 in 48 frames, then climbs ever faster.
    f.step(48);
    EXPECT_EQ(cat->vsp, -6);
    EXPECT_EQ(cat->increase_speed, 0);
    f.step();
    EXPECT_EQ(cat->increase_speed, 1);
    EXPECT_EQ(cat->vsp, -6);
    f.step();
    EXPECT_DOUBLE_EQ(cat->vsp, -6.00035);
  }
}

TEST(PlayerCat, StrikeSlowsTheGameFlashesAndTakesTheScreenshot) {
  CourseFixture f;
  const std::filesystem::path shot = f.s.game().save.folder() / "screenshot.png";
  std::filesystem::remove(shot);
  // A ledge 10 pixels above a rising cat's head.
  player* cat = f.world().create<player>(270, 500);
  wall* ledge = f.world().create<wall>(270, 0);
  ledge->y = cat->y + cat->mask.t - 10 - ledge->mask.b;
  cat->vsp = -13;
  f.step();
  ASSERT_EQ(cat->death, 1);
  EXPECT_EQ(cat->picture_frame, 10);
  EXPECT_EQ(f.world().frame_rate(), 20);
  EXPECT_EQ(f.world().find_first<mastercontrol>()->blue_alpha, 0);
  EXPECT_EQ(count_score_displays(f.world()), 1);

  // The flash is drawn in the strike frame at 1, then at 0.8, 0.6, 0.4 and 0.2.
  death_flash* flash = f.world().find_first<death_flash>();
  ASSERT_NE(flash, nullptr);
  EXPECT_DOUBLE_EQ(flash->alpha, 0.8);
  f.step(3);
  ASSERT_TRUE(f.world().exists<death_flash>());
  EXPECT_DOUBLE_EQ(flash->alpha, 0.2);
  f.step();
  EXPECT_FALSE(f.world().exists<death_flash>());

  // The frame rate climbs back one step a frame; the screenshot comes 20 frames after the
  // strike.
  f.step(15);
  EXPECT_EQ(f.world().frame_rate(), 20 + 19);
  EXPECT_FALSE(std::filesystem::exists(shot));
  f.step();
  ASSERT_TRUE(std::filesystem::exists(shot));
  RgbaImage strike_shot;
  ASSERT_TRUE(load_png(shot.string(), strike_shot));
  f.step(19);
  EXPECT_EQ(f.world().frame_rate(), 59);
  f.step();  // 40 frames after the strike
  EXPECT_EQ(f.world().frame_rate(), 60);
  f.step();
  EXPECT_EQ(f.world().frame_rate(), 60);

  // It falls through everything out of the room and goes; the game-over screen stays one
  // and no fall-out screenshot replaces the strike's.
  for (int i = 0; i < 600 && f.world().exists<player>(); ++i) f.step();
  EXPECT_FALSE(f.world().exists<player>());
  EXPECT_EQ(count_score_displays(f.world()), 1);
  f.step();
  RgbaImage last_shot;
  ASSERT_TRUE(load_png(shot.string(), last_shot));
  EXPECT_EQ(last_shot.px, strike_shot.px);
}

// Struck in the stars phase, the cat keeps its climb: it rises out of the top of the view
// and is never removed, while the game-over screen stands and the frame rate recovers.
TEST(PlayerCat, AStrikeInTheStarsPhaseRisesOutOfTheTopForGood) {
  CourseFixture f;
  f.g().climb_count = 200;
  player* cat = f.cat_on_ledge(270, 270, 800);
  f.step();
  ASSERT_EQ(cat->climb_100, 1);
  // A ledge 30 pixels above the rising cat's head.
  wall* ledge = f.world().create<wall>(270, 0);
  ledge->y = cat->y + cat->mask.t - 30 - ledge->mask.b;
  for (int i = 0; i < 10 && cat->death == 0; ++i) f.step();
  ASSERT_EQ(cat->death, 1);
  EXPECT_EQ(count_score_displays(f.world()), 1);

  f.step(400);
  ASSERT_TRUE(f.world().exists<player>());
  EXPECT_LT(cat->y + cat->mask.b, f.world().view.top());
  EXPECT_LT(cat->vsp, -6);
  EXPECT_EQ(cat->wait, 0);
  EXPECT_EQ(f.world().frame_rate(), 60);
  EXPECT_EQ(count_score_displays(f.world()), 1);
  f.step(1000);  // the stars scroll is over; the cat is still on its way up
  EXPECT_TRUE(f.world().exists<player>());
  EXPECT_FALSE(f.world().exists<scroll_stars>());
}

// A long stars phase: the climb gets faster for as long as the course goes on, and a fresh
// stars scroll follows each one that ends, so the living cat stays near y 768, in the view.
// The course is only its gap markers, one a row, whose scrolls carry most of the climb.
TEST(PlayerCat, ALongStarsPhaseKeepsTheCatInTheView) {
  CourseFixture f;
  f.s.set_drawing(false);
  f.g().climb_count = 200;
  player* cat = f.cat_on_ledge(270, 270, 800);
  f.step();
  ASSERT_EQ(cat->climb_100, 1);
  f.g().paused = 0;
  // Keeps ten rows of markers above the cat, as the generator keeps rows above the view.
  auto top_up_markers = [&] {
    double top = cat->y, n = 0;
    f.world().for_each<wall_pass>([&](wall_pass& m) { top = std::min(top, m.y), ++n; });
    for (; n < 10; ++n) f.world().create<wall_pass>(270, top -= 224);
  };
  // 30000 frames take the climb from 6 to more than 16 pixels a frame (about score 1700);
  // once the first scroll has settled it, the cat keeps to the lower part of the view.
  constexpr int kSettled = 2000;
  for (int frame = 0; frame < 30000; frame += 10) {
    top_up_markers();
    f.step(10);
    if (frame < kSettled) continue;
    ASSERT_GT(cat->y, 600) << frame;
    ASSERT_LT(cat->y, 800) << frame;
  }
  EXPECT_LT(cat->vsp, -16);
}

TEST(PlayerCat, FallingOutEndsTheRunAndShowsTheStrikePicture) {
  CourseFixture f;
  const std::filesystem::path shot = f.s.game().save.folder() / "screenshot.png";
  std::filesystem::remove(shot);
  player* cat = f.world().create<player>(270, 900);
  const std::string picture = "spr_cat_" + std::to_string(int(cat->char_sprite));
  while (cat->y <= f.world().room_height()) f.step();  // the frame it leaves the room
  f.step(28);
  EXPECT_FALSE(f.world().exists<score_display>());
  f.step();  // its 30th frame below the room
  EXPECT_EQ(count_score_displays(f.world()), 1);
  EXPECT_FALSE(std::filesystem::exists(shot));
  const Canvas last_frame = f.world().frame_image();
  f.step();
  EXPECT_FALSE(f.world().exists<player>());
  ASSERT_TRUE(std::filesystem::exists(shot));

  // The last frame drawn, opaque, with frame 10 of the cat's pictures at natural size,
  // centred, its top three quarters down.
  RgbaImage img;
  ASSERT_TRUE(load_png(shot.string(), img));
  ASSERT_EQ(img.w, last_frame.w());
  ASSERT_EQ(img.h, last_frame.h());
  const Sprite& pic = f.world().sprites.get(picture);
  const int left = int(std::floor(img.w / 2.0 - pic.w / 2.0));
  const int top = int(std::floor(img.h - img.h / 4.0));
  const int frame = pic.frame_index(10);
  int pictured = 0;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      const uint8_t* got = &img.px[size_t(y * img.w + x) * 4];
      ASSERT_EQ(got[3], 255) << x << "," << y;
      const int sx = x - left, sy = y - top;
      const bool in_box = sx >= 0 && sy >= 0 && sx < pic.w && sy < pic.h;
      const uint8_t art_alpha = in_box ? pic.frame_row(frame, sy)[sx * 4 + 3] : 0;
      if (art_alpha != 0 && art_alpha != 255) continue;  // blended edge pixels
      const bool in_picture = art_alpha == 255;
      const uint8_t* want = in_picture ? pic.frame_row(frame, sy) + sx * 4 : last_frame.pixel(x, y);
      ASSERT_EQ(got[0], want[0]) << x << "," << y;
      ASSERT_EQ(got[1], want[1]) << x << "," << y;
      ASSERT_EQ(got[2], want[2]) << x << "," << y;
      pictured += in_picture;
    }
  }
  EXPECT_GT(pictured, 0);
}

TEST(PlayerCat, DraggingALedgeIntoTheCat) {
  struct Case {
    const char* name;
    double vsp;  // the cat's speed before the frame of the drag
    bool dragged;
    int death;
  };
  // The left ledge of a row at y 500 ends 60 pixels left of the cat; the finger takes the
  // row and moves 50 right, the ledge 100, over (or under) the cat. A rising cat's head is
  // 2 pixels below the ledge, a falling cat's feet 3 pixels above it.
  const Case cases[] = {
      {"rising into it", -5, true, 1},
      {"rising beside it", -5, false, 0},
      {"falling onto it", 5, true, 0},
  };
  for (const Case& c : cases) {
    CourseFixture f;
    player* cat = f.cat_on_ledge(270, 270, 900);
    wall* ledge = f.world().create<wall>(0, 500);
    ledge->x = cat->x + cat->mask.l - 60 - ledge->mask.r;
    ledge->drag.piece_x = ledge->x;
    f.push(InputEvent::touch_down, 100, 520);  // starts the run and takes the row
    f.step();
    ASSERT_EQ(ledge->drag.touch_obj, 1) << c.name;
    cat->y = c.vsp < 0 ? ledge->y + ledge->mask.b - cat->mask.t + 2
                       : CourseFixture::standing_y(*ledge, *cat) - 3;
    cat->vsp = c.vsp;
    if (c.dragged) f.push(InputEvent::touch_move, 150, 520);
    f.step();
    EXPECT_EQ(cat->death, c.death) << c.name;
    if (c.vsp > 0) {
      EXPECT_DOUBLE_EQ(cat->y, CourseFixture::standing_y(*ledge, *cat) + cat->vsp) << c.name;
      f.step();
      EXPECT_EQ(cat->vsp, -13) << c.name;
    }
  }
}

// The cat's box has to sit where the cat is drawn: its bottom on the drawn feet of the
// bounce picture (frame 0), so the cat is seen standing on what it bounces on.
TEST(PlayerCat, BoxMatchesTheReferencePicture) {
  CourseFixture f;
  const Sprite& ref = f.world().sprites.get("spr_grey_cat");
  if (ref.placeholder || !ref.has_box) GTEST_SKIP() << "spr_grey_cat has no box yet";
  int lowest = -1;
  for (int y = 0; y < ref.h; ++y) {
    for (int x = 0; x < ref.w; ++x) {
      if (ref.frame_row(0, y)[x * 4 + 3] != 0) lowest = y;
    }
  }
  // The drawn picture's bottom edge is at y + 45; its lowest filled row ends above that.
  const double feet = 45 - 5 * (ref.h - (lowest + 1));
  EXPECT_EQ(cat_mask(ref).b, feet);
}

}  // namespace
}  // namespace mc
