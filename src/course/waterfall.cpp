#include "course/waterfall.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/draw.h"
#include "run/gap_markers.h"
#include "run/player.h"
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

// --- where the pieces stand, from the generator at (x, y) ---
constexpr double kWaterfallSoundAbove = 416;  // the pool row's emitter: 208 above the row
constexpr double kColumnLeft = 272;           // the column piece, at the row's height
constexpr double kLogSpread = 270;            // a log or top log within this of the middle
constexpr double kTopLogAbove = 228;          // 20 above the row: resting at the brink
constexpr double kLogAbove = 468;             // 260 above the row: it floats down into it
constexpr double kLogAboveRow = kLogAbove - wall_creator::kRowBelow;

// --- pool and top ledges ---
// One in nine carries a coin (one in two for the lucky cat), 70 above it on the gap side.
constexpr int kLedgeCoinDraw = 8;
constexpr std::array<double, 10> kRightLedgeCoinShift = {30, 40, -10, -20, -30, -40, -80, -100, -120, -140};
constexpr std::array<double, 11> kLeftLedgeCoinShift = {10, 20, 30, 40, 60, 80, 100, 120, 140, -10, -20};
// The left pool ledge stands behind the other ledges, so the water it draws below its row
// stays behind the grass of the row beneath.
constexpr int kPoolLeftDepth = wall::kDepth + 1;

// --- the pool's water: nine bands of 5 picture rows below the row, fading out ---
constexpr std::array<double, 9> kPoolBandAlpha = {0.95, 0.9, 0.8, 0.75, 0.65, 0.5, 0.35, 0.2, 0.1};
constexpr int kPoolBandRows = 5;
constexpr double kPoolWaterBelowRow = 1;      // the first band's top, below the row's height
constexpr double kPoolWaterFrameSpeed = 0.5;  // frame = waterfall_index / 2
constexpr int kPoolDropsRows = 45;
constexpr double kPoolDropsAlpha = 0.2;
constexpr double kDropsFrameSpeed = 2;        // frame = waterfall_index * 2

// --- the column piece ---
constexpr int kColumnDepth = wall::kDepth + 10;  // behind every ledge and log
constexpr double kColumnFrameSpeed = 2;          // frame = waterfall_index * 2
constexpr double kColumnWaterLeft = 10;          // the sheet starts 10 left of x, the drops at x
constexpr double kColumnDropsAlpha = 0.35;

// --- logs ---
constexpr double kLogPictureSpeed = 0.25;  // floating and sinking pictures, frames a frame
constexpr double kLogGoneFrame = 5;        // the sinking picture has played: 20 frames
constexpr double kLogTopAbove = 35;        // the picture's top above the log's y
// The log's box while its picture has none of its own: the trunk's top at y - 20.
constexpr Box kLogMaskFallback{-80, -20, 80, 15};
constexpr std::array<std::string_view, 2> kSndLogTouch = {"snd_log_1", "snd_log_2"};

// The top log: 459 frames at rest (drifting right at 0.15), tipping through the resting
// picture's frames to 15 at 0.18 a frame (about 84 frames), 30 frames hanging at the last
// one, then floating and sinking like a floating log.
constexpr int kTopLogRestFrames = 460;
constexpr double kTopLogDrift = -0.15;
constexpr double kTipLastFrame = 15;
constexpr double kTipSpeed = 0.18;
constexpr int kHangFrames = 30;

// --- the sound emitter ---
// The first loop that is not playing; the third when all are busy.
constexpr std::array<std::string_view, 3> kWaterfallLoops = {kSndWaterfall, kSndWaterfall2, kSndWaterfall3};
// The loop's volume is the emitter's gain less this: silent until it has come half way to
// the view's middle, 0.5 as it passes it.
constexpr double kGainSilence = 0.5;

