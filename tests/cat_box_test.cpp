// The cat box: payment, the draw under its pity rules (on the saves, many openings), and the
// screen through the headless session over a game-over screen: the buy and again buttons,
// back while the cat is out, the hand-back to the game-over screen, Play and share.
#include <gtest/gtest.h>

#include <string>

#include "ui/curtains.h"
#include "economy/cat_box.h"
#include "economy/cat_box_draw.h"
#include "economy/cat_box_reveal.h"
#include "play_room.h"
#include "platform/random.h"
#include "results/achievements.h"
#include "results/game_over_buttons.h"
#include "results/score_display.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"

namespace mc {
namespace {

// View positions of the screen's buttons on the 540 x 960 view.
constexpr double kBuyX = 270, kBuyY = 900;  // the big buy button, later Play
constexpr double kAgainX = 440, kAgainY = 900;
constexpr double kShareX = 50, kShareY = 900;

const std::string kLucky = product_key(kLuckyProduct);

// Owns exactly `n` cats: the two every save owns, then the cats the box can give in roster
// order, and the lucky cat only as the 62nd. `missing` is left out in favour of the next one.
void own_cats(ValueMap& purchases, int n, int missing = 0) {
  for (const CatRow& row : kCats) purchases.set(cat_product_id(row), row.owned_at_start ? 1.0 : 0.0);
  int owned = owned_cat_count(purchases);
  for (const CatRow& row : kCats) {
    if (owned >= n) break;
    if (!row.box_draw || row.owned_at_start || row.product == missing) continue;
    purchases.set(cat_product_id(row), 1.0);
    ++owned;
  }
  if (owned < n) purchases.set(kLucky, 1.0);
}

// --- the draw, on the saves ---

struct Opening {
  BoxPrize prize;
  int owned_before = 0, owned_after = 0;
  double counter_before = 0, counter_after = 0;
};
// One paid box, with the count of owned cats taken before it as the screen holds it.
Opening open_one(Random& r, SaveStore& save) {
  Opening o;
  o.owned_before = owned_cat_count(save.purchaseMap);
  o.counter_before = save.dataMap.number(kKeyUnlockcatCount);
  o.prize = draw_box_cat(r, save, o.owned_before);
  o.owned_after = owned_cat_count(save.purchaseMap);
  o.counter_after = save.dataMap.number(kKeyUnlockcatCount);
  return o;
}
bool pity_paid(const Opening& o) {
  return o.prize.unlocked && o.counter_before >= kPityCounterPays && o.counter_after == 0;
}

// With 25 to 60 cats owned: a duplicate is "try again" and counts, until the count stands at
// 4; then the duplicate becomes a new cat and the count starts over. A new cat at the first
// draw leaves the count alone.
void expect_every_fifth_rule(const Opening& o) {
  ASSERT_GE(o.owned_before, kAlwaysNewBelow);
  ASSERT_LE(o.owned_before, kEveryFifthUpTo);
  if (!o.prize.unlocked) {
    EXPECT_LT(o.counter_before, kPityCounterPays);
    EXPECT_EQ(o.counter_after, o.counter_before + 1);
    EXPECT_EQ(o.owned_after, o.owned_before);
  } else {
    EXPECT_EQ(o.owned_after, o.owned_before + 1);
    EXPECT_TRUE(o.counter_after == o.counter_before || pity_paid(o)) << o.counter_before << " " << o.counter_after;
  }
}

struct Saves {
  Saves() : save(dir.path()) { save.load_or_create(0); }
  testing::TempDir dir;
  SaveStore save;
};

TEST(CatBoxDraw, BelowTwentyFiveOwnedEveryBoxBringsANewCat) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Saves s;
    Random r(seed);
    while (owned_cat_count(s.save.purchaseMap) < kAlwaysNewBelow) {
      const Opening o = open_one(r, s.save);
      ASSERT_TRUE(o.prize.unlocked) << "seed " << seed << " owned " << o.owned_before;
      EXPECT_EQ(o.owned_after, o.owned_before + 1);
      EXPECT_EQ(s.save.purchaseMap.number(o.prize.product), 1);
      EXPECT_NE(o.prize.product, kLucky);
      EXPECT_EQ(o.counter_after, 0);  // the counter belongs to the next rule
    }
    // The rule follows the count each opening sees: at 25 a duplicate no longer pays.
    EXPECT_EQ(owned_cat_count(s.save.purchaseMap), kAlwaysNewBelow);
  }
}

