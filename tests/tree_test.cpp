// The tree stretch: the branches' offsets by height band, the stretch as the generator lays
// it, the tree's touch band and the branches and tree coins that follow it, removal below
// the room, the tree's own coin, and the pictures against the offsets the game draws them at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "course/cat_coin.h"
#include "course/tree.h"
#include "course_fixture.h"
#include "play_room.h"
#include "run/scrolls.h"

namespace mc {
namespace {

using testing::CourseFixture;
using testing::PlayRoom;

using K = BranchKind;
constexpr K kAllKinds[] = {K::left, K::left_two, K::left_three, K::right, K::right_two, K::right_three};

// The first branch of the stretch stands 228 above the tree's base, the fiftieth 49 rows
// higher.
constexpr double kFirstBranchD = 228;
constexpr int kStretchRows = 50;
constexpr double kLastBranchD = kFirstBranchD + (kStretchRows - 1) * kRowSpacing;
static_assert(kLastBranchD == 11204);

// A branch's self_x, whatever its kind.
double self_x_of(const Instance& p) {
  double v = 0;
  auto read = [&](auto* b) {
    if (b) v = b->self_x;
  };
  read(dynamic_cast<const branch_left*>(&p));
  read(dynamic_cast<const branch_left_two*>(&p));
  read(dynamic_cast<const branch_left_three*>(&p));
  read(dynamic_cast<const branch_right*>(&p));
  read(dynamic_cast<const branch_right_two*>(&p));
  read(dynamic_cast<const branch_right_three*>(&p));
  return v;
}

std::vector<Instance*> branches(World& w) {
  std::vector<Instance*> out;
  for (const auto& p : w.instances()) {
    if (p->alive() && branch_kind_of(*p)) out.push_back(p.get());
  }
  return out;
}

// --- the offsets by height band ---

TEST(BranchSelfX, EachKindTakesTheListOfItsHeightBand) {
  using V = std::vector<double>;
  const V left_low = {105, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 205};
  struct Case {
    K kind;
    double d;
    V expected;
  };
  const Case cases[] = {
      {K::left, kFirstBranchD, left_low},
      {K::left, 999, left_low},
      {K::left, 1000, {105, 110, 120, 130, 140, 150, 160, 170, 180, 190}},
      {K::left, -40, left_low},  // below the base: the lowest band
      {K::left, 4900, {65, 70, 80, 90, 100, 110, 120, 130}},
      {K::left, kLastBranchD, {40}},
      {K::left_two, 2020, {180, 190, 200, 210, 220, 230, 240}},
      {K::left_two, 9999, {125, 120, 130, 140, 145}},
      {K::left_two, 10000, {115}},
      {K::left_three, kFirstBranchD, {275, 285, 295, 305, 315, 325, 335, 345, 355, 365, 375}},
      {K::left_three, 8500, {230, 235, 245, 250}},
      {K::left_three, kLastBranchD, {210}},
      {K::right, 3000, {225, 230, 240, 250, 260, 270, 280}},
      {K::right, 9800, {240, 245, 250}},
      {K::right, kLastBranchD, {245}},
      {K::right_two, kFirstBranchD, {240, 250, 260, 270, 280, 290, 300, 310, 320, 330, 340, 350, 360}},
      {K::right_two, 8999, {275, 280, 285}},
      {K::right_two, kLastBranchD, {280}},
      {K::right_three, kFirstBranchD, {105, 115, 125, 135, 145, 155, 165, 175, 185, 195, 205, 215, 225}},
      {K::right_three, 6500, {140, 145, 155, 165, 175, 180}},
      {K::right_three, kLastBranchD, {150}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(branch_self_x_choices(c.kind, c.d), c.expected)
        << branch_picture(c.kind) << " at d = " << c.d;
  }
}

// --- the stretch as the generator lays it ---

// The play room with the last waterfall row and the fifty tree rows laid.
struct LaidStretch : PlayRoom {
  LaidStretch() {
    lay_at(43);
    for (int score = 44; score < 44 + kStretchRows; ++score) {
      laid_at.push_back({gen->left_x(), gen->row_y()});
      first_new.push_back(world().instances().size());
      lay_at(score);
    }
    the_tree = world().find_first<tree>();
  }
  struct Spot {
    double x, y;
  };
  std::vector<Spot> laid_at;       // the generator's left position and row height, per row
  std::vector<size_t> first_new;  // the first instance of each row
  tree* the_tree = nullptr;
};

TEST(TreeStretch, EachBranchTakesAnOffsetOfItsBandFromTheFirstAt228ToTheFiftiethAt11204) {
  LaidStretch p;
  ASSERT_NE(p.the_tree, nullptr);
  std::map<double, Instance*> by_height;  // d -> branch
  for (Instance* b : branches(p.world())) by_height[p.the_tree->y - b->y] = b;
  ASSERT_EQ(by_height.size(), size_t(kStretchRows));
  EXPECT_EQ(by_height.begin()->first, kFirstBranchD);
  EXPECT_EQ(by_height.rbegin()->first, kLastBranchD);
  std::set<K> kinds_seen;
  for (const auto& [d, b] : by_height) {
    const K k = *branch_kind_of(*b);
    kinds_seen.insert(k);
    const std::vector<double> allowed = branch_self_x_choices(k, d);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), self_x_of(*b)), allowed.end())
        << b->object_name() << " at d = " << d << " has self_x " << self_x_of(*b);
  }
  EXPECT_EQ(kinds_seen.size(), std::size(kAllKinds));
  // The fiftieth has only one value to take.
  const Instance& last = *by_height.rbegin()->second;
  EXPECT_EQ(branch_self_x_choices(*branch_kind_of(last), kLastBranchD),
            std::vector<double>{self_x_of(last)});
}