// Draws picture rows [top, top + rows) of the texture columns [col0, col0 + ncols), column
// c at room x 5c with its top at y; the texture repeats every picture width.
void draw_texture_columns(Draw& d, const Sprite& s, double frame, int col0, int ncols, int top,
                          int rows, double y) {
  if (s.w <= 0) return;
  for (int c = col0, end = col0 + ncols; c < end;) {
    const int src = ((c % s.w) + s.w) % s.w;
    const int run = std::min(end - c, s.w - src);
    d.sprite_part(s, frame, src, top, run, rows, c * kArtScale, y);
    c += run;
  }
}

template <class L, class R>
void lay_pool_ledges(wall_creator& gen) {
  World& w = gen.world();
  w.create<L>(gen.left_x(), gen.row_y());
  w.create<R>(gen.right_x(), gen.row_y());
}

// --- the rows, one layer per row kind ---

void lay_plain_row(wall_creator& gen) {
  lay_ordinary_row(gen.world(), gen.x, gen.row_y(), gen.size, gen.displace);
}

void lay_pool_row(wall_creator& gen) {
  World& w = gen.world();
  w.create<waterfall_snd>(gen.x, gen.y - kWaterfallSoundAbove);
  // A second waterfall while the first one's pool is still on the course.
  if (w.exists<wall_waterfall_L>()) {
    lay_pool_ledges<wall_waterfall_L_2, wall_waterfall_R_2>(gen);
  } else {
    lay_pool_ledges<wall_waterfall_L, wall_waterfall_R>(gen);
  }
  gen.lay_counted_marker();
}

waterfall& lay_column(wall_creator& gen) {
  return *gen.world().create<waterfall>(gen.x - kColumnLeft, gen.row_y());
}

// A log row's floating log: within kLogSpread of the row's middle, 260 above the row.
log& lay_floating_log(World& w, double middle_x, double row_y) {
  const double dx = std::floor(w.random.random_range(-kLogSpread, kLogSpread));
  return *w.create<log>(middle_x + dx, std::trunc(row_y - kLogAboveRow));
}

void lay_log_row(wall_creator& gen) {
  const log& row_log = lay_floating_log(gen.world(), gen.x, gen.row_y());
  waterfall& column = lay_column(gen);
  column.keep_row(row_log, gen.lay_counted_marker());
}

void lay_top_log_row(wall_creator& gen) {
  World& w = gen.world();
  const log_top& row_log =
      *w.create<log_top>(gen.x + w.random.random_range(-kLogSpread, kLogSpread), gen.y - kTopLogAbove);
  waterfall& column = lay_column(gen);
  column.keep_row(row_log, gen.lay_counted_marker());
}

template <class T>
bool exists_with_id(World& w, int64_t id) {
  bool found = false;
  w.for_each<T>([&](T& p) { found = found || p.id() == id; });
  return found;
}

void lay_source_row(wall_creator& gen) {
  World& w = gen.world();
  w.create<wall_waterfall_top>(gen.left_x(), gen.row_y());
  w.create<wall_waterfall_top>(gen.right_x(), gen.row_y());
  gen.lay_counted_marker();
}

using RowLayer = void (*)(wall_creator&);
// In the order of WaterfallRow.
constexpr std::array<RowLayer, 5> kRowLayers = {&lay_plain_row, &lay_pool_row, &lay_log_row,
                                                &lay_top_log_row, &lay_source_row};
static_assert(size_t(WaterfallRow::ordinary) == 0 && size_t(WaterfallRow::pool) == 1 &&
              size_t(WaterfallRow::log) == 2 && size_t(WaterfallRow::top_log) == 3 &&
              size_t(WaterfallRow::source) == 4);

// The box of a log: its picture's, or the fallback while the picture has none.
void set_log_mask(Instance& piece) {
  const Sprite& s = piece.world().sprites.get(kSprLog);
  if (s.has_box && !s.placeholder) {
    piece.mask_from_sprite(s);
  } else {
    piece.has_mask = true;
    piece.mask = kLogMaskFallback;
  }
}

