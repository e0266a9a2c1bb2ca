// The course generator and the play room's starting course: the zone by score, the
// waterfall bookkeeping, spacer and rainbow rows, the generator's place above the course,
// and a cat that bounces in place until the run starts and then climbs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "course/cat_coin.h"
#include "course/rainbow.h"
#include "course/tree.h"
#include "course/waterfall.h"
#include "run/gap_markers.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "run/row_request.h"
#include "run/scrolls.h"
#include "run/wall.h"
#include "run/wall_creator.h"
#include "play_room.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::PlayRoom;
using testing::Session;

constexpr double kCatX = 270;
constexpr double kStartLedgeY = 880;
constexpr int kRowsAboveCat = 7;

std::string kind_name(WaterfallRow k) {
  switch (k) {
    case WaterfallRow::ordinary: return "ordinary";
    case WaterfallRow::pool: return "pool";
    case WaterfallRow::log: return "log";
    case WaterfallRow::top_log: return "top_log";
    case WaterfallRow::source: return "source";
  }
  return "?";
}

// --- waterfall bookkeeping ---

TEST(WaterfallBookkeeping, SequencesRunIntoTheTreeAtTheEndOfTheStretch) {
  using R = WaterfallRow;
  struct Case {
    const char* name;
    WaterfallBook before;  // the state after the row below
    int first_score;
    std::vector<R> rows;   // kinds of the rows laid from first_score on
    int create_after;
  };
  const Case cases[] = {
      {"no sequence at 40: pool, log, log, top log; the source would be 44",
       {0, 0, 0}, 40, {R::pool, R::log, R::log, R::top_log}, 1},
      {"length 6 begun at 37 (pool 37): logs 38 to 42, top log 43",
       {0, 6, 5}, 38, {R::log, R::log, R::log, R::log, R::log, R::top_log}, 1},
      {"top log due at 39 becomes a log, then logs to 42 and the top log 43",
       {0, 5, 2}, 39, {R::log, R::log, R::log, R::log, R::top_log}, 1},
      {"a sequence of four away from the end: pool, log, top log, source",
       {0, 4, 4}, 10, {R::pool, R::log, R::top_log, R::source}, 0},
      {"a sequence that ends at 39 leaves 40 to the forced one",
       {0, 4, 2}, 38, {R::top_log, R::source, R::pool}, 4},
  };
  for (const Case& c : cases) {
    Random r(3);
    WaterfallBook b = c.before;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const int score = c.first_score + int(i);
      EXPECT_EQ(kind_name(next_waterfall_row(b, score, r)), kind_name(c.rows[i]))
          << c.name << ", row at " << score;
    }
    EXPECT_EQ(b.create, c.create_after) << c.name;
  }
  // At 39 with waterfall_create 2 the count goes up to 3 before the row is laid.
  Random r(3);
  WaterfallBook b{0, 5, 2};
  next_waterfall_row(b, 39, r);
  EXPECT_EQ(b.create, 2);  // 3, less the log row just laid
}

TEST(WaterfallBookkeeping, ASequenceBeginsOnOneFreeRowInFive) {
  Random r(11);
  const int tries = 20000;
  int begun = 0;
  for (int i = 0; i < tries; ++i) {
    WaterfallBook b;
    const WaterfallRow k = next_waterfall_row(b, 12, r);
    if (k == WaterfallRow::ordinary) continue;
    ++begun;
    EXPECT_EQ(kind_name(k), "pool");
    EXPECT_TRUE(b.size >= 4 && b.size <= 6) << b.size;
    EXPECT_EQ(b.create, b.size - 1);
    EXPECT_EQ(b.manifest, 0);
  }
  EXPECT_NEAR(double(begun) / tries, 0.2, 0.015);
}

// --- the generator in the play room ---