TEST(TreeStretch, ABranchIsLaidAtTheLeftPositionWithItsTreeCoin70AboveThenStandsBesideTheTree) {
  LaidStretch p;
  ASSERT_NE(p.the_tree, nullptr);
  int coins = 0;
  for (int row = 0; row < kStretchRows; ++row) {
    const auto& all = p.world().instances();
    const size_t end = size_t(row + 1) < p.first_new.size() ? p.first_new[size_t(row + 1)] : all.size();
    const Instance* b = nullptr;
    for (size_t i = p.first_new[size_t(row)]; i < end; ++i) {
      if (branch_kind_of(*all[i])) b = all[i].get();
    }
    ASSERT_NE(b, nullptr) << "row " << row;
    EXPECT_EQ(b->x, p.laid_at[size_t(row)].x) << "row " << row;  // not yet moved
    EXPECT_EQ(b->y, p.laid_at[size_t(row)].y) << "row " << row;
    for (size_t i = p.first_new[size_t(row)]; i < end; ++i) {
      if (all[i]->kind() != &cat_coin_tree::kName) continue;
      ++coins;
      EXPECT_EQ(all[i]->x, b->x) << "row " << row;
      EXPECT_EQ(all[i]->y, b->y - 70) << "row " << row;
    }
  }
  EXPECT_GT(coins, 0);

  // One frame on, every branch stands self_x from the tree on its side.
  p.step();
  for (Instance* b : branches(p.world())) {
    const K k = *branch_kind_of(*b);
    EXPECT_EQ(b->x, p.the_tree->x + branch_side(k) * self_x_of(*b)) << b->object_name();
  }
  EXPECT_EQ(branch_side(K::left), -1);
  EXPECT_EQ(branch_side(K::left_three), -1);
  EXPECT_EQ(branch_side(K::right_two), 1);
}

// --- dragging ---

// A cat on a ledge low in the room, the run on, and a tree to drag.
struct TreeFixture : CourseFixture {
  static constexpr double kTouchY = 500;
  explicit TreeFixture(double tree_y, bool with_cat = true) {
    if (with_cat) cat_on_ledge(270, 270, -30000);  // far above: out of every band here
    g().paused = 0;
    the_tree = world().create<tree>(kTreeX, tree_y);
    // The tree may have laid its own coin; only the tree is dragged here.
    world().for_each<cat_coin>([](cat_coin& c) { c.destroy(); });
  }
  // Puts the finger down at height y and moves it by `dx`, over two frames; it stays down.
  void drag_by(double dx, double y) {
    push(InputEvent::touch_down, 100, y);
    step();
    push(InputEvent::touch_move, 100 + dx, y);
    step();
  }
  void lift() {
    push(InputEvent::touch_up, 0, 0);
    step();
  }
  static constexpr double kTreeX = 245;
  tree* the_tree = nullptr;
};