void set_up_log(Instance& piece, DragFields& drag) {
  piece.depth = wall::kDepth;
  piece.groups = group_wall | group_scrolled;
  set_log_mask(piece);
  drag_init(drag, piece.x);
  // Timers run before the step, so a timer of N would leave the log N - 1 steps of life.
  piece.set_timer(kLogLifeTimer, kLogLifeFrames + 1);
}

// Any log picture stretched to five times the floating log's size: left at x - 2.5 w,
// top at y - 35 (where spr_log's origin puts it too).
void draw_log(Draw& d, World& w, std::string_view picture, double image, double x, double y) {
  const Sprite& ref = w.sprites.get(kSprLog);
  d.alpha = 1;
  d.sprite_stretched(w.sprites.get(picture), image, x - ref.w * kArtScale / 2, y - kLogTopAbove,
                     ref.w * kArtScale, ref.h * kArtScale);
}

}  // namespace

// --- the row bookkeeping ---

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
  const WaterfallRow kind = next_waterfall_row(book, int(gen.score()), w.random);
  gen.waterfall_manifest = book.manifest;
  gen.waterfall_size = book.size;
  gen.waterfall_create = book.create;
  gen.size = w.random.choose(kWaterfallSizes);
  gen.displace = w.random.choose(kWaterfallDisplace);
  kRowLayers[size_t(kind)](gen);
}

bool is_log(const Instance& piece) {
  return piece.kind() == &log::kName || piece.kind() == &log_top::kName;
}

// --- pool and top ledges ---

template <class T, size_t Kind>
void waterfall_ledge<T, Kind>::on_create() {
  World& w = this->world();
  this->depth = wall::kDepth;
  this->groups = group_wall | group_scrolled;
  set_ledge_mask(*this, w.sprites.get(kWaterfallLedgeKinds[Kind].ground.picture));
  drag_init(drag, this->x);
  lay_ledge_coin(w, this->x, this->y, kLedgeCoinDraw, {kRightLedgeCoinShift, kLeftLedgeCoinShift});
  look.choose(w.random);
}

template <class T, size_t Kind>
void waterfall_ledge<T, Kind>::on_step() {
  World& w = this->world();
  Globals& g = this->globals();
  look.advance();
  drag_desktop_key(*this, g, drag);
  if (!w.template exists<player>()) return;
  drag_step(*this, g, drag, true);
  if (this->y > w.room_height() + kWaterfallLedgeKinds[Kind].remove_below) this->destroy();
}

template <class T, size_t Kind>
void waterfall_ledge<T, Kind>::on_draw(Draw& d) {
  draw_ledge(d, this->world().sprites, look, this->x, this->y, kWaterfallLedgeKinds[Kind].ground);
}

template <class T, size_t Kind>
void waterfall_ledge<T, Kind>::describe(FieldWriter& out) const {
  describe_drag(drag, out);
  look.describe(out);
}

template <class T, class Right>
void pool_ledge_left<T, Right>::on_create() {
  waterfall_ledge<T, kPoolLedge>::on_create();
  this->depth = kPoolLeftDepth;
}

template <class T, class Right>
void pool_ledge_left<T, Right>::on_draw(Draw& d) {
  World& w = this->world();
  // The right pool ledge of its own row: the nearest one to its right at its height.
  const Right* partner = nullptr;
  w.template for_each<Right>([&](Right& r) {
    if (r.y == this->y && r.x > this->x && (!partner || r.x < partner->x)) partner = &r;
  });
  if (partner) {
    draw_pool_water(d, w, this->x + kGroundHalfWidth, partner->x - kGroundHalfWidth, this->y);
  }
  waterfall_ledge<T, kPoolLedge>::on_draw(d);
}