// Which zone laid the row, read from what the row changed: every zone leaves its own mark.
struct Probe {
  int spacer = 0;
  double jumpspeed = 0;
};
Probe arm_probe(PlayRoom& p) {
  p.gen->waterfall_manifest = 1;  // only a waterfall row uses it up
  p.gen->tree = 0;                // only a tree row sets it
  p.gen->cloud_select = 0;        // only a cloud row chooses it
  p.gen->satellite_value = 0;     // only a space row chooses it
  return {p.gen->spacer, p.cat->jumpspeed};
}
std::string read_probe(PlayRoom& p, const Probe& before) {
  std::vector<std::string> marks;
  if (p.gen->waterfall_manifest == 0) marks.push_back("waterfall");
  if (p.gen->tree == 1) marks.push_back("tree");
  if (p.gen->cloud_select != 0) marks.push_back("clouds");
  if (p.gen->satellite_value != 0) marks.push_back("space");
  if (p.gen->spacer != before.spacer) marks.push_back("spacer");
  if (p.cat->jumpspeed != before.jumpspeed) marks.push_back("rainbow");
  std::string out;
  for (const std::string& m : marks) out += (out.empty() ? "" : "+") + m;
  return out.empty() ? "nothing" : out;
}

TEST(Generator, TheScoreWhenARowIsLaidChoosesItsZone) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  struct Case {
    double score;
    const char* zone;
  };
  const Case cases[] = {
      {0, "waterfall"},   {43, "waterfall"}, {44, "tree"},    {93, "tree"},
      {94, "clouds"},     {143, "clouds"},   {144, "space"},  {193, "space"},
      {194, "spacer"},    {195, "spacer"},   {196, "spacer"}, {197, "spacer"},
      {198, "spacer"},    {199, "spacer"},   {200, "spacer"}, {201, "spacer"},  // eight in all
      {202, "rainbow"},   {993, "rainbow"},
      {994, "rainbow"},   {5000, "rainbow"},  // the rainbow goes on past 993
  };
  for (const Case& c : cases) {
    const Probe before = arm_probe(p);
    p.lay_at(c.score);
    EXPECT_EQ(read_probe(p, before), c.zone) << "row laid at " << c.score;
  }
  EXPECT_EQ(p.gen->spacer, 8);
}

TEST(Generator, SpacerRowsAreOnlyAnUncountedMarkerAndNeverRaiseTheScore) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  for (int row = 0; row < 8; ++row) {
    const size_t before = p.world().instances().size();
    const double x = p.gen->x, row_y = p.gen->row_y();
    p.lay_at(194);
    ASSERT_EQ(p.world().instances().size(), before + 1) << "spacer row " << row;
    const Instance& last = *p.world().instances().back();
    EXPECT_EQ(last.object_name(), "wall_pass_2");
    EXPECT_EQ(last.x, x);
    EXPECT_EQ(last.y, row_y);
  }
  // The ninth row of the stretch is a rainbow row with a counted marker again.
  const int counted = p.count<wall_pass>();
  p.lay_at(194);
  EXPECT_EQ(p.count<rainbow_left>(), 1);
  EXPECT_EQ(p.count<rainbow>(), 1);
  EXPECT_EQ(p.count<wall_pass>(), counted + 1);

  // The running cat crossing a spacer row: the course scrolls and a row is asked for, but
  // the score stands still.
  wall_pass_2* spacer = p.world().find_first<wall_pass_2>();
  p.g().paused = 0;
  p.g().climb_count = 200;
  p.cat->y = spacer->y;
  p.cat->vsp = -6;
  p.step();
  EXPECT_EQ(p.g().climb_count, 200);
  EXPECT_TRUE(p.world().exists<scroll_120>());
  EXPECT_EQ(p.gen->create, 1);
}

