// The cloud, space and rainbow stretches on courses built by hand: one touch moving a row's
// pieces together, the clouds' false mask below the room, the drift of the space pieces,
// the coins they lay, removal below the room, what the cat does on each piece, and where
// each piece is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "course/cat_coin.h"
#include "course/clouds.h"
#include "course/rainbow.h"
#include "course/space.h"
#include "course_fixture.h"
#include "platform/draw.h"
#include "run/scrolls.h"

namespace mc {
namespace {

using testing::CourseFixture;

constexpr double kCatX = 270;
constexpr double kLedgeY = 900;  // the cat's ledge
constexpr double kRowY = 350;    // a row well above the bouncing cat: band 239..461
constexpr double kFar = 2000;    // x of pieces that must meet nothing

struct UpperFixture : CourseFixture {
  UpperFixture() : cat(cat_on_ledge(kCatX, kCatX, kLedgeY)) { g().paused = 0; }

  // The finger goes down at (from_x, y) and moves to to_x on the next frame.
  void drag(double y, double from_x, double to_x) {
    push(InputEvent::touch_down, from_x, y);
    step();
    push(InputEvent::touch_move, to_x, y);
    step();
  }
  void lift(double x, double y) {
    push(InputEvent::touch_up, x, y);
    step();
  }
  // Every coin goes, so that a test lays its own where it wants them.
  void remove_coins() {
    world().for_each_in(group_coin, [](Instance& c) { c.destroy(); });
  }
  void lucky_cat() { s.game().save.dataMap.set("character_select", 51.0); }

  player* cat;
};

using Lay = std::function<Instance*(World&, double, double)>;
template <class T>
Lay lay() {
  return [](World& w, double x, double y) -> Instance* { return w.create<T>(x, y); };
}

// Opaque-ish pixels of a piece drawn on its own: the box around every pixel with some
// alpha, in room pixels (right and bottom exclusive); empty when nothing was drawn.
Box drawn_box(Instance& piece) {
  constexpr int kHalf = 1000;
  Canvas c(2 * kHalf, 2 * kHalf);
  Draw d({&c, piece.x - kHalf, piece.y - kHalf, 1});
  piece.on_draw(d);
  int l = c.w(), t = c.h(), r = 0, b = 0;
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      if (c.pixel(x, y)[3] == 0) continue;
      l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
    }
  if (r == 0) return {};
  return {l - kHalf + piece.x, t - kHalf + piece.y, r - kHalf + piece.x, b - kHalf + piece.y};
}

// The box of a sprite frame's pixels with some alpha, at 5x with its top-left at (0, 0).
Box frame_box(const Sprite& s, int frame) {
  int l = s.w, t = s.h, r = 0, b = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      if (s.frame_row(frame, y)[x * 4 + 3] == 0) continue;
      l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
    }
  return {l * kArtScale, t * kArtScale, r * kArtScale, b * kArtScale};
}

// --- one touch, one row ---

TEST(CloudRow, OneTouchMovesBothCloudsTheirFrontLayersAndTheCoinTogether) {
  struct Case {
    const char* name;
    Lay cloud;
    Kind front;
  };
  const Case cases[] = {{"first kind", lay<cloudwall_1>(), &cloudwall_1_2::kName},
                        {"second kind", lay<cloudwall_2>(), &cloudwall_2_2::kName}};
  for (const Case& c : cases) {
    UpperFixture f;
    const double left_x = kCatX - 430, right_x = kCatX + 430;
    Instance* left = c.cloud(f.world(), left_x, kRowY);
    Instance* right = c.cloud(f.world(), right_x, kRowY);
    f.remove_coins();
    Instance* coin = f.world().create<cat_coin>(kCatX, kRowY - 70);  // in the gap
    std::vector<Instance*> fronts;
    for (const auto& p : f.world().instances()) {
      if (p->alive() && p->kind() == c.front) fronts.push_back(p.get());
    }
    ASSERT_EQ(fronts.size(), 2u) << c.name;
    EXPECT_EQ(fronts[0]->x, left_x) << c.name;  // laid by its cloud, where the cloud is
    EXPECT_EQ(fronts[1]->x, right_x) << c.name;
    EXPECT_EQ(fronts[0]->y, kRowY) << c.name;
    // The cat stands in the cloud: the front layer is drawn over it, the cloud behind it.
    EXPECT_LT(fronts[0]->depth, f.cat->depth) << c.name;
    EXPECT_GT(left->depth, f.cat->depth) << c.name;

    f.drag(kRowY + 100, 100, 130);  // 30 to the right: the row goes 60
    EXPECT_EQ(left->x, left_x + 60) << c.name;
    EXPECT_EQ(right->x, right_x + 60) << c.name;
    EXPECT_EQ(fronts[0]->x, left_x + 60) << c.name;
    EXPECT_EQ(fronts[1]->x, right_x + 60) << c.name;
    EXPECT_EQ(coin->x, kCatX + 60) << c.name;
    f.lift(130, kRowY + 100);
    f.step(3);
    EXPECT_EQ(fronts[1]->x, right_x + 60) << c.name;
  }
}