template class waterfall_ledge<wall_waterfall_R, kPoolLedge>;
template class waterfall_ledge<wall_waterfall_R_2, kPoolLedge>;
template class waterfall_ledge<wall_waterfall_L, kPoolLedge>;
template class waterfall_ledge<wall_waterfall_L_2, kPoolLedge>;
template class waterfall_ledge<wall_waterfall_top, kTopLedge>;
template class pool_ledge_left<wall_waterfall_L, wall_waterfall_R>;
template class pool_ledge_left<wall_waterfall_L_2, wall_waterfall_R_2>;

void draw_pool_water(Draw& d, World& w, double gap_l, double gap_r, double row_y) {
  // Whole texture columns from the one under the gap's left edge to the one under its right
  // edge: the bit past either edge is hidden by the ledges' ground.
  const int col0 = int(std::floor(gap_l / kArtScale));
  const int ncols = int(std::ceil(gap_r / kArtScale)) - col0;
  if (ncols <= 0) return;
  const double clock = game_of(w).g.waterfall_index;
  const Sprite& water = w.sprites.get(kSprWaterfall);
  const double band_h = kPoolBandRows * kArtScale;
  for (size_t i = 0; i < kPoolBandAlpha.size(); ++i) {
    d.alpha = kPoolBandAlpha[i];
    draw_texture_columns(d, water, clock * kPoolWaterFrameSpeed, col0, ncols,
                         int(i) * kPoolBandRows, kPoolBandRows,
                         row_y + kPoolWaterBelowRow + double(i) * band_h);
  }
  d.alpha = kPoolDropsAlpha;
  draw_texture_columns(d, w.sprites.get(kSprWaterfallDrops), clock * kDropsFrameSpeed, col0, ncols,
                       0, kPoolDropsRows, row_y);
  d.alpha = 1;
}

// --- floating log ---

void log::on_create() {
  set_up_log(*this, drag);
  wants_collision = true;
}

void log::on_timer(int n) {
  if (n != kLogLifeTimer) return;
  image = 0;
  log_image = kSprLogSinking;
  sinking = true;
}

void log::on_step() {
  World& w = world();
  Globals& g = globals();
  image += kLogPictureSpeed;
  drag_desktop_key(*this, g, drag);
  drag_step(*this, g, drag, w.exists<player>());
  x = std::trunc(x);  // it stands on whole pixels
  y += kLogSinkSpeed;
  if (y > w.room_height() || (sinking && image >= kLogGoneFrame)) destroy();
}

void log::on_collision(Instance&) {
  World& w = world();
  if (!w.audio.is_playing(kSndWaterfall2)) w.audio.play(w.random.choose(kSndLogTouch));
}

void log::on_draw(Draw& d) { draw_log(d, world(), log_image, image, x, y); }

void log::describe(FieldWriter& out) const {
  describe_drag(drag, out);
  out.field("image", image);
  out.field("log_image", log_image);
  out.field("sinking", sinking);
}

// --- top log ---

void log_top::on_create() {
  set_up_log(*this, drag);
  counter = kTopLogRestFrames;
  motion_xspeed = kTopLogDrift;
  wait = kHangFrames;
}

void log_top::on_timer(int n) {
  if (n != kLogLifeTimer) return;
  image = 0;
  sprite = kSprLogSinking;
  phase = Phase::sinking;
}

// The phase follows from the counters, checked in this order every frame; only the end of
// its life (the timer) ends the floating phase.
void log_top::advance_phase() {
  if (phase == Phase::sinking) {
    image += kLogPictureSpeed;
    y += kLogSinkSpeed;
    return;
  }
  if (counter > 0) {
    phase = Phase::resting;
    image = 0;
    motion += motion_xspeed;
    return;
  }
  y += kLogSinkSpeed;
  if (image < kTipLastFrame) {
    phase = Phase::tipping;
    image += kTipSpeed;
  } else if (wait > 0) {
    phase = Phase::hanging;
    image = kTipLastFrame;
    wait -= 1;
  } else {
    phase = Phase::floating;
    sprite = kSprLog;
    image += kLogPictureSpeed;
  }
}