TEST(Generator, TreeRowsLayTheTreeOnceThenABranchAndAMarkerEachAndNoLedges) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  p.lay_at(43);
  const double size = p.gen->size, displace = p.gen->displace;
  const double tree_x = p.gen->x - 25, tree_y = p.gen->y + 20;
  const int ledges = p.count<wall>();
  EXPECT_EQ(p.gen->tree, 0);
  EXPECT_EQ(p.count<tree>(), 0);
  for (int score = 44; score <= 93; ++score) {
    const size_t first_new = p.world().instances().size();
    p.lay_at(score);
    EXPECT_EQ(p.gen->tree, 1) << score;
    EXPECT_EQ(p.gen->size, size) << score;
    EXPECT_EQ(p.gen->displace, displace) << score;
    // One branch and one counted marker a row; the coins they may lay aside, nothing else.
    std::map<std::string, int> laid;
    const auto& all = p.world().instances();
    for (size_t i = first_new; i < all.size(); ++i) {
      if (all[i]->groups & group_coin) continue;
      ++laid[branch_kind_of(*all[i]) ? std::string("branch") : std::string(all[i]->object_name())];
    }
    if (score == 44) {
      EXPECT_EQ(laid["tree"], 1);
    }
    laid.erase("tree");
    EXPECT_EQ(laid, (std::map<std::string, int>{{"branch", 1}, {"wall_pass", 1}})) << score;
  }
  EXPECT_EQ(p.count<wall>(), ledges);
  ASSERT_EQ(p.count<tree>(), 1);
  const tree* t = p.world().find_first<tree>();
  EXPECT_EQ(t->x, tree_x);
  EXPECT_EQ(t->y, tree_y);
}

TEST(Generator, EachRainbowRowRaisesTheJumpSpeed) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  // Eight spacer rows leave it alone, then four rainbow rows raise it by 0.0025 each.
  for (int row = 0; row < 12; ++row) p.lay_at(250);
  EXPECT_NEAR(p.cat->jumpspeed, 13 + 4 * 0.0025, 1e-12);
  // Without a cat the rows are still laid.
  p.cat->destroy();
  const int markers = p.count<wall_pass>();
  p.lay_at(250);
  EXPECT_EQ(p.count<wall_pass>(), markers + 1);
}

TEST(Generator, ARainbowRowPutsACoinInItsGapOnOneRowInThreeOrInTwoForTheLuckyCat) {
  struct Case {
    double sprite;
    double odds;
  };
  for (const Case c : {Case{2, 1.0 / 3}, Case{51, 1.0 / 2}}) {
    PlayRoom p;
    ASSERT_NE(p.gen, nullptr);
    p.s.game().save.dataMap.set("character_select", c.sprite);
    p.gen->spacer = 8;
    const int rows = 1500;
    int with_coin = 0;
    for (int row = 0; row < rows; ++row) {
      const size_t first_new = p.world().instances().size();
      const double row_y = p.gen->row_y();
      p.lay_at(300);
      // The gap of the row just laid, from the generator's choices.
      const double gap_centre = p.gen->x - p.gen->displace, half = p.gen->size / 2;
      const auto& all = p.world().instances();
      for (size_t i = first_new; i < all.size(); ++i) {
        const Instance& in = *all[i];
        if (in.object_name() != "cat_coin") continue;
        EXPECT_EQ(in.y, row_y - 70);
        // The row's only coin stands inside the gap: rainbow ledges carry none.
        EXPECT_GE(in.x, gap_centre - half);
        EXPECT_LT(in.x, gap_centre + half);
        ++with_coin;
      }
    }
    EXPECT_NEAR(double(with_coin) / rows, c.odds, 0.04) << "sprite " << c.sprite;
  }
}

