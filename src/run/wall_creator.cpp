#include "run/wall_creator.h"

#include <array>
#include <limits>
#include <span>

#include "cats/cat_lookup.h"
#include "run/gap_markers.h"
#include "run/player.h"
#include "run/row_request.h"
#include "run/scrolls.h"
#include "run/wall.h"

namespace mc {

namespace {

// --- row geometry ---
constexpr double kPieceOffset = 400;     // a piece's centre from the gap's centre, before size / 2

// Where the stretch pieces stand, from the generator (they are laid once they exist).
constexpr double kCloudPieceOffset = 375;
constexpr double kTreeAtX = -25;         // the tree ...
constexpr double kTreeAtY = 20;          // ... with its base about at the row below
constexpr double kWaterfallSoundAbove = 416;  // the pool row's waterfall_snd
constexpr double kColumnLeft = 272;           // the waterfall column piece, at the row's height
constexpr double kLogSpread = 270;            // a log or top log within this of the middle
constexpr double kTopLogAbove = 228;
constexpr double kLogAbove = 468;
// Coins stand 70 above the height of their row, so that their touch band is the row's.
constexpr double kCoinAboveRow = 70;
constexpr double kRainbowCoinAbove = wall_creator::kRowBelow + kCoinAboveRow;

// --- choice lists (an entry listed twice is twice as likely) ---
// The first three rows of a run; the third may put its gap further out.
constexpr std::array<double, 12> kOpeningDisplace = {0, 20, 40, 60, 70, 80, 0, -20, -40, -60, -70, -80};
constexpr std::array<double, 16> kOpeningDisplaceWide = {0,  20,  40,  60,  70,  80,  90,  100,
                                                         0, -20, -40, -60, -70, -80, -90, -100};
constexpr int kOpeningRows = 3;

// Waterfall zone. 150 is listed, -150 is not.
constexpr std::array<double, 6> kWaterfallSizes = {250, 230, 210, 200, 190, 170};
constexpr std::array<double, 17> kWaterfallDisplace = {0,   20,  60,  70,  80,  90,  100, 150, 200,
                                                       0,   -20, -60, -70, -80, -90, -100, -200};
constexpr std::array<int, 3> kWaterfallLengths = {4, 5, 6};

// Tree zone: one branch a row, of one of the six kinds (their behaviour is the tree's).
constexpr std::array<std::string_view, 6> kBranchKinds = {
    "branch_left", "branch_left_two", "branch_left_three",
    "branch_right", "branch_right_two", "branch_right_three"};

// Cloud zone.
constexpr double kCloudSize = 110;
constexpr std::array<double, 12> kCloudDisplace = {60,  70,  80,  90,  100,  150,
                                                   -60, -70, -80, -90, -100, -150};
constexpr std::array<int, 2> kCloudKinds = {1, 2};  // cloudwall_1, cloudwall_2
constexpr std::array<double, 4> kBackgroundCloudOffset = {50, 100, -150, -100};

// Space zone, and the rainbow rows after the spacers. 150 is listed, -150 is not.
constexpr std::array<double, 7> kSpaceSizes = {200, 240, 180, 160, 200, 180, 150};
constexpr std::array<double, 15> kSpaceDisplace = {60,  70,  80,  90,  100,  150,  200, 210,
                                                   -60, -70, -80, -90, -100, -200, -210};
// 1 a rocket, 2 to 4 a satellite of the slow, middle or fast kind.
constexpr std::array<int, 4> kSatelliteValues = {1, 2, 3, 4};
constexpr double kRocketOffset = 800;
constexpr double kSatelliteOffset = 600;

// Rainbow zone.
constexpr int kSpacerRows = 8;                // rows with nothing to stand on
constexpr double kJumpSpeedPerRainbowRow = 0.0025;
constexpr int kRainbowCoinOdds = 2;           // a coin on 0 of 0..2
constexpr int kRainbowCoinOddsLucky = 1;      // ... of 0..1 for the lucky cat

// --- the waterfall sequence ---
constexpr int kSequenceChanceLimit = 10;      // a real from 0 to 10 ...
constexpr int kSequenceChanceAbove = 8;       // ... above 8: one chance in five
constexpr int kStretchLastLogScore = 39;      // the scores that make the last sequence of the
constexpr int kStretchForcedScore = 40;       // stretch run into the tree
constexpr int kForcedLength = 5;              // a fresh sequence at 40: pool 40, logs 41-42, top log 43
constexpr int kStretchedLength = 6;           // a running one: logs 40-42, top log 43, no pool
constexpr int kTopLogLeft = 2;                // `create` on the top-log row
constexpr int kSourceLeft = 1;                // `create` on the source row

// The stretch of a row by the score when it is laid. After 993 the course does not end:
// the rainbow rows go on. A course that stopped there would leave a cat flying on in the
// stars phase with nothing left to meet and a run that never ends; with more rainbow
// ledges, and a climb that keeps speeding up, the run ends on one of them sooner or later.
struct ZoneRow {
  int last_score;
  Zone zone;
};
constexpr std::array<ZoneRow, 5> kZones = {{
    {43, Zone::waterfall},
    {93, Zone::tree},
    {143, Zone::clouds},
    {193, Zone::space},
    {std::numeric_limits<int>::max(), Zone::rainbow},  // 8 spacer rows first; no end
}};

template <class T, size_t N>
T pick(Random& r, const std::array<T, N>& list) {
  return r.choose(std::span<const T>(list));
}

}  // namespace

Zone zone_for_score(double score) {
  for (const ZoneRow& z : kZones) {
    if (score <= z.last_score) return z.zone;
  }
  return kZones.back().zone;
}

WaterfallRow next_waterfall_row(WaterfallBook& b, int score, Random& random) {
  // A sequence about to lay its top log at 39 lays one more log instead ...
  if (score == kStretchLastLogScore && b.create == kTopLogLeft) b.create = kTopLogLeft + 1;
  // ... and at 40 the last sequence of the stretch is forced to end on a top log at 43, so
  // its source row would fall on 44 and is never laid: the tree stands above it.
  if (score == kStretchForcedScore) {
    b.size = b.create == 0 ? kForcedLength : kStretchedLength;
    b.create = kForcedLength;
  }
  if (b.manifest == 0 && b.create == 0 &&
      random.random_range(0, kSequenceChanceLimit) > kSequenceChanceAbove) {
    b.manifest = 1;
  }
  if (b.manifest == 1) {
    b.size = pick(random, kWaterfallLengths);
    b.create = b.size;
    b.manifest = 0;
  }
  WaterfallRow kind = WaterfallRow::log;
  if (b.create == 0) {
    kind = WaterfallRow::ordinary;
  } else if (b.create == b.size) {
    kind = WaterfallRow::pool;
  } else if (b.create == kTopLogLeft) {
    kind = WaterfallRow::top_log;
  } else if (b.create == kSourceLeft) {
    kind = WaterfallRow::source;
  }
  if (kind != WaterfallRow::ordinary) b.create -= 1;
  return kind;
}

void lay_ordinary_row(World& w, double x, double row_y, double size, double displace) {
  w.create<wall>(x - kPieceOffset - displace - size / 2, row_y);
  w.create<wall>(x + kPieceOffset - displace + size / 2, row_y);
  w.create<wall_pass>(x, row_y);
}

double lay_opening_row(World& w, double x, double row_y, bool wide) {
  const double displace = wide ? pick(w.random, kOpeningDisplaceWide) : pick(w.random, kOpeningDisplace);
  lay_ordinary_row(w, x, row_y, wall_creator::kOpeningSize, displace);
  return displace;
}

void request_new_row(World& w) {
  if (wall_creator* g = w.find_first<wall_creator>()) g->create = 1;
}

double wall_creator::left_x() const { return x - kPieceOffset - displace - size / 2; }
double wall_creator::right_x() const { return x + kPieceOffset - displace + size / 2; }

void wall_creator::on_create() {
  groups = group_scrolled;
  size = kOpeningSize;
  for (int row = 0; row < kOpeningRows; ++row) {
    displace = lay_opening_row(world(), x, row_y(), row == kOpeningRows - 1);
    move_up();
  }
}

void wall_creator::on_step() {
  if (create != 1) return;
  lay_row();  // however many markers asked since the last step: one row
  create = 0;
}

void wall_creator::lay_row() {
  static constexpr std::array<void (wall_creator::*)(), 5> kLayers = {
      &wall_creator::lay_waterfall_row, &wall_creator::lay_tree_row,
      &wall_creator::lay_cloud_row, &wall_creator::lay_space_row,
      &wall_creator::lay_rainbow_row};
  (this->*kLayers[size_t(zone_for_score(globals().climb_count))])();
  move_up();
}

void wall_creator::move_up() { y -= kRowSpacing; }

// The stretch pieces are not built yet. Until they are, each zone keeps all of its own
// bookkeeping and choices but lays an ordinary row (two ledges and a counted marker) where
// its pieces would stand, so that the course never has a hole.

void wall_creator::lay_waterfall_row() {
  Random& r = world().random;
  WaterfallBook book{waterfall_manifest, waterfall_size, waterfall_create};
  [[maybe_unused]] const WaterfallRow kind = next_waterfall_row(book, int(globals().climb_count), r);
  waterfall_manifest = book.manifest;
  waterfall_size = book.size;
  waterfall_create = book.create;
  size = pick(r, kWaterfallSizes);
  displace = pick(r, kWaterfallDisplace);
  // Stand-in for every kind: pool (waterfall_snd kWaterfallSoundAbove above and the pool
  // ledges), log (a log kLogAbove above, within kLogSpread, and a column piece kColumnLeft
  // left), top log (log_top kTopLogAbove above and a column piece), source (the top
  // ledges). An ordinary row is ordinary for good.
  lay_ledges();
  lay_counted_marker();
}

void wall_creator::lay_tree_row() {
  // size and displace keep the values of the last waterfall row.
  if (tree == 0) {
    // Stand-in: the tree (at x + kTreeAtX, y + kTreeAtY) is not built yet.
    tree = 1;
  }
  // Stand-in for one branch of kBranchKinds at (left_x(), row_y()).
  lay_ledges();
  lay_counted_marker();
}

void wall_creator::lay_cloud_row() {
  Random& r = world().random;
  size = kCloudSize;
  displace = pick(r, kCloudDisplace);
  cloud_select = pick(r, kCloudKinds);
  // Stand-in for the two cloud ledges (at x -+ kCloudPieceOffset ...) and the background
  // cloud (at x - one of kBackgroundCloudOffset): ordinary ledges at the row's positions.
  lay_ledges();
  lay_counted_marker();
}

void wall_creator::lay_space_row() {
  Random& r = world().random;
  size = pick(r, kSpaceSizes);
  displace = pick(r, kSpaceDisplace);
  satellite_value = pick(r, kSatelliteValues);
  // Stand-in for the rocket (value 1, at x + kRocketOffset - displace - size / 2) or the
  // satellite (2 to 4, at x + kSatelliteOffset - displace + size / 2).
  lay_ledges();
  lay_counted_marker();
}

void wall_creator::lay_rainbow_row() {
  if (spacer < kSpacerRows) {
    spacer += 1;
    lay_spacer_row();
    return;
  }
  World& w = world();
  if (player* cat = w.find_first<player>()) cat->jumpspeed += kJumpSpeedPerRainbowRow;
  size = pick(w.random, kSpaceSizes);
  displace = pick(w.random, kSpaceDisplace);
  // Stand-in for the rainbow ledges (rainbow_left at the left position, rainbow at the right).
  lay_ledges();
  lay_rainbow_coin();
  lay_counted_marker();
}

// Only an uncounted marker: the score stands still while the cat crosses these rows.
void wall_creator::lay_spacer_row() { world().create<wall_pass_2>(x, row_y()); }

void wall_creator::lay_rainbow_coin() {
  World& w = world();
  const bool lucky = chosen_cat_sprite(dataMap()) == kLuckyCatSprite;
  if (w.random.irandom(lucky ? kRainbowCoinOddsLucky : kRainbowCoinOdds) != 0) return;
  const double coin_x = x - displace + w.random.random_range(-size / 2, size / 2);  // in the gap
  lay_coin(w, coin_x, y - kRainbowCoinAbove);
}

void wall_creator::lay_ledges() {
  world().create<wall>(left_x(), row_y());
  world().create<wall>(right_x(), row_y());
}

void wall_creator::lay_counted_marker() { world().create<wall_pass>(x, row_y()); }

void wall_creator::describe(FieldWriter& out) const {
  out.field("size", size);
  out.field("displace", displace);
  out.field("create", create);
  out.field("spacer", spacer);
  out.field("tree", tree);
  out.field("waterfall_manifest", waterfall_manifest);
  out.field("waterfall_size", waterfall_size);
  out.field("waterfall_create", waterfall_create);
  out.field("cloud_select", cloud_select);
  out.field("satellite_value", satellite_value);
}

}  // namespace mc
