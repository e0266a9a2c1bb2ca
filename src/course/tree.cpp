#include "course/tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "course/cat_coin.h"
#include "platform/draw.h"
#include "run/player.h"
#include "run/row_request.h"
#include "run/wall_creator.h"

namespace mc {

namespace {

// --- the tree ---
// It stands at the generator's x - 25, its base 20 below the generator: about at the
// height of the row below.
constexpr double kTreeAtX = -25;
constexpr double kTreeAtY = 20;
// Its picture's left edge is this far right of x - (5 x its width) / 2: the trunk's
// middle stands 25 right of x.
constexpr double kTreePictureShift = 50;

// Its own coin, an ordinary one at its base: a real from 0 to 20 below 1, one tree in 20
// (the lucky cat too). It lies 370 (less a shift) from the tree's x towards the view's
// middle.
constexpr double kTreeCoinChanceLimit = 20;
constexpr double kTreeCoinChanceBelow = 1;
constexpr double kTreeCoinFromX = 370;
constexpr std::array<double, 8> kTreeCoinShift = {10, 20, 30, 40, -10, -20, -30, -40};

// --- the branches ---
// A branch's self_x list is chosen by the band of its height d above the tree's base:
// below 1000, below 2000, ... below 10000, then one list for 10000 or more.
constexpr double kBandHeight = 1000;
constexpr int kBands = 11;
using SelfXList = std::span<const double>;
using SelfXTable = std::array<SelfXList, kBands>;

namespace left_lists {
constexpr double b0[] = {105, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 205};
constexpr double b1[] = {105, 110, 120, 130, 140, 150, 160, 170, 180, 190};
constexpr double b2[] = {105, 110, 120, 130, 140, 150, 160, 165};
constexpr double b3[] = {90, 100, 110, 120, 130, 140, 150};
constexpr double b4[] = {65, 70, 80, 90, 100, 110, 120, 130};
constexpr double b5[] = {55, 60, 70, 80, 90, 100, 110, 120};
constexpr double b6[] = {65, 70, 80, 90, 100, 105};
constexpr double b7[] = {50, 60, 70, 80, 90, 100};
constexpr double b8[] = {60, 70, 80};
constexpr double b9[] = {50, 60, 70};
constexpr double top[] = {40};
}  // namespace left_lists
constexpr SelfXTable kLeftSelfX = {left_lists::b0, left_lists::b1, left_lists::b2, left_lists::b3,
                                   left_lists::b4, left_lists::b5, left_lists::b6, left_lists::b7,
                                   left_lists::b8, left_lists::b9, left_lists::top};

namespace left_two_lists {
constexpr double b0[] = {180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280};
constexpr double b1[] = {180, 190, 200, 210, 220, 230, 240, 250, 260, 265};
constexpr double b2[] = {180, 190, 200, 210, 220, 230, 240};
constexpr double b3[] = {165, 170, 180, 190, 200, 210, 220, 225};
constexpr double b4[] = {140, 150, 160, 170, 180, 190, 200, 205};
constexpr double b5[] = {130, 140, 150, 160, 170, 180, 190, 195};
constexpr double b6[] = {140, 150, 160, 170, 180};
constexpr double b7[] = {125, 130, 140, 150, 160, 170, 175};
constexpr double b8[] = {135, 140, 150, 155};
constexpr double b9[] = {125, 120, 130, 140, 145};
constexpr double top[] = {115};
}  // namespace left_two_lists
constexpr SelfXTable kLeftTwoSelfX = {
    left_two_lists::b0, left_two_lists::b1, left_two_lists::b2, left_two_lists::b3,
    left_two_lists::b4, left_two_lists::b5, left_two_lists::b6, left_two_lists::b7,
    left_two_lists::b8, left_two_lists::b9, left_two_lists::top};

namespace right_lists {
constexpr double b0[] = {200, 210, 220, 230, 240, 250, 260, 270, 280, 290, 300, 310, 320};
constexpr double b1[] = {210, 220, 230, 240, 250, 260, 270, 280};
constexpr double b2[] = {215, 220, 230, 240, 250, 260, 270, 280};
constexpr double b3[] = {225, 230, 240, 250, 260, 270, 280};
constexpr double b4[] = {230, 240, 250, 260, 270, 280};
constexpr double b5[] = {235, 240, 250, 260, 270, 280};
constexpr double b6[] = {235, 240, 250, 260, 270, 275};
constexpr double b7[] = {240, 250, 260, 270, 275};
constexpr double b8[] = {240, 250, 260, 270, 275};
constexpr double b9[] = {240, 245, 250};
constexpr double top[] = {245};
}  // namespace right_lists
constexpr SelfXTable kRightSelfX = {right_lists::b0, right_lists::b1, right_lists::b2, right_lists::b3,
                                    right_lists::b4, right_lists::b5, right_lists::b6, right_lists::b7,
                                    right_lists::b8, right_lists::b9, right_lists::top};

namespace right_two_lists {
constexpr double b0[] = {240, 250, 260, 270, 280, 290, 300, 310, 320, 330, 340, 350, 360};
constexpr double b1[] = {245, 250, 260, 270, 280, 290, 300, 310, 315};
constexpr double b2[] = {250, 260, 270, 280, 290, 300, 310, 315};
constexpr double b3[] = {260, 270, 280, 290, 300, 310, 315};
constexpr double b4[] = {265, 270, 280, 290, 300, 315};
constexpr double b5[] = {270, 280, 290, 300, 310};
constexpr double b6[] = {270, 280, 290, 300, 310};
constexpr double b7[] = {275, 280, 290, 300, 310};
constexpr double b8[] = {275, 280, 285};
constexpr double b9[] = {275, 280, 285};
constexpr double top[] = {280};
}  // namespace right_two_lists
constexpr SelfXTable kRightTwoSelfX = {
    right_two_lists::b0, right_two_lists::b1, right_two_lists::b2, right_two_lists::b3,
    right_two_lists::b4, right_two_lists::b5, right_two_lists::b6, right_two_lists::b7,
    right_two_lists::b8, right_two_lists::b9, right_two_lists::top};

// The third kind on each side takes the lists of a sibling, shifted: the long left bough
// stands 95 further out than the second left one, the short right bough 95 closer in than
// the first right one.
constexpr double kThreeShift = 95;

constexpr double kLeftSide = -1;  // x = the tree's x - self_x
constexpr double kRightSide = 1;  // x = the tree's x + self_x

template <class T>
Instance* create_branch(World& w, double x, double y) {
  return w.create<T>(x, y);
}

struct BranchKindRow {
  Kind name;
  Instance* (*create)(World&, double, double);
  std::string_view picture;
  double side;              // kLeftSide or kRightSide of the tree
  const SelfXTable* lists;  // the base lists by height band
  double shift;             // added to every entry of the base lists
};
// One row per kind, in the order of BranchKind.
constexpr BranchKindRow kKinds[] = {
    {&branch_left::kName, &create_branch<branch_left>, "spr_branch_left", kLeftSide, &kLeftSelfX, 0},
    {&branch_left_two::kName, &create_branch<branch_left_two>, "spr_branch_two_left", kLeftSide,
     &kLeftTwoSelfX, 0},
    {&branch_left_three::kName, &create_branch<branch_left_three>, "spr_branch_three_left", kLeftSide,
     &kLeftTwoSelfX, kThreeShift},
    {&branch_right::kName, &create_branch<branch_right>, "spr_branch_right", kRightSide, &kRightSelfX, 0},
    {&branch_right_two::kName, &create_branch<branch_right_two>, "spr_branch_two_right", kRightSide,
     &kRightTwoSelfX, 0},
    {&branch_right_three::kName, &create_branch<branch_right_three>, "spr_branch_three_right",
     kRightSide, &kRightSelfX, -kThreeShift},
};
static_assert(std::size(kKinds) == size_t(kBranchKindCount), "one row per branch kind");

const BranchKindRow& kind_row(BranchKind k) { return kKinds[size_t(k)]; }

// The band of a height above the tree's base; a branch below the base (never laid so)
// takes the lowest band.
size_t band_of(double d) {
  return size_t(std::clamp(std::floor(d / kBandHeight), 0.0, double(kBands - 1)));
}

double choose_self_x(Random& r, BranchKind k, double d) {
  const BranchKindRow& row = kind_row(k);
  return r.choose((*row.lists)[band_of(d)]) + row.shift;
}

// The highlight frame is laid over the bough at this opacity.
constexpr double kHighlightAlpha = 0.3;
// A branch lays a tree coin kCoinAboveRow above itself on one branch in five (one in two for the
// lucky cat).
constexpr int kBranchCoinDraw = 4;
// A bough's surface while its picture has no box of its own: about where the cat lands.
constexpr Box kBoughFallback{-60, -15, 60, 5};

// Each row lays one branch, of the six kinds equally likely.
constexpr std::array<BranchKind, kBranchKindCount> kBranchChoice = {
    BranchKind::left,  BranchKind::left_two,  BranchKind::left_three,
    BranchKind::right, BranchKind::right_two, BranchKind::right_three};

}  // namespace

// --- lookups ---

std::vector<double> branch_self_x_choices(BranchKind kind, double d) {
  const BranchKindRow& row = kind_row(kind);
  std::vector<double> out;
  for (double v : (*row.lists)[band_of(d)]) out.push_back(v + row.shift);
  return out;
}

std::string_view branch_picture(BranchKind kind) { return kind_row(kind).picture; }
double branch_side(BranchKind kind) { return kind_row(kind).side; }

// --- tree ---

void tree::on_create() {
  depth = kDepth;
  groups = group_noncollision_scroll | group_scrolled;
  drag_init(drag, x);
  maybe_lay_coin();
}

void tree::maybe_lay_coin() {
  World& w = world();
  if (w.random.random_range(0, kTreeCoinChanceLimit) >= kTreeCoinChanceBelow) return;
  const bool right_of_middle = x > w.view.left() + w.view.w / 2.0;
  const double towards_middle = right_of_middle ? kTreeCoinFromX : -kTreeCoinFromX;
  lay_coin(w, x - towards_middle - w.random.choose(kTreeCoinShift), y - kCoinAboveRow);
}

void tree::on_step() {
  World& w = world();
  Globals& g = globals();
  drag_desktop_key(*this, g, drag);
  // Dragged, and gone, only while the cat exists.
  if (!w.exists<player>()) return;
  drag_step(*this, g, drag, true, kBand);
  if (y - kRemoveBelow > w.room_height()) destroy();
}


void tree::on_draw(Draw& d) {
  const Sprite& s = world().sprites.get(kSprTree);
  // Two frames stacked: frame 0 with its bottom edge at y, frame 1 right above it. Placed
  // by their edges, so the picture's origin does not matter.
  const double left = x - kArtScale * s.w / 2 + kTreePictureShift;
  const double frame_h = kArtScale * s.h;
  const double at_x = left + kArtScale * s.origin_x;
  const double origin_y = kArtScale * s.origin_y;
  d.alpha = 1;
  d.sprite(s, 0, at_x, y - frame_h + origin_y);
  d.sprite(s, 1, at_x, y - 2 * frame_h + origin_y);
}

void tree::describe(FieldWriter& out) const { describe_drag(drag, out); }

// --- branches ---

template <class T, BranchKind Kind>
void branch<T, Kind>::on_create() {
  World& w = this->world();
  this->depth = kDepth;
  this->groups = group_wall | group_scrolled;
  const Sprite& s = w.sprites.get(kind_row(Kind).picture);
  if (s.has_box && !s.placeholder) {
    this->mask_from_sprite(s);
  } else {
    this->has_mask = true;
    this->mask = kBoughFallback;
  }
  drag_init(drag, this->x);
  // Its height above the tree's base does not change later: both scroll alike.
  const tree* t = w.template find_first<tree>();
  if (!t) {
    w.log.write(std::string(T::kName) + ": no tree to stand by; it keeps its place");
  }
  self_x = choose_self_x(w.random, Kind, t ? t->y - this->y : 0);
  maybe_lay_coin();
}

template <class T, BranchKind Kind>
void branch<T, Kind>::maybe_lay_coin() {
  World& w = this->world();
  if (coin_chance(w, kBranchCoinDraw)) w.create<cat_coin_tree>(this->x, this->y - kCoinAboveRow);
}

template <class T, BranchKind Kind>
void branch<T, Kind>::on_end_step() {
  World& w = this->world();
  if (const tree* t = w.template find_first<tree>()) this->x = t->x + kind_row(Kind).side * self_x;
  if (this->y > w.room_height()) this->destroy();
}

// It never owns the touch, but a release frees it like every course piece's release.
template <class T, BranchKind Kind>
void branch<T, Kind>::on_touch_released() {
  drag_release(drag, this->globals());
}

template <class T, BranchKind Kind>
void branch<T, Kind>::on_draw(Draw& d) {
  const Sprite& s = this->world().sprites.get(kind_row(Kind).picture);
  // The picture's origin puts its top-left corner at the kind's offset from (x, y).
  d.alpha = 1;
  d.sprite(s, 0, this->x, this->y);
  d.alpha = kHighlightAlpha;
  d.sprite(s, 1, this->x, this->y);
  d.alpha = 1;
}

template <class T, BranchKind Kind>
void branch<T, Kind>::describe(FieldWriter& out) const {
  out.field("self_x", self_x);
  describe_drag(drag, out);
}

template class branch<branch_left, BranchKind::left>;
template class branch<branch_left_two, BranchKind::left_two>;
template class branch<branch_left_three, BranchKind::left_three>;
template class branch<branch_right, BranchKind::right>;
template class branch<branch_right_two, BranchKind::right_two>;
template class branch<branch_right_three, BranchKind::right_three>;

std::optional<BranchKind> branch_kind_of(const Instance& piece) {
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    if (piece.kind() == kKinds[i].name) return BranchKind(i);
  }
  return std::nullopt;
}

Instance* lay_branch(World& w, BranchKind kind, double x, double y) {
  return kind_row(kind).create(w, x, y);
}

// --- the row ---

void lay_tree_row(wall_creator& gen) {
  World& w = gen.world();
  if (gen.tree == 0) {
    w.create<tree>(gen.x + kTreeAtX, gen.y + kTreeAtY);
    gen.tree = 1;
  }
  lay_branch(w, w.random.choose(kBranchChoice), gen.left_x(), gen.row_y());
  gen.lay_counted_marker();
}

}  // namespace mc