TEST(TreeDrag, AFingerMoveMovesTheTreeAndEveryBranchAndTreeCoinByTheSameAmountInTheSameFrame) {
  TreeFixture f(1100);
  std::vector<Instance*> followers;
  for (size_t i = 0; i < std::size(kAllKinds); ++i) {
    const double y = 1100 - kFirstBranchD - double(i) * kRowSpacing;
    followers.push_back(lay_branch(f.world(), kAllKinds[i], 0, y));
    followers.push_back(f.world().create<cat_coin_tree>(0, y - 70));
  }
  f.step();
  std::vector<double> before;
  for (Instance* p : followers) before.push_back(p->x);

  f.push(InputEvent::touch_down, 100, TreeFixture::kTouchY);
  f.step();
  f.push(InputEvent::touch_move, 150, TreeFixture::kTouchY);  // 50 right: the tree goes 100
  f.step();
  EXPECT_EQ(f.the_tree->x, TreeFixture::kTreeX + 100);
  for (size_t i = 0; i < followers.size(); ++i)
    EXPECT_EQ(followers[i]->x, before[i] + 100) << followers[i]->object_name();

  // Let go: it stays; a new touch carries on from there.
  f.lift();
  f.drag_by(-30, TreeFixture::kTouchY);
  EXPECT_EQ(f.the_tree->x, TreeFixture::kTreeX + 40);
  for (size_t i = 0; i < followers.size(); ++i) EXPECT_EQ(followers[i]->x, before[i] + 40);
}

TEST(TreeDrag, OnlyATouchOnTheTreeAboveItsBaseTakesItAndOnlyWhileTheCatExists) {
  struct Case {
    const char* name;
    double touch_above_base;  // the touch's height above the tree's base
    bool with_cat;
    bool moves;
  };
  const Case cases[] = {
      {"just above the base's strip", 112, true, true},
      {"111 above the base: the band is open", 111, true, false},
      {"on the base's strip", 50, true, false},
      {"below the base", -50, true, false},
      {"near the crown", 11199, true, true},
      {"11200 above the base: the band is open", 11200, true, false},
      {"no cat", 1000, false, false},
  };
  for (const Case& c : cases) {
    TreeFixture f(TreeFixture::kTouchY + c.touch_above_base, c.with_cat);
    f.drag_by(50, TreeFixture::kTouchY);
    EXPECT_EQ(f.the_tree->x, TreeFixture::kTreeX + (c.moves ? 100 : 0)) << c.name;
    EXPECT_EQ(f.g().touch, c.moves ? 1 : 0) << c.name;
    f.lift();
    EXPECT_EQ(f.g().touch, 0) << c.name;
  }
}

TEST(TreeDrag, ABranchNeverTakesTheTouch) {
  // A branch standing below the tree's band: a touch on it takes nothing.
  TreeFixture f(500);
  Instance* b = lay_branch(f.world(), K::right, 0, 560);
  f.step();
  const double x = b->x;
  f.drag_by(50, 560);
  EXPECT_EQ(b->x, x);
  EXPECT_EQ(f.g().touch, 0);
}

// --- removal ---

TEST(TreeStretchRemoval, BranchesGoBelowTheRoomTheTreeOnly11600Lower) {
  struct Case {
    const char* name;
    bool is_tree;
    double below_room;  // y - room height
    bool with_cat;
    bool stays;
  };
  const Case cases[] = {
      {"branch on the room's edge", false, 0, true, true},
      {"branch below it", false, 1, true, false},
      {"branch below it, no cat", false, 1, false, false},
      {"tree 11600 below", true, 11600, true, true},
      {"tree 11601 below", true, 11601, true, false},
      {"tree 11601 below, no cat", true, 11601, false, true},
  };
  for (const Case& c : cases) {
    TreeFixture f(-5000, c.with_cat);  // a tree for the branch, far from the cases
    const double y = f.world().room_height() + c.below_room;
    const Instance* p = c.is_tree ? f.world().create<tree>(100, y) : lay_branch(f.world(), K::left, 0, y);
    const int64_t id = p->id();
    f.step();
    EXPECT_EQ(f.alive_by_id(id), c.stays) << c.name;
  }
}

TEST(TreeStretchRemoval, ABranchWithoutATreeSaysSoAndKeepsItsPlace) {
  CourseFixture f;
  f.world().log.take();
  Instance* b = lay_branch(f.world(), K::right_two, 123, 400);
  f.step();
  EXPECT_EQ(b->x, 123);
  const std::vector<std::string> lines = f.world().log.take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "branch_right_two: no tree to stand by; it keeps its place"),
            lines.end());
}

// --- the tree's own coin ---