TEST(CatBoxDraw, FromTwentyFiveToSixtyEveryFifthDuplicatePays) {
  Saves s;
  own_cats(s.save.purchaseMap, 40);
  Random r(3);
  int paid = 0;
  while (owned_cat_count(s.save.purchaseMap) <= kEveryFifthUpTo) {
    const Opening o = open_one(r, s.save);
    expect_every_fifth_rule(o);
    if (pity_paid(o)) ++paid;
  }
  EXPECT_GE(paid, 3);  // 21 cats were missing: duplicates grow common as they come
}

TEST(CatBoxDraw, ThePityCountOutlivesARestart) {
  testing::TempDir dir;
  double counted = 0;
  {
    HeadlessSession first(testing::test_config(dir.path()), {});
    SaveStore& save = first.game().save;
    own_cats(save.purchaseMap, 58);
    save.save_purchaseMap();
    Random r(5);
    while (save.dataMap.number(kKeyUnlockcatCount) < 2) expect_every_fifth_rule(open_one(r, save));
    counted = save.dataMap.number(kKeyUnlockcatCount);
  }
  HeadlessSession second(testing::test_config(dir.path()), {});
  SaveStore& save = second.game().save;
  ASSERT_EQ(save.dataMap.number(kKeyUnlockcatCount), counted);
  // The duplicates counted before the restart still count: fewer than five more are needed.
  Random r(11);
  int duplicates = 0;
  for (;;) {
    const Opening o = open_one(r, save);
    expect_every_fifth_rule(o);
    if (pity_paid(o)) break;
    if (!o.prize.unlocked) ++duplicates;
    ASSERT_LT(duplicates, 10);
  }
  EXPECT_EQ(duplicates, kPityCounterPays - counted);
}

TEST(CatBoxDraw, WithSixtyOneOrMoreADuplicateIsTheLuckyCatOneTimeInTwenty) {
  constexpr int kOpenings = 4000;
  constexpr int kExpected = kOpenings / kLuckyChance;  // 200, give or take 14 (one deviation)
  constexpr int kTolerance = 50;
  for (int owned : {61, 62}) {
    Saves s;
    own_cats(s.save.purchaseMap, owned);
    Random r{uint64_t(owned)};
    int lucky = 0;
    for (int i = 0; i < kOpenings; ++i) {
      const BoxPrize p = draw_box_cat(r, s.save, owned);
      if (p.unlocked) {
        ASSERT_EQ(p.product, kLucky) << owned;
        ++lucky;
      } else {
        ASSERT_NE(p.product, kLucky);
      }
    }
    EXPECT_NEAR(lucky, kExpected, kTolerance) << owned;
    EXPECT_EQ(s.save.purchaseMap.number(kLucky), 1);
    EXPECT_EQ(owned_cat_count(s.save.purchaseMap), 62);  // the lucky cat was the only one missing
    EXPECT_EQ(s.save.dataMap.number(kKeyUnlockcatCount), 0);
  }
}

TEST(CatBoxDraw, ASaveThatLostItsFirstCatDoesNotHangTheRedraw) {
  Saves s;
  own_cats(s.save.purchaseMap, 62);
  s.save.purchaseMap.set(product_key(kFirstProduct), 0.0);
  s.save.purchaseMap.set(kLucky, 0.0);  // 60 owned, yet every cat the box gives is owned
  s.save.dataMap.set(kKeyUnlockcatCount, double(kPityCounterPays));
  Random r(1);
  for (int owned : {10, 60}) EXPECT_FALSE(draw_box_cat(r, s.save, owned).unlocked) << owned;
}

// --- the screen ---

// A game-over screen standing with this balance, and the cat box opened over it with `owned`
// cats owned (and `missing` not among them).
struct CatBox : testing::PlayRoom {
  explicit CatBox(double coins, int owned = 2, int missing = 0, double pity_count = 0) {
    cat->destroy();  // only the test ends the run
    SaveStore& save = s.game().save;
    own_cats(save.purchaseMap, owned, missing);
    save.dataMap.set(kKeyUnlockcatCount, pity_count);
    world().find_first<mastercontrol>()->coins_value = coins;
    over = world().create<score_display>(0, 0);
    step(40);  // the game-over screen has booked the coins and slid in
    testing::open_on_game_over<unlockcat>(world());
    box = world().find_first<unlockcat>();
  }
  void back_key() {
    push(InputEvent::key_down, 0, 0);  // backspace: the back key
    step();
    push(InputEvent::key_up, 0, 0);
  }
  // Runs until the screen is in `p` (at most 300 frames).
  void run_until(CatBoxPhase p) {
    for (int i = 0; i < 300 && box->phase() != p; ++i) step();
    ASSERT_EQ(box->phase(), p);
  }
  double coins() { return world().find_first<mastercontrol>()->coins_value; }
  double saved(std::string_view key) {
    SaveStore fresh(t.dir.path());
    fresh.load_or_create(0);
    return fresh.dataMap.number(key);
  }
  score_display* over = nullptr;
  unlockcat* box = nullptr;
};