TEST(RainbowRow, ATouchMovesBothLedgesAndTheGapCoinButWithoutTheCatOnlyTheLeftLedge) {
  for (bool with_cat : {true, false}) {
    UpperFixture f;
    if (!with_cat) f.cat->destroy();
    auto* left = f.world().create<rainbow_left>(kCatX - 500, kRowY);
    auto* right = f.world().create<rainbow>(kCatX + 500, kRowY);
    Instance* coin = f.world().create<cat_coin>(kCatX, kRowY - 70);
    f.drag(kRowY - 100, 100, 130);
    const double others = with_cat ? 60 : 0;
    EXPECT_EQ(left->x, kCatX - 500 + 60) << "cat " << with_cat;
    EXPECT_EQ(right->x, kCatX + 500 + others) << "cat " << with_cat;
    EXPECT_EQ(coin->x, kCatX + others) << "cat " << with_cat;
    f.lift(130, kRowY - 100);
    EXPECT_EQ(f.g().touch, 0);
  }
}

// --- the drift ---

TEST(SpacePieces, EachDriftsLeftAtItsSpeedWhileTheCourseScrollsOneRow) {
  struct Case {
    const char* name;
    Lay piece;
    double speed;  // 0: the rocket's own, chosen on creation
  };
  const Case cases[] = {
      {"slow satellite", lay<wall_satellite_1>(), 1},   {"middle satellite", lay<wall_satellite_2>(), 1.5},
      {"fast satellite", lay<wall_satellite_3>(), 2},   {"slow side satellite", lay<wall_satellite_1_2>(), 1},
      {"fast side satellite", lay<wall_satellite_3_2>(), 2}, {"rocket", lay<wall_rocket>(), 0},
  };
  for (const Case& c : cases) {
    UpperFixture f;
    const double x0 = 1000, y0 = 100;
    Instance* p = c.piece(f.world(), x0, y0);
    const double speed = c.speed != 0 ? c.speed : static_cast<wall_rocket*>(p)->motion_xspeed;
    f.world().create<scroll_120>(0, 0);
    f.step(112);
    // Fast: 224 pixels, the row spacing; slow: half of it.
    EXPECT_EQ(p->x, x0 - 112 * speed) << c.name;
    EXPECT_EQ(p->y, y0 + kRowSpacing) << c.name;
  }
}

// The frame that takes the touch loses that frame's drift (the piece is taken at x + motion
// after the drift), exactly as its space coin does, so the row and its coin stay together.
TEST(SatelliteRow, AFingerDragOf30PutsTheRowAndItsCoin60RightOfTheDrift) {
  UpperFixture f;
  const double x0 = 600, speed = 2;
  f.world().create<wall_satellite_3>(x0, kRowY);
  f.remove_coins();
  Instance* coin = f.world().create<cat_coin_sat_3>(x0 - 20, kRowY - 70);
  std::vector<std::pair<Instance*, double>> row = {{coin, x0 - 20}};
  f.world().for_each_in(group_wall, [&](Instance& p) {
    if (p.y == kRowY) row.push_back({&p, p.x});
  });
  ASSERT_EQ(row.size(), 4u);  // three satellites and the coin

  f.step(5);
  f.drag(kRowY, 100, 130);
  f.lift(130, kRowY);
  f.step(10);
  const int frames = 5 + 2 + 1 + 10;
  for (auto [p, x] : row) EXPECT_EQ(p->x, x - (frames - 1) * speed + 60) << p->object_name();
}