TEST(TreeCoin, TheTreesOwnCoinIsAnOrdinaryCoin330To410TowardsTheViewsMiddle) {
  CourseFixture f;
  struct Case {
    double tree_x;
    double towards_middle;
  };
  const std::set<double> shifts = {10, 20, 30, 40, -10, -20, -30, -40};
  for (const Case c : {Case{245, 1}, Case{400, -1}}) {
    std::set<double> seen;
    for (int i = 0; i < 400; ++i) {
      const double y = -20000.0 - 300 * i;
      const size_t first_new = f.world().instances().size();
      f.world().create<tree>(c.tree_x, y);
      const auto& all = f.world().instances();
      for (size_t k = first_new; k < all.size(); ++k) {
        if (all[k]->kind() != &cat_coin::kName) continue;
        EXPECT_EQ(all[k]->y, y - 70);
        seen.insert(c.tree_x + c.towards_middle * 370 - all[k]->x);
      }
    }
    ASSERT_FALSE(seen.empty()) << c.tree_x;
    for (double s : seen) EXPECT_EQ(shifts.count(s), 1u) << "tree at " << c.tree_x << ": shift " << s;
  }
}

// --- pictures ---

// The top-left corner of each branch picture relative to the branch's (x, y), as the game
// draws it.
TEST(TreePictures, EachBranchPictureHasItsTopLeftCornerAtTheKindsOffset) {
  CourseFixture f;
  struct Case {
    K kind;
    double left, top;  // from (x, y)
  };
  const Case cases[] = {{K::left, -75, -15},      {K::left_two, -100, -40}, {K::left_three, -130, -45},
                        {K::right, -170, -15},    {K::right_two, -210, -25}, {K::right_three, -80, -10}};
  for (const Case& c : cases) {
    const Sprite& s = f.world().sprites.get(branch_picture(c.kind));
    ASSERT_FALSE(s.placeholder) << branch_picture(c.kind);
    EXPECT_EQ(s.frames, 2) << branch_picture(c.kind);
    EXPECT_EQ(-kArtScale * s.origin_x, c.left) << branch_picture(c.kind);
    EXPECT_EQ(-kArtScale * s.origin_y, c.top) << branch_picture(c.kind);
  }
}

// Reads the tree picture as the game draws it: frame 0 with its bottom at the tree's y,
// frame 1 above it, the left edge at x - 5w/2 + 50.
struct TreePicture {
  const Sprite& s;
  double tree_x, tree_y;
  bool opaque(double room_x, double room_y) const {
    const double left = tree_x - kArtScale * s.w / 2 + 50;
    const int col = int(std::floor((room_x - left) / kArtScale));
    const int from_bottom = int(std::floor((tree_y - room_y) / kArtScale));  // 0 = bottom row
    if (col < 0 || col >= s.w || from_bottom < 0 || from_bottom >= 2 * s.h) return false;
    const int frame = from_bottom / s.h;
    const int row = s.h - 1 - from_bottom % s.h;
    return s.frame_row(frame, row)[col * 4 + 3] != 0;
  }
};

// Every branch, at every offset its tables allow at every row of the stretch, meets the
// trunk: the bough's trunk end lies on the bark or right next to it, neither short of the
// trunk nor through it.
TEST(TreePictures, EveryBranchAtEveryAllowedOffsetMeetsTheTrunk) {
  CourseFixture f;
  const Sprite& trunk = f.world().sprites.get(kSprTree);
  ASSERT_FALSE(trunk.placeholder);
  const double tree_x = 245, tree_y = 20000;
  const TreePicture pic{trunk, tree_x, tree_y};
  for (K k : kAllKinds) {
    const Sprite& s = f.world().sprites.get(branch_picture(k));
    ASSERT_FALSE(s.placeholder) << branch_picture(k);
    const bool left_kind = branch_side(k) < 0;
    const int end_col = left_kind ? s.w - 1 : 0;  // the column at the trunk
    const double toward_trunk = left_kind ? kArtScale : -kArtScale;
    for (int row = 0; row < kStretchRows; ++row) {
      const double d = kFirstBranchD + row * kRowSpacing;
      for (double self_x : branch_self_x_choices(k, d)) {
        const double bx = tree_x + branch_side(k) * self_x, by = tree_y - d;
        const double end_x = bx - kArtScale * s.origin_x + kArtScale * (end_col + 0.5);  // pixel centre
        bool meets = false;
        for (int r = 0; r < s.h && !meets; ++r) {
          if (s.frame_row(0, r)[end_col * 4 + 3] == 0) continue;  // no wood there
          const double ry = by - kArtScale * s.origin_y + kArtScale * (r + 0.5);
          meets = pic.opaque(end_x, ry) || pic.opaque(end_x + toward_trunk, ry);
        }
        EXPECT_TRUE(meets) << branch_picture(k) << " at d = " << d << ", self_x " << self_x;
      }
    }
  }
}

}  // namespace
}  // namespace mc