// The lists are uneven on purpose (150 without -150 in the waterfall and space lists):
// every listed value turns up and nothing else does.
TEST(Generator, EachZoneDrawsItsGapFromItsOwnLists) {
  using Set = std::set<double>;
  const Set space_sizes = {150, 160, 180, 200, 240};
  const Set space_displace = {-210, -200, -100, -90, -80, -70, -60, 60, 70, 80, 90, 100, 150, 200, 210};
  struct Case {
    const char* zone;
    double score;
    Set sizes, displaces;
  };
  const Case cases[] = {
      {"waterfall", 10, {170, 190, 200, 210, 230, 250},
       {-200, -100, -90, -80, -70, -60, -20, 0, 20, 60, 70, 80, 90, 100, 150, 200}},
      {"clouds", 100, {110}, {-150, -100, -90, -80, -70, -60, 60, 70, 80, 90, 100, 150}},
      {"space", 150, space_sizes, space_displace},
      {"rainbow", 300, space_sizes, space_displace},
  };
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  p.gen->spacer = 8;  // straight to the rainbow rows
  for (const Case& c : cases) {
    Set sizes, displaces;
    for (int row = 0; row < 400; ++row) {
      p.lay_at(c.score);
      sizes.insert(p.gen->size);
      displaces.insert(p.gen->displace);
    }
    EXPECT_EQ(sizes, c.sizes) << c.zone;
    EXPECT_EQ(displaces, c.displaces) << c.zone;
  }

  // The generator's own three opening rows: size 200, and only the third may put its gap
  // 90 or 100 from the middle. Read back from the left ledges: x - 400 - displace - 100.
  const Set narrow = {-80, -70, -60, -40, -20, 0, 20, 40, 60, 70, 80};
  Set wide = narrow;
  wide.insert({-100, -90, 90, 100});
  const Set expected[3] = {narrow, narrow, wide};
  Set seen[3];
  constexpr double kGenX = 270;
  for (int i = 0; i < 300; ++i) {
    const double gen_y = -20000 - 1000.0 * i;  // far from the course and from each other
    p.world().create<wall_creator>(kGenX, gen_y)->destroy();
    p.world().for_each<wall>([&](wall& w) {
      for (int row = 0; row < 3; ++row) {
        if (w.y == gen_y - wall_creator::kRowBelow - row * kRowSpacing && w.x < kGenX)
          seen[row].insert(kGenX - 400 - 100 - w.x);
      }
    });
    p.world().for_each<wall>([&](wall& w) {
      if (w.y <= gen_y - wall_creator::kRowBelow) w.destroy();
    });
  }
  for (int row = 0; row < 3; ++row) EXPECT_EQ(seen[row], expected[row]) << "opening row " << row + 1;
}

// The pieces of a row, by kind name, with their x (solid and scenery pieces and the
// marker; coins are the pieces' own business).
std::multimap<std::string, double> row_pieces(PlayRoom& p, size_t first_new, double row_y) {
  std::multimap<std::string, double> out;
  const auto& all = p.world().instances();
  for (size_t i = first_new; i < all.size(); ++i) {
    const Instance& in = *all[i];
    if (!in.alive() || (in.groups & group_coin)) continue;
    EXPECT_EQ(in.y, row_y) << in.object_name();
    out.emplace(std::string(in.object_name()), in.x);
  }
  return out;
}

TEST(Generator, TheUpperZonesLayTheirOwnPiecesWhereTheRowPutsThemAndNoLedge) {
  using Pieces = std::multimap<std::string, double>;
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  p.gen->spacer = 8;  // straight to the rainbow rows
  const int ledges = p.count<wall>();
  std::set<double> background_offsets;
  std::set<int> cloud_kinds, space_pieces;
  for (int row = 0; row < 200; ++row) {
    for (double score : {100.0, 150.0, 300.0}) {
      const size_t first_new = p.world().instances().size();
      const double x = p.gen->x, row_y = p.gen->row_y();
      p.lay_at(score);
      const double d = p.gen->displace, half = p.gen->size / 2;
      Pieces got = row_pieces(p, first_new, row_y);
      Pieces want = {{"wall_pass", x}};
      if (score == 100) {
        EXPECT_EQ(p.gen->size, 110);
        const std::string cloud = "cloudwall_" + std::to_string(p.gen->cloud_select);
        cloud_kinds.insert(p.gen->cloud_select);
        for (double cx : {x - 375 - d - half, x + 375 - d + half}) {
          want.emplace(cloud, cx);
          want.emplace(cloud + "_2", cx);  // its front layer
        }
        auto bck = got.find("bckcloud_1");
        ASSERT_NE(bck, got.end());
        background_offsets.insert(x - bck->second);
        want.emplace("bckcloud_1", bck->second);
      } else if (score == 150) {
        space_pieces.insert(p.gen->satellite_value);
        if (p.gen->satellite_value == 1) {
          want.emplace("wall_rocket", x + 800 - d - half);
        } else {
          // The middle satellite, and its two sides wherever it put them.
          const std::string sat = "wall_satellite_" + std::to_string(p.gen->satellite_value - 1);
          want.emplace(sat, x + 600 - d + half);
          auto [from, to] = got.equal_range(sat + "_2");
          for (auto it = from; it != to; ++it) want.emplace(it->first, it->second);
        }
      } else {
        want.emplace("rainbow_left", x - 400 - d - half);
        want.emplace("rainbow", x + 400 - d + half);
      }
      EXPECT_EQ(got, want) << "row laid at " << score;
    }
  }
  EXPECT_EQ(p.count<wall>(), ledges);  // not one ordinary ledge in these zones
  EXPECT_EQ(background_offsets, (std::set<double>{50, 100, -150, -100}));
  EXPECT_EQ(cloud_kinds, (std::set<int>{1, 2}));
  EXPECT_EQ(space_pieces, (std::set<int>{1, 2, 3, 4}));
}

