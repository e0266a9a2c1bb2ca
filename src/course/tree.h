// The tree stretch (scores 44 to 93): a single tall tree with one branch per row. The rows
// have no ledges: the cat bounces from branch to branch, and the player drags the whole
// tree sideways, branches and coins with it.
//
//   tree                  scenery, 11200 pixels tall. Dragged by a touch anywhere on its
//                         height above the base (factor 2, the drag rule); lays an ordinary
//                         coin at its base now and then.
//   branch_left ...       six solid kinds. A branch never takes the touch: at the end of
//   branch_right_three    every frame it stands self_x left (left kinds) or right (right
//                         kinds) of the tree's x, so every branch moves with the tree in the
//                         frame the tree moves. self_x is chosen on creation by the branch's
//                         height above the tree's base: the branches come closer to the
//                         trunk towards the crown.
//
// Each branch may lay a tree coin (cat_coin_tree), which keeps its own distance from the
// tree the same way.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "run/drag.h"

namespace mc {

class wall_creator;

inline constexpr std::string_view kSprTree = "spr_tree";

class tree : public draggable<tree> {
 public:
  static constexpr std::string_view kName = "tree";
  static constexpr int kDepth = 25;  // behind the branches and ledges
  // Its touch band: the whole tree above its base, strictly between y - 11200 and y - 111.
  static constexpr DragBand kBand{11200, -111};
  static constexpr double kRemoveBelow = 11600;  // its base this far below the room's bottom edge

  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;


 private:
  void maybe_lay_coin();
};

// The six branch kinds, in the order of the kind table.
enum class BranchKind { left, left_two, left_three, right, right_two, right_three };
inline constexpr int kBranchKindCount = 6;

// The offsets a branch of this kind may take at height d above the tree's base (its
// self_x choice list; an entry listed twice is twice as likely).
std::vector<double> branch_self_x_choices(BranchKind kind, double d);
// The kind's picture, and the side of the tree it stands on (-1 left, +1 right).
std::string_view branch_picture(BranchKind kind);
double branch_side(BranchKind kind);

// What all six kinds share; `Kind` indexes the kind table in tree.cpp.
template <class T, BranchKind Kind>
class branch : public GameObject<T> {
 public:
  static constexpr int kDepth = 20;  // with the ledges: in front of the tree, behind the cat

  void on_create() override;
  void on_end_step() override;
  void on_touch_released() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double self_x = 0;  // its distance from the tree's x, fixed on creation
  DragFields drag;    // never used: a branch follows the tree, it is not dragged

 private:
  void maybe_lay_coin();
};

class branch_left : public branch<branch_left, BranchKind::left> {
 public:
  static constexpr std::string_view kName = "branch_left";
};
class branch_left_two : public branch<branch_left_two, BranchKind::left_two> {
 public:
  static constexpr std::string_view kName = "branch_left_two";
};
class branch_left_three : public branch<branch_left_three, BranchKind::left_three> {
 public:
  static constexpr std::string_view kName = "branch_left_three";
};
class branch_right : public branch<branch_right, BranchKind::right> {
 public:
  static constexpr std::string_view kName = "branch_right";
};
class branch_right_two : public branch<branch_right_two, BranchKind::right_two> {
 public:
  static constexpr std::string_view kName = "branch_right_two";
};
class branch_right_three : public branch<branch_right_three, BranchKind::right_three> {
 public:
  static constexpr std::string_view kName = "branch_right_three";
};

// The kind of a branch, or nothing for any other piece.
std::optional<BranchKind> branch_kind_of(const Instance& piece);

// Lays a branch of this kind at (x, y).
Instance* lay_branch(World& w, BranchKind kind, double x, double y);

// Lays the generator's next row of this stretch: the tree on the first row, then one
// branch and the counted marker. The gap (size, displace) stays that of the last
// waterfall row.
void lay_tree_row(wall_creator& gen);

}  // namespace mc
