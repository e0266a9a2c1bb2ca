// The game-over screen's rules on their own: which banners are chosen and where they stand,
// the gift countdown text, the hit areas of the strip and the banner buttons, and what a
// finished run posts to the game services.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "results/achievements.h"
#include "results/banners.h"
#include "results/game_over_buttons.h"

namespace mc {
namespace {

// A chance function that answers yes for the listed odds only ("one chance in n").
ChanceFn yes_for(std::set<int> odds) {
  // The set is captured by value, so the returned function keeps its own copy after this call
  // ends. The answer depends on n alone, so two draws at the same odds within one case cannot come
  // out differently.
  return [odds](int n) { return odds.count(n) > 0; };
}

BannerSet set_of(std::initializer_list<Banner> banners) {
  // The empty braces start every flag at false, so a banner that is not listed counts as not
  // chosen. The enum value is the index.
  BannerSet s{};
  for (Banner b : banners) s[size_t(b)] = true;
  return s;
}

// Each case fixes the gift, coins and video state, then names the odds that come up yes. Listing
// an odd that must not matter is deliberate: 79 coins with 3 answering yes still gives no coins to
// go, while 90 coins does.
TEST(GameOverBanners, ChoiceByBalanceGiftAndDraws) {
  struct Case {
    const char* what;
    BannerChoiceInput in;
    std::set<int> yes;
    BannerSet want;
  };
  const Case cases[] = {
      {"150 coins, gift ready, every draw no", {true, 150, false}, {}, set_of({Banner::award, Banner::winprize})},
      {"100 coins: cat box, never coins to go", {false, 100, false}, {3, 4}, set_of({Banner::winprize, Banner::timetogo})},
      {"90 coins: the one-in-3 draw alone chooses coins to go", {true, 90, false}, {3}, set_of({Banner::award, Banner::ctogo})},
      {"79 coins: no one-in-3 draw", {true, 79, false}, {3}, set_of({Banner::award})},
      {"20 coins, no video: the one-in-4 draws give coins to go only", {true, 20, false}, {4}, set_of({Banner::award, Banner::ctogo})},
      {"video loaded and drawn", {true, 150, true}, {4}, set_of({Banner::award, Banner::rewardad, Banner::winprize})},
      {"gift not ready: countdown on its draw", {false, 150, false}, {4}, set_of({Banner::winprize, Banner::timetogo})},
      {"gift not ready, draw no", {false, 150, false}, {}, set_of({Banner::winprize})},
  };
  for (const Case& c : cases) {
    // The whole set is compared, so an extra banner fails as surely as a missing one.
    EXPECT_EQ(choose_banners(c.in, yes_for(c.yes)), c.want) << c.what;
  }
}

// Shown banners fill slots 95 apart from 0, and the block shift follows their number: -10 for one,
// 35 for two, 85 for three. A new best takes 20 off, so two banners give 15. With none shown the
// shift stays 0, new best or not.
TEST(GameOverBanners, SlotsAndBlockShift) {
  // Works as a mark because every real slot offset here is 0 or more.
  constexpr double kUnset = -1;
  struct Case {
    const char* what;
    BannerSet chosen;
    bool new_best, ads_off, coin_flip;
    // slot offset per banner in enum order; kUnset where the banner is not shown
    std::array<double, kBannerCount> y;
    double ydisplace;
  };
  const Case cases[] = {
      {"gift and cat box (150 coins, gift ready)", set_of({Banner::award, Banner::winprize}), false, false, false,
       {0, kUnset, 95, kUnset, kUnset, kUnset}, 35},
      {"earn coins takes slot 2 before the cat box", set_of({Banner::award, Banner::rewardad, Banner::winprize}),
       false, false, false, {0, 95, 190, kUnset, kUnset, kUnset}, 85},
      {"three with a new best sit 20 lower", set_of({Banner::award, Banner::rewardad, Banner::winprize}),
       true, false, false, {0, 95, 190, kUnset, kUnset, kUnset}, 65},
      {"countdown alone", set_of({Banner::timetogo}), false, false, false,
       {kUnset, kUnset, kUnset, kUnset, 0, kUnset}, -10},
      {"coins to go and countdown, new best", set_of({Banner::ctogo, Banner::timetogo}), true, false, false,
       {kUnset, kUnset, kUnset, 0, 95, kUnset}, 15},
      {"nothing chosen, ads on, coin says yes", {}, false, false, true,
       {kUnset, kUnset, kUnset, kUnset, kUnset, 0}, -10},
      {"nothing chosen, ads on, coin says no", {}, false, false, false,
       {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset}, 0},
      {"nothing chosen, ads off: no banner at all", {}, true, true, true,
       {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset}, 0},
  };
  for (const Case& c : cases) {
    // The coin flip is the one-in-2 draw, so yes is the set holding 2 and no is the empty set.
    const BannerLayout l = place_banners(c.chosen, c.new_best, c.ads_off, yes_for(c.coin_flip ? std::set<int>{2} : std::set<int>{}));
    for (int b = 0; b < kBannerCount; ++b) {
      const bool want_shown = c.y[size_t(b)] != kUnset;
      // Checked against the returned layout, not the input set, because the placing itself may add
      // the last banner when nothing was chosen.
      EXPECT_EQ(l.chosen[size_t(b)], want_shown) << c.what << ", banner " << b;
      if (want_shown) {
        EXPECT_EQ(l.y[size_t(b)], c.y[size_t(b)]) << c.what << ", banner " << b;
      }
    }
    EXPECT_EQ(l.banner_ydisplace, c.ydisplace) << c.what;
  }
}

// The time left is added to a fixed now in seconds, so the result does not depend on the real
// clock. 3570 seconds are 59.5 minutes, taken up to 60 and carried to 1H 00M. An exact hour keeps
// a single zero, as in 2H 0M, and the texts pin both spellings.
TEST(GameOverBanners, GiftCountdownText) {
  const DateTime now = datetime_from_parts(2026, 1, 1, 12, 0, 0);
  struct Case {
    double seconds_left;
    const char* text;
  };
  const Case cases[] = {
      {30 * 60, "FREE GIFT IN 30M"},
      {29 * 60 + 1, "FREE GIFT IN 30M"},  // minutes are taken up
      {70 * 60, "FREE GIFT IN 1H 10M"},   // not 11: no rounding noise
      {2 * 3600, "FREE GIFT IN 2H 0M"},
      {59 * 60 + 30, "FREE GIFT IN 1H 00M"},  // 60 minutes become the next hour
      {3600 + 59 * 60 + 30, "FREE GIFT IN 2H 00M"},
      {-90, "FREE GIFT IN 0M"},  // already passed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gift_countdown(now + c.seconds_left, now).text, c.text) << c.seconds_left;
  }
}

// Points sit on and just beside each dividing line, and a point exactly on a line belongs to no
// button. The scrolled cases repeat earlier ones moved by the view's origin: 500 - 100 and 1400 -
// 500 are 400 and 900, the first play point.
TEST(GameOverButtons, StripCells) {
  View v;  // 540 x 960: centre x 270, bottom 960
  View scrolled = v;
  scrolled.x = 100;
  scrolled.y = 500;
  struct Case {
    const View* view;
    double x, y;
    StripButton want;
  };
  const Case cases[] = {
      {&v, 400, 900, strip_play},
      {&v, 276, 776, strip_play},
      {&v, 275, 900, strip_none},  // on the play button's edge
      {&v, 400, 775, strip_none},  // on the strip's top edge
      {&v, 400, 600, strip_none},  // above the strip
      {&v, 100, 900, strip_settings},
      {&v, 100, 800, strip_catselect},
      {&v, 100, 855, strip_none},  // on the row line
      {&v, 200, 900, strip_leaderboards},
      {&v, 200, 800, strip_share},
      {&v, 175, 800, strip_none},  // on the column line
      {&scrolled, 500, 1400, strip_play},  // relative to the view
      {&scrolled, 300, 1300, strip_share},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strip_button_at(*c.view, c.x, c.y), c.want) << c.x << ", " << c.y;
  }
}

// The slot offset moves the area down, ydisplace is subtracted, so -10 lowers it by 10, and
// displace shifts it left. In the sliding case the left edge is 540 - 80 - 5 - 1000 = -545 and the
// top 480 - 16 - 30 + 10 = 444.
TEST(GameOverButtons, BannerButtonArea) {
  View v;  // centre y 480, right edge 540
  struct Case {
    int bw, bh;
    double slot_y, ydisplace, displace;
    HitRect want;
  };
  const Case cases[] = {
      // x: 540 - 5*20 - 5 .. 540 - 5; y: 480 - 10 - 30 .. 480 + 50 - 30, plus 95 - 35
      {20, 10, 95, 35, 0, {435, 500, 535, 560}},
      {20, 10, 0, -10, 0, {435, 450, 535, 510}},
      {16, 16, 0, -10, 1000, {-545, 444, -465, 540}},  // still sliding in, off the view
  };
  for (const Case& c : cases) {
    const HitRect r = banner_button_area(v, c.bw, c.bh, c.slot_y, c.ydisplace, c.displace);
    EXPECT_EQ(r.l, c.want.l);
    EXPECT_EQ(r.t, c.want.t);
    EXPECT_EQ(r.r, c.want.r);
    EXPECT_EQ(r.b, c.want.b);
  }
  const HitRect r{435, 500, 535, 560};
  EXPECT_TRUE(r.contains(436, 501));
  EXPECT_FALSE(r.contains(435, 530));  // strict bounds
  EXPECT_FALSE(r.contains(500, 560));
}

// Scores and achievements go into one list as text, so a case checks their order relative to each
// other as well as their content.
class RecordingGameServices : public GameServices {
 public:
  bool available() override { return true; }
  bool signed_in() override { return true; }
  void sign_in() override {}
  void post_score(const std::string& board, double score) override {
    // The cast drops any fraction, which loses nothing here because the cases use whole scores.
    calls.push_back("score " + board + " " + std::to_string(int(score)));
  }
  void report_achievement(const std::string& id, double percent) override {
    calls.push_back("ach " + id + " " + std::to_string(int(percent)));
  }
  void show_leaderboard() override {}
  void show_achievements() override {}
  std::vector<std::string> calls;
};

TEST(GameOverPosting, ReportsByScoreAndTotal) {
  // Only the ids that the Android case reaches are filled in: the board, score 25 and total 10000.
  AndroidGameServiceIds android;
  android.leaderboard = "LB";
  android.ach_25 = "A25";
  android.ach_10000 = "A10000";
  struct Case {
    const char* what;
    bool on_ios;
    double score, total_after;
    std::vector<std::string> calls;
    std::vector<std::string> flags;
  };
  const Case cases[] = {
      {"24: the score only", true, 24, 24, {"score grp.leaderboardvok1 24"}, {}},
      {"25: score-25 alone", true, 25, 25, {"score grp.leaderboardvok1 25", "ach grp.ach.25 100"}, {"ach_25"}},
      {"260: all six in order", true, 260, 300,
       {"score grp.leaderboardvok1 260", "ach grp.ach.25 100", "ach grp.ach.50 100", "ach grp.ach.100 100",
        "ach grp.ach.150 100", "ach grp.ach200 100", "ach grp.ach.250 100"},
       {"ach_25", "ach_50", "ach_100", "ach_150", "ach_200", "ach_250"}},
      {"total reaches 10000, first", true, 30, 10000,
       {"score grp.leaderboardvok1 30", "ach grp.ach.10000 100", "ach grp.ach.25 100"}, {"ach_10000", "ach_25"}},
      {"Android uses the Android ids only", false, 25, 10010, {"score LB 25", "ach A10000 100", "ach A25 100"},
       {"ach_10000", "ach_25"}},
  };
  for (const Case& c : cases) {
    // A new recorder and map for each case, since posting leaves flags in the map that would
    // otherwise carry over.
    RecordingGameServices gs;
    ValueMap ach;
    // The total must be in place before posting and already counts this run: 10000 itself earns
    // the total's achievement, which is reported ahead of those for the score.
    ach.set("ach_totalclimbs", c.total_after);
    post_run_results(gs, c.on_ios, android, ach, c.score);
    EXPECT_EQ(gs.calls, c.calls) << c.what;
    std::vector<std::string> flags;
    // The expected flags stand in posting order, not alphabetical order, so this comparison relies
    // on entries() giving keys in the order they were set. The total is skipped because the test
    // put it there.
    for (const auto& [k, v] : ach.entries()) {
      if (k != "ach_totalclimbs" && std::get<double>(v) == 1) flags.push_back(k);
    }
    EXPECT_EQ(flags, c.flags) << c.what;
  }
}

}  // namespace
}  // namespace mc