TEST(SpacePieces, TheRightArrowKeyMovesThemWithThePointerWithoutLosingTheDrift) {
  UpperFixture f;
  f.world().find_first<wall>()->destroy();  // the satellite is the first piece the key handles
  auto* sat = f.world().create<wall_satellite_2_2>(1000, kRowY);
  f.step(40);
  const double x40 = sat->x;
  ASSERT_EQ(x40, 1000 - 40 * 1.5);
  f.push(InputEvent::touch_move, 200, 300);  // the pointer, no touch held
  f.world().input.push({InputEvent::key_down, 0, 0, Key::right});
  f.step();
  EXPECT_EQ(sat->x, x40);  // a fresh start: it stands still for the frame that records it
  f.push(InputEvent::touch_move, 230, 300);
  f.step();
  EXPECT_EQ(sat->x, x40 + 30 - 1.5);  // factor 1, and the drift goes on
  f.world().input.push({InputEvent::key_up, 0, 0, Key::right});
  f.step();
  EXPECT_EQ(sat->x, x40 + 30 - 2 * 1.5);
}

// --- coins of the space pieces ---

TEST(Rocket, ItsCoinIsOfItsSpeedAndKeepsItsDistanceWhileNeitherIsDragged) {
  UpperFixture f;
  f.lucky_cat();
  const std::set<double> shifts = {280,  260,  240,  220,  200,  180,  160,  140,  100,  80,  40,  0,
                                   -40,  -80,  -100, -140, -160, -180, -200, -220, -240, -260, -280};
  const std::vector<std::pair<double, Kind>> coin_by_speed = {
      {1, &cat_coin_sat_1::kName}, {1.5, &cat_coin_sat_2::kName}, {2, &cat_coin_sat_3::kName}};
  std::set<double> speeds_seen;
  for (int i = 0; i < 200 && speeds_seen.size() < 3; ++i) {
    const double y = -300.0 * i;  // a row of its own, above the view
    auto* rocket = f.world().create<wall_rocket>(1000, y);
    Instance* coin = f.world().instances().back().get();
    if (coin == rocket) continue;
    speeds_seen.insert(rocket->motion_xspeed);
    const auto want = std::find_if(coin_by_speed.begin(), coin_by_speed.end(),
                                   [&](auto& s) { return s.first == rocket->motion_xspeed; });
    ASSERT_NE(want, coin_by_speed.end()) << rocket->motion_xspeed;
    EXPECT_EQ(coin->kind(), want->second) << rocket->motion_xspeed;
    EXPECT_EQ(coin->y, y - 80);
    const double dx = rocket->x - coin->x;
    EXPECT_EQ(shifts.count(dx), 1u) << dx;
    f.step(60);
    EXPECT_EQ(rocket->x - coin->x, dx) << rocket->motion_xspeed;
  }
  EXPECT_EQ(speeds_seen, (std::set<double>{1, 1.5, 2}));
}

// The coin's band lies 10 higher than the rocket's (it stands 80 above, not 70).
TEST(Rocket, TheLowest10PixelsOfItsBandTakeTheRocketAloneAndThe10AboveItTheCoinAlone) {
  struct Case {
    const char* name;
    double finger_from_row;
    bool rocket_taken, coin_taken;
  };
  const Case cases[] = {{"middle of the band", 0, true, true},
                        {"in the rocket's lowest 10", 105, true, false},
                        {"in the 10 above the rocket's band", -115, false, true}};
  for (const Case& c : cases) {
    UpperFixture f;
    auto* rocket = f.world().create<wall_rocket>(600, kRowY);
    f.remove_coins();
    auto* coin = f.world().create<cat_coin_sat_2>(600, kRowY - 80);
    rocket->motion_xspeed = 1.5;
    f.drag(kRowY + c.finger_from_row, 100, 130);
    // Two frames of drift, one of them lost by whoever took the touch.
    EXPECT_EQ(rocket->x, 600 - (c.rocket_taken ? 1.5 : 3) + (c.rocket_taken ? 60 : 0)) << c.name;
    EXPECT_EQ(coin->x, 600 - (c.coin_taken ? 1.5 : 3) + (c.coin_taken ? 60 : 0)) << c.name;
  }
}