TEST(CatBoxScreen, OpensOverTheGameOverScreen) {
  CatBox c(150);
  ASSERT_NE(c.box, nullptr);
  EXPECT_FALSE(c.over->active());
  EXPECT_EQ(c.box->phase(), CatBoxPhase::waiting);
  EXPECT_EQ(c.box->total_cats, 2);
  EXPECT_TRUE(c.world().exists<unlockcat_box>());
}

TEST(CatBoxScreen, TheGameOverScreensBannerOpensIt) {
  testing::PlayRoom room;
  room.cat->destroy();
  room.world().find_first<mastercontrol>()->coins_value = 150;
  score_display& over = *room.world().create<score_display>(0, 0);
  room.step(40);
  ASSERT_EQ(over.draw_winprize_banner, 1);
  const View& v = room.world().view;
  const Sprite& b = room.world().sprites.get("spr_button_winprize");
  const HitRect a = banner_button_area(v, b.w, b.h, over.winprize_banner_y, over.banner_ydisplace, over.displace);
  const double x = (a.l + a.r) / 2 - v.left(), y = (a.t + a.b) / 2 - v.top();
  room.push(InputEvent::touch_down, x, y);
  room.step();
  room.push(InputEvent::touch_up, x, y);
  room.step();
  EXPECT_TRUE(room.world().exists<unlockcat>());
  EXPECT_FALSE(over.active());
}

TEST(CatBoxScreen, TheBuyButtonTakesAHundredCoins) {
  struct Case {
    double coins;
    bool opens;
    double left;
    int again_look_at_start, again_look_after;  // 0 enabled, 4 disabled
  };
  const Case cases[] = {
      {99, false, 99, 4, 4},
      {100, true, 0, 4, 4},
      {199, true, 99, 4, 4},
      {200, true, 100, 0, 0},
  };
  for (const Case& k : cases) {
    CatBox c(k.coins);
    EXPECT_EQ(c.box->coin100small_index, k.again_look_at_start) << k.coins;
    c.tap(kBuyX, kBuyY);
    EXPECT_EQ(c.box->clicked, k.opens ? 1 : 0) << k.coins;
    EXPECT_EQ(c.box->phase(), k.opens ? CatBoxPhase::opening : CatBoxPhase::waiting) << k.coins;
    EXPECT_EQ(c.coins(), k.left) << k.coins;
    EXPECT_EQ(c.saved(kKeyCatCoins), k.left) << k.coins;
    if (!k.opens) continue;
    EXPECT_TRUE(c.box->unlockedortryagain == "unlocked");  // few cats owned: always new
    c.run_until(CatBoxPhase::result);
    EXPECT_EQ(c.box->coin100small_index, k.again_look_after) << k.coins;
    // A disabled again button does nothing.
    const std::string shown = c.box->selected_cat;
    c.tap(kAgainX, kAgainY);
    EXPECT_EQ(c.box->phase(), k.again_look_after == 4 ? CatBoxPhase::result : CatBoxPhase::opening) << k.coins;
    EXPECT_EQ(c.coins(), k.again_look_after == 4 ? k.left : k.left - 100) << k.coins;
    if (k.again_look_after == 4) {
      EXPECT_EQ(c.box->selected_cat, shown);
    }
  }
}

TEST(CatBoxScreen, TheCatLeapsOutAndLandsInTheMiddle) {
  CatBox c(100);
  c.tap(kBuyX, kBuyY);
  c.run_until(CatBoxPhase::reveal);
  const long long out = c.s.frame();
  const unlockcat_figure* cat = c.world().find_first<unlockcat_figure>();
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->sprite, c.box->selected_catsprite);
  c.run_until(CatBoxPhase::result);
  EXPECT_NEAR(double(c.s.frame() - out), 80, 3);
  const View& v = c.world().view;
  EXPECT_EQ(cat->y, v.top() + v.h / 2);
  EXPECT_EQ(cat->image_index, 9);
  EXPECT_GT(c.world().find_first<unlockcat_box>()->y_movement, v.h);  // the box has fallen away
}

