// Numbers in a save that no build writes (NaN, infinities, 1e308, 2^63, negative counts, a
// text where a number belongs) under every key the game reads as a number: kept in range at
// load, with a log line, so that no later whole-number conversion is undefined (this file is
// run under the sanitizer build too, where such a conversion stops the test).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "cats/catselect.h"
#include "economy/cat_box.h"
#include "economy/gift.h"
#include "menus/settings.h"
#include "platform/mapfile.h"
#include "platform/outside_text.h"
#include "results/leaderboards.h"
#include "results/score_display.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"
#include "save/save_ranges.h"
#include "play_room.h"
#include "test_support.h"

namespace mc {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kNow = 1767268800;  // 2026-01-01T12:00:00
constexpr SaveMap kMaps[] = {SaveMap::dataMap, SaveMap::achMap, SaveMap::purchaseMap, SaveMap::purchaseMapR};

// What a rule leaves of a hostile value: nothing here means the key's fresh default.
using Kept = std::optional<Value>;

struct Hostile {
  const char* what;
  Value value;
  Kept count, flag, sprite, date_time, price;
};

const std::string kHugeText(5 << 20, '9');

const Hostile kHostile[] = {
    {"NaN", kNaN, {}, {}, {}, {}, 0.0},
    {"+inf", kInf, {}, {}, {}, {}, 0.0},
    {"-inf", -kInf, {}, {}, {}, {}, 0.0},
    {"1e308", 1e308, kMaxSavedCount, {}, {}, kLatestSavedTime, 0.0},
    {"-1e308", -1e308, 0.0, {}, {}, kEarliestSavedTime, 0.0},
    {"2^63", kTwoTo63, kMaxSavedCount, {}, {}, kLatestSavedTime, 0.0},
    {"-2^63", -kTwoTo63, 0.0, {}, {}, kEarliestSavedTime, 0.0},
    {"a negative count", -3.0, 0.0, {}, {}, -3.0, 0.0},
    {"a fraction", 7.5, 7.0, {}, 7.0, 7.5, 0.0},
    {"a text", std::string("12"), {}, {}, {}, {}, std::string("12")},
    {"a 5 MiB text", kHugeText, {}, {}, {}, {}, kHugeText.substr(0, kMaxOutsideTextBytes)},
};

Kept expected(const Hostile& h, SavedKind kind) {
  switch (kind) {
    case SavedKind::count: return h.count;
    case SavedKind::flag: return h.flag;
    case SavedKind::sprite: return h.sprite;
    case SavedKind::date_time: return h.date_time;
    case SavedKind::price: return h.price;
  }
  return {};
}

// A fresh install's map of this kind.
ValueMap fresh(SaveMap which) {
  ValueMap m;
  switch (which) {
    case SaveMap::dataMap: add_defaults(m, kDataMapDefaults, kNow); break;
    case SaveMap::achMap: add_defaults(m, kAchMapDefaults, kNow); break;
    case SaveMap::purchaseMap: add_product_defaults(m, kFreshOwnedProducts); break;
    case SaveMap::purchaseMapR: add_product_defaults(m, kFreshReportedProducts); break;
  }
  return m;
}

bool same_value(const Value& a, const Value& b) {
  const double* x = std::get_if<double>(&a);
  const double* y = std::get_if<double>(&b);
  return x && y ? *x == *y : a == b;
}

TEST(SavedNumbers, EveryHostileValueUnderEveryKeyIsKeptInRangeWithALogLine) {
  int rows = 0;
  for (SaveMap which : kMaps) {
    for (const SavedNumberRule& rule : saved_number_rules(which)) {
      // The fresh default, or 0 for "ach_25", which no fresh map holds.
      const Value fallback = fresh(which).find(rule.key) ? *fresh(which).find(rule.key) : Value(0.0);
      for (const Hostile& h : kHostile) {
        SCOPED_TRACE(std::string(kSaveFileNames[size_t(which)]) + " \"" + std::string(rule.key) + "\" = " + h.what);
        ValueMap m = fresh(which);
        m.set(rule.key, h.value);
        DevLog log;
        keep_saved_numbers_sane(which, m, kNow, &log);
        const Value want = expected(h, rule.kind).value_or(fallback);
        ASSERT_NE(m.find(rule.key), nullptr);
        EXPECT_TRUE(same_value(*m.find(rule.key), want));
        const std::vector<std::string> lines = log.take();
        const bool logged = lines.size() == 1 && lines[0].find("\"" + std::string(rule.key) + "\"") != std::string::npos;
        EXPECT_EQ(logged, !same_value(h.value, want)) << (lines.empty() ? "no line" : lines[0]);
        ++rows;
      }
      // The other keys are untouched, and a key that is absent stays absent.
      ValueMap without = fresh(which);
      ValueMap before = without;
      keep_saved_numbers_sane(which, without, kNow, nullptr);
      EXPECT_EQ(without.entries(), before.entries());
    }
  }
  EXPECT_FALSE(fresh(SaveMap::achMap).contains("ach_25"));
  std::printf("saved numbers: %d hostile rows over every key the game reads as a number\n", rows);
}

// Each map's file full of hostile numbers, loaded by the game and played through the screens
// that read them: the game over (best score, coins, gift time, totals), the cat select screen
// (selected cat, owned cats, prices), the cat box, the gift, the settings and the leaderboards.
TEST(SavedNumbers, AGameLoadedFromHostileSavesPlaysWithoutUndefinedBehaviour) {
  for (const Hostile& h : kHostile) {
    if (std::holds_alternative<std::string>(h.value) && std::get<std::string>(h.value).size() > 100) continue;
    SCOPED_TRACE(h.what);
    testing::TempDir dir;
    for (SaveMap which : kMaps) {
      ValueMap m = fresh(which);
      for (const SavedNumberRule& rule : saved_number_rules(which)) m.set(rule.key, h.value);
      ASSERT_TRUE(save_map_file(dir.path(), kSaveFileNames[size_t(which)], m, nullptr));
    }
    HeadlessSession s(testing::test_config(dir.path()), {});
    World& w = s.world();
    testing::run_into_play_room(s);
    ASSERT_TRUE(w.exists<mastercontrol>());
    for (SaveMap which : kMaps)
      EXPECT_EQ(keep_saved_numbers_sane(which, s.game().save.map(which), kNow, nullptr), 0) << "kept in range at load";
    score_display& over = *w.create<score_display>(0, 0);
    s.run_until(s.frame() + 200);
    const std::function<void()> screens[] = {
        [&] { testing::open_on_game_over<catselect_mastercontrol>(w); },
        [&] { testing::open_on_game_over<unlockcat>(w); },
        [&] { testing::open_on_game_over<gift>(w); },
        [&] { testing::open_on_game_over<settings>(w); },
        [&] { open_over<leaderboards>(over); },
    };
    for (const auto& open : screens) {
      open();
      s.run_until(s.frame() + 120);
    }
    EXPECT_TRUE(std::isfinite(w.find_first<mastercontrol>()->coins_value));
  }
}

}  // namespace
}  // namespace mc
