// The coins: pickup into the balance and the map, dragging with the row's touch, the
// space coins' drift, the tree coin's place beside the tree, removal below the room and
// the pop, through the headless session on courses built by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "course/cat_coin.h"
#include "course/tree.h"
#include "save/save_defaults.h"
#include "course_fixture.h"

namespace mc {
namespace {

using testing::CourseFixture;

constexpr double kCatX = 270;
constexpr double kLedgeY = 900;  // the cat's ledge; its band is 789..1011
constexpr double kRowY = 676;    // a row one spacing above it

struct CoinKind {
  const char* name;
  double drift;  // pixels a frame to the left
  std::function<Instance*(World&, double, double)> lay;
};
template <class T>
CoinKind kind(const char* name, double drift) {
  return {name, drift, [](World& w, double x, double y) -> Instance* { return w.create<T>(x, y); }};
}
const std::array<CoinKind, 5> kKinds = {
    kind<cat_coin>("cat_coin", 0),           kind<cat_coin_tree>("cat_coin_tree", 0),
    kind<cat_coin_sat_1>("cat_coin_sat_1", 1), kind<cat_coin_sat_2>("cat_coin_sat_2", 1.5),
    kind<cat_coin_sat_3>("cat_coin_sat_3", 2)};

// Whether the instance with this id is still in the room (a destroyed one is freed).
bool present(const World& w, int64_t id) {
  for (const auto& p : w.instances()) {
    if (p->id() == id && p->alive()) return true;
  }
  return false;
}

struct CoinFixture : CourseFixture {
  CoinFixture() : cat(cat_on_ledge(kCatX, kCatX, kLedgeY)), m(world().find_first<mastercontrol>()) {
    g().paused = 0;  // the run is on
  }
  player* cat;
  mastercontrol* m;
};

TEST(Coins, EveryKindPickedUpAddsOneToTheBalanceAndTheMapAndShowsTheCount) {
  CoinFixture f;
  ASSERT_NE(f.m, nullptr);
  const double start = f.m->coins_value;
  for (size_t i = 0; i < kKinds.size(); ++i) {
    // The count has faded out.
    f.m->coins_alpha = 0;
    f.m->wait = -30;
    Instance* coin = kKinds[i].lay(f.world(), kCatX, f.cat->y);
    const double coin_y = coin->y;
    const int64_t id = coin->id();
    f.step();
    EXPECT_FALSE(present(f.world(), id)) << kKinds[i].name;
    EXPECT_EQ(f.m->coins_value, start + double(i) + 1) << kKinds[i].name;
    EXPECT_EQ(f.s.game().save.dataMap.number(kKeyCatCoins), f.m->coins_value) << kKinds[i].name;
    EXPECT_EQ(f.m->coins_alpha, 1) << kKinds[i].name;
    EXPECT_EQ(f.m->wait, 60) << kKinds[i].name;
    EXPECT_TRUE(f.world().audio.is_playing(kSndCoin)) << kKinds[i].name;
    const coin_pop* pop = f.world().find_first<coin_pop>();
    ASSERT_NE(pop, nullptr) << kKinds[i].name;
    EXPECT_EQ(pop->x, kCatX - kKinds[i].drift);  // where the coin stood when it went
    EXPECT_EQ(pop->y, coin_y);
    f.world().for_each<coin_pop>([](coin_pop& p) { p.destroy(); });
  }
  // The count stays at full strength for 61 frames after the last pickup, then fades.
  f.step(61);
  EXPECT_EQ(f.m->coins_alpha, 1);
  f.step();
  EXPECT_LT(f.m->coins_alpha, 1);
}

TEST(Coins, AnOrdinaryCoinTakesTheSameTouchAsTheRowItLiesOn) {
  struct Case {
    const char* name;
    double finger_from_row;  // the touch's y relative to the row's height
    bool ad_pending;         // the run is held paused for an interstitial
    bool cat;                // the cat is still there
    bool coin_taken, row_taken;
  };
  const Case cases[] = {
      {"middle of the band", 0, false, true, true, true},
      {"110 above", -110, false, true, true, true},
      {"110 below", 110, false, true, true, true},
      {"111 above: outside", -111, false, true, false, false},
      {"111 below: outside", 111, false, true, false, false},
      // A release frees the touch held for the ad; the next touch cannot start the run, and
      // the coin, which does not wait for the run, moves without its ledges.
      {"paused for an interstitial", 0, true, true, true, false},
      {"the cat is gone", 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    CoinFixture f;
    if (c.ad_pending) {
      f.m->ad_pause = 1;
      f.g().paused = 1;
    }
    if (!c.cat) f.cat->destroy();
    wall* left = f.world().create<wall>(kCatX - 500, kRowY);
    wall* right = f.world().create<wall>(kCatX + 500, kRowY);
    Instance* coin = f.world().create<cat_coin>(kCatX + 60, kRowY - 70);  // in the gap
    const double y = kRowY + c.finger_from_row;
    f.push(InputEvent::touch_down, 100, y);
    f.step();
    f.push(InputEvent::touch_move, 130, y);  // 30 to the right: the row goes 60
    f.step();
    const double coin_moved = c.coin_taken ? 60 : 0, row_moved = c.row_taken ? 60 : 0;
    EXPECT_EQ(left->x, kCatX - 500 + row_moved) << c.name;
    EXPECT_EQ(right->x, kCatX + 500 + row_moved) << c.name;
    EXPECT_EQ(coin->x, kCatX + 60 + coin_moved) << c.name;
    EXPECT_EQ(f.g().paused, c.ad_pending ? 1 : 0) << c.name;
    // Let go, it stays where it was left.
    f.push(InputEvent::touch_up, 130, y);
    f.step(3);
    EXPECT_EQ(coin->x, kCatX + 60 + coin_moved) << c.name;
  }
}

TEST(Coins, SpaceCoinsDriftLeftWhetherDraggedOrNotAndOnlyTheSlowOneNeedsTheCat) {
  struct Case {
    CoinKind kind;
    bool dragged_without_cat;
  };
  const Case cases[] = {{kKinds[2], false}, {kKinds[3], true}, {kKinds[4], true}};
  for (const Case& c : cases) {
    const double speed = c.kind.drift;
    CoinFixture f;
    const double x0 = 400, y = 300;  // well away from the cat
    Instance* coin = c.kind.lay(f.world(), x0, y);
    f.step(10);
    EXPECT_EQ(coin->x, x0 - 10 * speed) << c.kind.name;

    // Dragged 40 to the right, drifting all the while, except in the frame that takes the
    // touch: it is taken at x + motion after that frame's drift, so it stands still once.
    f.push(InputEvent::touch_down, 100, y + 50);
    f.step();
    EXPECT_EQ(coin->x, x0 - 10 * speed) << c.kind.name;
    f.push(InputEvent::touch_move, 120, y + 50);
    f.step();
    EXPECT_EQ(coin->x, x0 + 40 - 11 * speed) << c.kind.name;
    f.push(InputEvent::touch_up, 120, y + 50);
    f.step();
    EXPECT_EQ(coin->x, x0 + 40 - 12 * speed) << c.kind.name;

    // The cat is gone.
    f.cat->destroy();
    f.push(InputEvent::touch_down, 100, y + 50);
    f.step();
    f.push(InputEvent::touch_move, 120, y + 50);
    f.step();
    const double dragged = c.dragged_without_cat ? 40 : 0;
    const int still = c.dragged_without_cat ? 2 : 1;  // frames that took the touch
    EXPECT_EQ(coin->x, x0 + 40 + dragged - (15 - still) * speed) << c.kind.name;
  }
}

TEST(Coins, ATreeCoinHoldsItsPlaceBesideTheTreeOrItsOwnXWithoutOne) {
  CoinFixture f;
  auto* coin = f.world().create<cat_coin_tree>(100, 400);
  const std::set<double> distances = {20, 60, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320};
  EXPECT_EQ(distances.count(std::abs(coin->self_x)), 1u) << coin->self_x;
  f.step(3);
  EXPECT_EQ(coin->x, 100);  // no tree yet

  // Its band ends 111 above its base, at 389: a touch at 450 is not the tree's.
  f.world().create<tree>(300, 500);
  f.step();
  EXPECT_EQ(coin->x, 300 - coin->self_x);
  // The tree is dragged 100 to the right: the coin follows in the same frame.
  f.push(InputEvent::touch_down, 100, 300);
  f.step();
  f.push(InputEvent::touch_move, 150, 300);
  f.step();
  EXPECT_EQ(coin->x, 400 - coin->self_x);
  f.push(InputEvent::touch_up, 150, 300);
  f.step();
  // A touch in the band a coin of its row would have does not move it.
  f.push(InputEvent::touch_down, 100, 450);
  f.step();
  f.push(InputEvent::touch_move, 150, 450);
  f.step();
  EXPECT_EQ(coin->x, 400 - coin->self_x);
}

TEST(Coins, EveryKindGoesMoreThan55BelowTheRoomAndLeavesAPopThatPlaysOnce) {
  for (const CoinKind& k : kKinds) {
    CoinFixture f;
    const double bottom = f.world().room_height();
    const int64_t kept = k.lay(f.world(), 60, bottom + 55)->id();
    const int64_t gone = k.lay(f.world(), 480, bottom + 55.5)->id();
    f.step();
    EXPECT_TRUE(present(f.world(), kept)) << k.name;
    EXPECT_FALSE(present(f.world(), gone)) << k.name;
    coin_pop* pop = f.world().find_first<coin_pop>();
    ASSERT_NE(pop, nullptr) << k.name;
    EXPECT_EQ(pop->x, 480 - k.drift) << k.name;
    EXPECT_EQ(pop->y, bottom + 55.5) << k.name;  // outside the view
  }
  // The pop shows each of its pictures for one frame, then goes.
  CoinFixture f;
  const int frames = f.world().sprites.get(kSprCoinPop).frames;
  coin_pop* pop = f.world().create<coin_pop>(100, 100);
  const int64_t id = pop->id();
  f.step(frames - 1);
  ASSERT_TRUE(present(f.world(), id));
  EXPECT_EQ(pop->image, frames - 1);
  f.step();
  EXPECT_FALSE(present(f.world(), id));
}

}  // namespace
}  // namespace mc