TEST(CatBoxScreen, BackIsIgnoredWhileTheBoxOpensOrTheCatIsInTheAir) {
  CatBox c(100);
  c.tap(kBuyX, kBuyY);
  for (CatBoxPhase p : {CatBoxPhase::opening, CatBoxPhase::reveal}) {
    c.run_until(p);
    c.back_key();
    c.step();
    EXPECT_TRUE(c.box->alive());
    EXPECT_TRUE(c.world().exists<unlockcat_box>());
    EXPECT_FALSE(c.over->active());
  }
  c.run_until(CatBoxPhase::result);
  c.back_key();
  EXPECT_FALSE(c.world().exists<unlockcat_box>());
  EXPECT_FALSE(c.world().exists<unlockcat_figure>());
}

TEST(CatBoxScreen, LeavingHandsTheBalanceBackToTheGameOverScreen) {
  struct Case {
    const char* what;
    double coins;
    bool buy;
    int frames_until_gone;  // after the back key's frame
    int banner_drawn;
  };
  const Case cases[] = {
      {"nothing bought", 100, false, 0, 1},
      {"a box left 100", 200, true, 0, 1},
      {"a box left 0: one frame later", 100, true, 1, 0},
  };
  for (const Case& k : cases) {
    CatBox c(k.coins);
    if (k.buy) {
      c.tap(kBuyX, kBuyY);
      c.run_until(CatBoxPhase::result);
    }
    c.back_key();
    if (k.frames_until_gone == 1) {
      EXPECT_TRUE(c.box->alive()) << k.what;
      EXPECT_EQ(c.box->phase(), CatBoxPhase::closing) << k.what;
      EXPECT_EQ(c.over->draw_winprize_banner, 1) << k.what;
      c.step();
    }
    EXPECT_FALSE(c.world().exists<unlockcat>()) << k.what;
    EXPECT_TRUE(c.over->active()) << k.what;
    EXPECT_EQ(c.over->draw_winprize_banner, k.banner_drawn) << k.what;
    EXPECT_EQ(c.over->unlockcat_return, 1 - k.banner_drawn) << k.what;
    // The game-over screen stays on: nothing switches it off again.
    c.step(3);
    EXPECT_TRUE(c.over->active()) << k.what;
  }
}

TEST(CatBoxScreen, PlayChoosesTheShownCatWonOrNot) {
  struct Case {
    const char* what;
    int owned, missing;
    double pity_count;
  };
  const Case cases[] = {
      // 60 owned, the two-line cat the only one missing, the pity count full: it comes out.
      {"the two-line cat", 60, 45, kPityCounterPays},
      // Every cat owned: the lucky cat, or a cat shown with "try again".
      {"every cat owned", 62, 0, 0},
  };
  for (const Case& k : cases) {
    CatBox c(100, k.owned, k.missing, k.pity_count);
    c.tap(kBuyX, kBuyY);
    c.run_until(CatBoxPhase::result);
    if (k.missing != 0) {
      EXPECT_EQ(c.box->selected_cat, product_key(k.missing));
      EXPECT_EQ(c.box->unlockedortryagain, "unlocked");
      EXPECT_EQ(c.box->yscale, kTwoLineNameLift);
      EXPECT_EQ(c.box->unlock_name, c.s.game().cat_names.of(cat_row(k.missing)));
      EXPECT_EQ(c.box->total_cats, 61);
    } else {
      EXPECT_EQ(c.box->yscale, 0);
    }
    c.tap(kShareX, kShareY);
    bool shared = false;
    for (const std::string& l : c.world().log.take()) shared |= l.find("share: image screenshotcat.png") != std::string::npos;
    EXPECT_TRUE(shared) << k.what;
    EXPECT_EQ(c.box->phase(), CatBoxPhase::result);
    const int shown = c.box->selected_catsprite;
    c.tap(kBuyX, kBuyY);  // Play
    EXPECT_EQ(c.saved("character_select"), shown) << k.what;
    EXPECT_TRUE(c.world().exists<goto_room>()) << k.what;
    EXPECT_FALSE(c.world().exists<unlockcat>()) << k.what;
    EXPECT_FALSE(c.world().exists<unlockcat_figure>()) << k.what;
  }
}

}  // namespace
}  // namespace mc