TEST(Generator, SeveralMarkersBeforeItsStepStillGiveOneRow) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  const int markers = p.count<wall_pass>();
  const double y0 = p.gen->y;
  request_new_row(p.world());
  request_new_row(p.world());
  request_new_row(p.world());
  p.step();
  EXPECT_EQ(p.count<wall_pass>(), markers + 1);
  EXPECT_EQ(p.gen->y, y0 - kRowSpacing);
  EXPECT_EQ(p.gen->create, 0);
  p.step();
  EXPECT_EQ(p.count<wall_pass>(), markers + 1);
}

TEST(Generator, StaysOneRowAboveTheHighestRowInEveryZone) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  EXPECT_EQ(p.gen->row_y(), p.highest_marker_y() - kRowSpacing) << "after the starting course";
  for (double score : {0.0, 40.0, 50.0, 100.0, 150.0, 194.0, 194.0, 300.0}) {
    p.lay_at(score);
    EXPECT_EQ(p.gen->row_y(), p.highest_marker_y() - kRowSpacing) << "after a row at " << score;
  }
  // ... and it moves down with the course.
  const double gen_y = p.gen->y;
  p.world().create<scroll_120>(0, 0);
  p.step(112);
  EXPECT_EQ(p.gen->y, gen_y + kRowSpacing);
}

// --- the starting course ---

TEST(StartingCourse, SevenRowsAboveTheCatOnItsLedgeAndTheGeneratorAboveThem) {
  PlayRoom p;
  ASSERT_NE(p.gen, nullptr);
  ASSERT_NE(p.cat, nullptr);
  EXPECT_EQ(p.cat->x, kCatX);

  // The starting ledge: one ledge under the cat, without a coin, and no marker.
  std::vector<wall*> start;
  p.world().for_each<wall>([&](wall& w) {
    if (w.y == kStartLedgeY) start.push_back(&w);
  });
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(p.cat->box().b, start[0]->box().t);  // standing on it
  EXPECT_LT(start[0]->box().l, p.cat->box().l);
  EXPECT_GT(start[0]->box().r, p.cat->box().r);

  // R rows above, 224 apart, each two ledges and a counted marker; nothing else is a row.
  std::vector<double> marker_ys;
  p.world().for_each_in(group_marker, [&](Instance& m) { marker_ys.push_back(m.y); });
  std::sort(marker_ys.rbegin(), marker_ys.rend());
  ASSERT_EQ(marker_ys.size(), size_t(kRowsAboveCat));
  for (int k = 1; k <= kRowsAboveCat; ++k) {
    const double y = kStartLedgeY - k * kRowSpacing;
    EXPECT_EQ(marker_ys[size_t(k - 1)], y);
    int ledges = 0;
    p.world().for_each<wall>([&](wall& w) { ledges += w.y == y; });
    EXPECT_EQ(ledges, 2) << "row " << k;
  }
  EXPECT_EQ(p.gen->row_y(), kStartLedgeY - (kRowsAboveCat + 1) * kRowSpacing);
  // No coin in the cat's way before the run starts.
  p.world().for_each_in(group_coin, [&](Instance& c) { EXPECT_LT(c.y, kStartLedgeY - kRowSpacing); });

  // The first row's gap stands over the whole cat.
  double gap_l = -1e9, gap_r = 1e9;
  p.world().for_each<wall>([&](wall& w) {
    if (w.y != kStartLedgeY - kRowSpacing) return;
    if (w.x < kCatX) gap_l = w.box().r;
    else gap_r = w.box().l;
  });
  EXPECT_LE(gap_l, p.cat->box().l);
  EXPECT_GE(gap_r, p.cat->box().r);
}