TEST(Satellites, SideSatellitesAndCoinsStandWhereTheirSpeedAllows) {
  struct Case {
    const char* name;
    Lay middle;
    Kind side;
    std::set<double> spacings;
  };
  const std::set<double> wide = {215, 200, 175, 150, 125, 100};
  const std::set<double> fast = {215, 200, 175, 150, 125};
  const Case cases[] = {{"slow", lay<wall_satellite_1>(), &wall_satellite_1_2::kName, wide},
                        {"middle", lay<wall_satellite_2>(), &wall_satellite_2_2::kName, wide},
                        {"fast", lay<wall_satellite_3>(), &wall_satellite_3_2::kName, fast}};
  const std::set<double> coin_shifts = {20, 40, 60, 80, 100, 120, -20, -40, -60, -80, -100, -110};
  for (const Case& c : cases) {
    UpperFixture f;
    f.lucky_cat();
    std::set<double> spacings, shifts;
    for (int i = 0; i < 300; ++i) {
      const double y = -300.0 * i, x = 1000;
      const size_t first = f.world().instances().size();
      c.middle(f.world(), x, y);
      std::vector<Instance*> laid;
      for (size_t k = first; k < f.world().instances().size(); ++k) laid.push_back(f.world().instances()[k].get());
      std::vector<Instance*> sats;
      for (Instance* p : laid) {
        if (p->groups & group_wall) sats.push_back(p);
      }
      // The middle one, then its sides, all on the row.
      ASSERT_EQ(sats.size(), 3u) << c.name;
      for (Instance* p : sats) EXPECT_EQ(p->y, y) << c.name;
      EXPECT_EQ(sats[1]->kind(), c.side) << c.name;
      EXPECT_EQ(sats[2]->kind(), c.side) << c.name;
      EXPECT_EQ(x - sats[1]->x, sats[2]->x - x) << c.name;
      spacings.insert(sats[2]->x - x - 425);
      // With all three coins laid the order tells whose is whose: middle, left side, its
      // coin, right side, its coin, the middle's coin.
      if (laid.size() == 6) {
        for (auto [sat, coin] : {std::pair{laid[1], laid[2]}, {laid[3], laid[4]}, {laid[0], laid[5]}}) {
          EXPECT_EQ(coin->y, y - 70) << c.name;
          shifts.insert(sat->x - coin->x);
        }
      }
      for (Instance* p : laid) p->destroy();
    }
    EXPECT_EQ(spacings, c.spacings) << c.name;
    EXPECT_EQ(shifts, coin_shifts) << c.name;
  }
}

TEST(CloudLedge, OnlyTheFirstKindLaysACoinOnTheGapSide) {
  const std::set<double> right_shifts = {-20, -30, -40, -80, -100, -120, -140, -180, -160};
  const std::set<double> left_shifts = {20, 30, 40, 60, 80, 100, 120, 160, 180, 140};
  UpperFixture f;
  f.lucky_cat();
  std::set<double> left_seen, right_seen;
  int second_kind_coins = 0;
  for (int i = 0; i < 400; ++i) {
    const double y = -300.0 * i;
    for (double x : {kCatX - 430, kCatX + 430}) {
      auto* cloud = f.world().create<cloudwall_1>(x, y);
      f.world().for_each<cat_coin>([&](cat_coin& coin) {
        EXPECT_EQ(coin.y, y - 70);
        // Right of the middle: x - 370 - d; left of it: x + 370 - d.
        if (x > kCatX) right_seen.insert(cloud->x - 370 - coin.x);
        else left_seen.insert(cloud->x + 370 - coin.x);
        coin.destroy();
      });
      f.world().create<cloudwall_2>(x, y);
      f.world().for_each<cat_coin>([&](cat_coin& coin) {
        ++second_kind_coins;
        coin.destroy();
      });
    }
  }
  EXPECT_EQ(right_seen, right_shifts);
  EXPECT_EQ(left_seen, left_shifts);
  EXPECT_EQ(second_kind_coins, 0);
}

