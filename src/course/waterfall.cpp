#include "course/waterfall.h"

#include <array>

#include "run/wall_creator.h"

namespace mc {

namespace {

// The row's gap. 150 is listed, -150 is not.
constexpr std::array<double, 6> kWaterfallSizes = {250, 230, 210, 200, 190, 170};
constexpr std::array<double, 17> kWaterfallDisplace = {0,   20,  60,  70,  80,  90,  100, 150, 200,
                                                       0,   -20, -60, -70, -80, -90, -100, -200};

// --- the waterfall sequence ---
constexpr std::array<int, 3> kWaterfallLengths = {4, 5, 6};
constexpr int kSequenceChanceLimit = 10;  // a real from 0 to 10 ...
constexpr int kSequenceChanceAbove = 8;   // ... above 8: one chance in five
constexpr int kStretchLastLogScore = 39;  // the scores that make the last sequence of the
constexpr int kStretchForcedScore = 40;   // stretch run into the tree
constexpr int kForcedLength = 5;          // a fresh sequence at 40: pool 40, logs 41-42, top log 43
constexpr int kStretchedLength = 6;       // a running one: logs 40-42, top log 43, no pool
constexpr int kTopLogLeft = 2;            // `create` on the top-log row
constexpr int kSourceLeft = 1;            // `create` on the source row

// Where the pieces stand, from the generator (they are laid once they exist).
[[maybe_unused]] constexpr double kWaterfallSoundAbove = 416;  // the pool row's waterfall_snd
[[maybe_unused]] constexpr double kColumnLeft = 272;  // the column piece, at the row's height
[[maybe_unused]] constexpr double kLogSpread = 270;   // a log or top log within this of the middle
[[maybe_unused]] constexpr double kTopLogAbove = 228;
[[maybe_unused]] constexpr double kLogAbove = 468;

}  // namespace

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
    b.size = random.choose(kWaterfallLengths);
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

void lay_waterfall_row(wall_creator& gen) {
  World& w = gen.world();
  WaterfallBook book{gen.waterfall_manifest, gen.waterfall_size, gen.waterfall_create};
  [[maybe_unused]] const WaterfallRow kind = next_waterfall_row(book, int(gen.score()), w.random);
  gen.waterfall_manifest = book.manifest;
  gen.waterfall_size = book.size;
  gen.waterfall_create = book.create;
  gen.size = w.random.choose(kWaterfallSizes);
  gen.displace = w.random.choose(kWaterfallDisplace);
  // Stand-in until the pieces exist: an ordinary row for every kind.
  lay_ordinary_row(w, gen.x, gen.row_y(), gen.size, gen.displace);
}

bool is_log(const Instance& piece) {
  return piece.object_name() == "log" || piece.object_name() == "log_top";
}

}  // namespace mc