TEST(StartingCourse, TheCatAndItsLedgeAreInSightOnShortAndTallDisplays) {
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{540, 960}, Case{480, 800}, Case{1080, 2340}}) {
    PlayRoom p(c.w, c.h);
    ASSERT_NE(p.cat, nullptr);
    const View& v = p.world().view;
    // The drawn cat: 100 high with its bottom edge at y + 45.
    EXPECT_GE(p.cat->y + 45 - 100, v.top()) << c.w << "x" << c.h;
    EXPECT_LE(kStartLedgeY + 50, v.bottom()) << c.w << "x" << c.h;  // the grass's bottom
  }
}

TEST(StartingCourse, TheCatBouncesInPlaceWhilePausedThenClimbsOnceTheRunStarts) {
  PlayRoom p;
  ASSERT_NE(p.cat, nullptr);
  const double rest_y = p.cat->y;
  const double row1_y = kStartLedgeY - kRowSpacing;

  // The ledges of the first two rows, left and right of the cat.
  wall* rows[2][2] = {};
  p.world().for_each<wall>([&](wall& w) {
    for (int k = 0; k < 2; ++k) {
      if (w.y == row1_y - k * kRowSpacing) rows[k][w.x < kCatX ? 0 : 1] = &w;
    }
  });
  wall *l1 = rows[0][0], *r1 = rows[0][1], *l2 = rows[1][0], *r2 = rows[1][1];
  ASSERT_TRUE(l1 && r1 && l2 && r2);

  // Paused: several bounces up through the first gap and back, no score, no strike.
  double top = rest_y;
  int landings = 0;
  for (int f = 0; f < 400; ++f) {
    const double before = p.cat->vsp;
    p.step();
    top = std::min(top, p.cat->y);
    if (before > 0 && p.cat->vsp < 0) ++landings;
    ASSERT_EQ(p.cat->death, 0) << "frame " << f;
    ASSERT_LE(p.cat->y, rest_y + 11);  // sinks at most a fall speed into the ledge
  }
  EXPECT_GE(landings, 4);
  EXPECT_LT(top + 45, row1_y);  // its feet rise above the first row
  EXPECT_EQ(p.g().climb_count, 0);
  EXPECT_EQ(p.g().paused, 1);

  // The player only touches, somewhere away from every row: the cat passes the first gap.
  p.push(InputEvent::touch_down, 270, 320);  // between the bands of the rows at 208 and 432
  p.step();
  p.push(InputEvent::touch_up, 270, 320);
  ASSERT_EQ(p.g().paused, 0);
  for (int f = 0; f < 120 && p.g().climb_count < 1; ++f) p.step();
  EXPECT_EQ(p.g().climb_count, 1);
  EXPECT_EQ(p.cat->death, 0);

  // The rows' gaps are the player's to move. Once the cat is above the first row, slide
  // that row so that the cat lands on it, then the second row's gap over the cat: it
  // passes the second gap.
  for (int f = 0; f < 60 && p.cat->box().b > l1->box().t; ++f) p.step();
  ASSERT_LE(p.cat->box().b, l1->box().t);
  p.push(InputEvent::touch_down, 100, l1->y);
  p.step();
  p.push(InputEvent::touch_move, 200, l1->y);  // the row goes 200 to the right: ledge under the cat
  p.step();
  p.push(InputEvent::touch_up, 200, l1->y);
  p.step();
  EXPECT_GT(l1->box().r, p.cat->box().r);

  const double gap2 = (l2->x + r2->x) / 2;
  p.push(InputEvent::touch_down, 100, l2->y);
  p.step();
  p.push(InputEvent::touch_move, 100 + (kCatX - gap2) / 2, l2->y);
  p.step();
  p.push(InputEvent::touch_up, 100 + (kCatX - gap2) / 2, l2->y);
  for (int f = 0; f < 300 && p.g().climb_count < 2 && p.cat->death == 0; ++f) p.step();
  EXPECT_EQ(p.g().climb_count, 2);
  EXPECT_EQ(p.cat->death, 0);
}

}  // namespace
}  // namespace mc