// --- below the room ---

TEST(CloudLedge, BelowTheRoomItHitsNothingButIsStillDrawn) {
  UpperFixture f;
  const double bottom = f.world().room_height();
  auto* cloud = f.world().create<cloudwall_2>(kFar, bottom - 10);
  f.step();
  EXPECT_EQ(f.world().overlap_in(*f.cat, cloud->x, cloud->y, group_wall), cloud);
  cloud->y = bottom + 1;
  f.step();
  EXPECT_EQ(f.world().overlap_in(*f.cat, cloud->x, cloud->y, group_wall), nullptr);
  EXPECT_EQ(f.world().overlap_in(*f.cat, cloud->x, cloud->y - 40, group_wall), nullptr);
  cloud->y = bottom + kCloudRemoveBelow;
  f.step();
  ASSERT_TRUE(f.alive_by_id(cloud->id()));
  const Box drawn = drawn_box(*cloud);
  EXPECT_LT(drawn.l, drawn.r);  // still drawn
}

TEST(UpperPieces, EachGoesAtItsOwnDistanceBelowTheRoom) {
  struct Case {
    const char* name;
    Lay piece;
    double margin;        // goes once y is more than this below the room's bottom edge
    bool goes_without_cat;
  };
  const Case cases[] = {
      {"cloudwall_1", lay<cloudwall_1>(), 190, false},
      {"cloudwall_2", lay<cloudwall_2>(), 190, false},
      {"cloudwall_1_2", lay<cloudwall_1_2>(), 50, false},
      {"cloudwall_2_2", lay<cloudwall_2_2>(), 50, false},
      {"bckcloud_1", lay<bckcloud_1>(), 500, true},
      {"wall_satellite_1", lay<wall_satellite_1>(), 0, true},
      {"wall_satellite_3_2", lay<wall_satellite_3_2>(), 0, true},
      {"wall_rocket", lay<wall_rocket>(), 0, true},
      {"rainbow_left", lay<rainbow_left>(), 0, true},
      {"rainbow", lay<rainbow>(), 0, true},
  };
  for (const Case& c : cases) {
    for (bool with_cat : {true, false}) {
      UpperFixture f;
      if (!with_cat) f.cat->destroy();
      const double bottom = f.world().room_height();
      const int64_t kept = c.piece(f.world(), kFar, bottom + c.margin)->id();
      const int64_t due = c.piece(f.world(), -kFar, bottom + c.margin + 0.5)->id();
      f.step();
      EXPECT_TRUE(f.alive_by_id(kept)) << c.name << " cat " << with_cat;
      EXPECT_EQ(f.alive_by_id(due), !with_cat && !c.goes_without_cat) << c.name << " cat " << with_cat;
    }
  }
}

// --- the cat on the pieces ---

TEST(UpperPieces, TheCatLandsOnEachSolidPieceAndDiesRisingIntoIt) {
  struct Case {
    const char* name;
    Lay piece;
  };
  const Case cases[] = {
      {"cloudwall_1", lay<cloudwall_1>()},         {"cloudwall_2", lay<cloudwall_2>()},
      {"wall_satellite_2", lay<wall_satellite_2>()}, {"wall_satellite_1_2", lay<wall_satellite_1_2>()},
      {"wall_rocket", lay<wall_rocket>()},         {"rainbow_left", lay<rainbow_left>()},
      {"rainbow", lay<rainbow>()},
  };
  for (const Case& c : cases) {
    for (bool rising : {false, true}) {
      UpperFixture f;
      f.world().find_first<wall>()->destroy();
      Instance* p = c.piece(f.world(), kCatX, kRowY);
      f.remove_coins();
      ASSERT_TRUE(p->has_mask) << c.name;
      const Box b = p->box();
      f.cat->x = (b.l + b.r) / 2;
      f.cat->y = rising ? b.b - f.cat->mask.t + 2 : b.t - f.cat->mask.b - 2;
      f.cat->vsp = rising ? -6 : 6;
      f.step(2);
      if (rising) {
        EXPECT_EQ(f.cat->death, 1) << c.name;
      } else {
        EXPECT_EQ(f.cat->death, 0) << c.name;
        EXPECT_LT(f.cat->vsp, 0) << c.name << ": bounced";
      }
    }
  }
}