void log_top::on_step() {
  World& w = world();
  Globals& g = globals();
  counter -= 1;
  advance_phase();
  drag_desktop_key(*this, g, drag, motion);
  drag_step(*this, g, drag, w.exists<player>(), kRowBand, motion);
  if (y > w.room_height() || (phase == Phase::sinking && image >= kLogGoneFrame)) destroy();
}

void log_top::on_draw(Draw& d) { draw_log(d, world(), sprite, image, x, y); }

void log_top::describe(FieldWriter& out) const {
  static constexpr std::array<std::string_view, 5> kPhaseNames = {"resting", "tipping", "hanging",
                                                                  "floating", "sinking"};
  describe_drag(drag, out);
  out.field("motion", motion);
  out.field("motion_xspeed", motion_xspeed);
  out.field("counter", counter);
  out.field("wait", wait);
  out.field("sprite", sprite);
  out.field("image", image);
  out.field("phase", kPhaseNames[size_t(phase)]);
}

// --- column piece ---

void waterfall::on_create() {
  depth = kColumnDepth;
  groups = group_noncollision_scroll;
}

void waterfall::keep_row(const Instance& row_log, const Instance& row_marker) {
  log_id_ = row_log.id();
  marker_id_ = row_marker.id();
}

void waterfall::on_step() {
  if (marker_id_ == 0) return;
  World& w = world();
  const player* cat = w.find_first<player>();
  if (!cat || cat->death != 0 || cat->y > w.room_height()) return;
  if (!exists_with_id<wall_pass>(w, marker_id_)) {
    marker_id_ = log_id_ = 0;  // the cat has passed the row: its log has served
    return;
  }
  if (exists_with_id<log>(w, log_id_) || exists_with_id<log_top>(w, log_id_)) return;
  log_id_ = lay_floating_log(w, x + kColumnLeft, y).id();
}

void waterfall::on_draw(Draw& d) {
  World& w = world();
  const double frame = globals().waterfall_index * kColumnFrameSpeed;
  d.alpha = 1;
  d.sprite(w.sprites.get(kSprWaterfall), frame, x - kColumnWaterLeft, y);  // origin (0, 0)
  d.alpha = kColumnDropsAlpha;
  d.sprite(w.sprites.get(kSprWaterfallDrops), frame, x, y);
  d.alpha = 1;
}

// --- sound emitter ---

void waterfall_snd::on_create() {
  World& w = world();
  groups = group_noncollision_scroll;
  snd = kWaterfallLoops.back();
  for (size_t i = 0; i + 1 < kWaterfallLoops.size(); ++i) {
    if (!w.audio.is_playing(kWaterfallLoops[i])) {
      snd = kWaterfallLoops[i];
      break;
    }
  }
  w.audio.set_sound_volume(snd, 0);
  loop = w.audio.play(snd, true);
  mid = w.view.top() + w.view.h / 2.0;
  distance = mid - y;
  if (distance <= 0) {
    w.log.write("waterfall_snd: laid at or below the view's middle; it stays silent and goes");
  }
}

void waterfall_snd::on_step() {
  World& w = world();
  const bool above = y < mid;
  // Rising from 0 where it was laid to 1 at the middle, then falling again below it. An
  // emitter laid at or below the middle has nothing to fade over: silent.
  const double span = above ? distance : mid + distance;
  const double travelled = above ? mid - y : y - mid;
  gain = distance > 0 && span > 0 ? (span - travelled) / span : 0;
  gain = std::max(gain, 0.0);
  const double volume = gain - kGainSilence;
  w.audio.set_sound_volume(snd, volume);  // a negative volume is silence
  if (!above && volume <= 0) {
    w.audio.stop(loop);
    loop = 0;
    destroy();
  }
}

void waterfall_snd::on_room_end() {
  world().audio.stop(loop);
  loop = 0;
}

void waterfall_snd::describe(FieldWriter& out) const {
  out.field("snd", snd);
  out.field("mid", mid);
  out.field("distance", distance);
  out.field("gain", gain);
}

}  // namespace mc