// --- drawing ---

// Each piece's picture lands where the game places it, whatever the picture's origin.
TEST(UpperPieces, EachIsDrawnAtItsPlace) {
  struct Layer {
    std::string_view picture;
    int frame;
  };
  struct Case {
    const char* name;
    Lay piece;
    std::vector<Layer> layers;
    // The picture's left and top edges from the piece's position, for its size at 5x.
    std::function<std::pair<double, double>(double w, double h)> edges;
  };
  const auto centred = [](double dx, double dy) {
    return [=](double w, double h) { return std::pair{-w / 2 + dx, -h + dy}; };
  };
  const Case cases[] = {
      {"cloudwall_1", lay<cloudwall_1>(), {{"spr_fcloud_1", 0}}, centred(-10, 30)},
      {"cloudwall_1_2", lay<cloudwall_1_2>(), {{"spr_fcloud_1", 1}}, centred(0, 30)},
      {"cloudwall_2", lay<cloudwall_2>(), {{"spr_fcloud_2", 0}}, centred(0, 20)},
      {"cloudwall_2_2", lay<cloudwall_2_2>(), {{"spr_fcloud_2", 1}}, centred(0, 15)},
      {"bckcloud_1", lay<bckcloud_1>(), {{"spr_bckcloud_1", 0}}, centred(0, -5)},
      {"wall_satellite_3", lay<wall_satellite_3>(), {{"spr_satellite_1", 0}},
       [](double w, double) { return std::pair{-w, -40.0}; }},
      {"wall_satellite_1_2", lay<wall_satellite_1_2>(), {{"spr_satellite_1", 0}},
       [](double w, double) { return std::pair{-w, -40.0}; }},
      {"wall_rocket", lay<wall_rocket>(), {{"spr_rocket", 0}},
       [](double w, double) { return std::pair{-w / 2 + 30, -60.0}; }},
      {"rainbow_left", lay<rainbow_left>(), {{"spr_rainbow_base_left", 0}, {"spr_rainbow_left", 0}},
       [](double, double) { return std::pair{-400.0, -15.0}; }},
      {"rainbow", lay<rainbow>(), {{"spr_rainbow_base_right", 0}, {"spr_rainbow_right", 0}},
       [](double, double) { return std::pair{-400.0, -15.0}; }},
  };
  for (const Case& c : cases) {
    UpperFixture f;
    Instance* p = c.piece(f.world(), 500, 400);
    Box want{1e9, 1e9, -1e9, -1e9};
    for (const Layer& l : c.layers) {
      const Sprite& s = f.world().sprites.get(l.picture);
      ASSERT_FALSE(s.placeholder) << l.picture;
      const auto [left, top] = c.edges(s.w * kArtScale, s.h * kArtScale);
      const Box fb = frame_box(s, l.frame);
      want = {std::min(want.l, p->x + left + fb.l), std::min(want.t, p->y + top + fb.t),
              std::max(want.r, p->x + left + fb.r), std::max(want.b, p->y + top + fb.b)};
    }
    const Box got = drawn_box(*p);
    EXPECT_EQ(got.l, want.l) << c.name;
    EXPECT_EQ(got.t, want.t) << c.name;
    EXPECT_EQ(got.r, want.r) << c.name;
    EXPECT_EQ(got.b, want.b) << c.name;
  }
}

}  // namespace
}  // namespace mc
