// The waterfall stretch (scores 0 to 43): ordinary ledge rows and, now and then, a
// waterfall sequence of four to six rows. From the bottom up a sequence is a pool row (two
// pool ledges with the water falling through their gap), one to three log rows (a floating
// log the player drags under the cat), a top-log row (a log at the brink that tips over
// and floats away) and a source row of two top ledges.
//
//   wall_waterfall_L, _R        pool ledges, first pair: solid, dragged; the left one draws
//   wall_waterfall_L_2, _R_2    the falling water in the gap up to the right one of its row.
//                               The second pair is laid while a first-pair left one exists,
//                               so that two waterfalls can be on the course at once.
//   wall_waterfall_top          the source row's top ledges: solid, dragged
//   log                         floating log: solid, dragged, sinks 0.5 a frame, 780 frames
//                               of life and 20 of sinking
//   log_top                     top log: rests at the brink drifting right, tips over, hangs,
//                               then floats and sinks like a floating log
//   waterfall                   the falling sheet of a log or top-log row: scenery, never
//                               dragged, so the fall stands still while the logs move; it
//                               brings a fresh log when its row's has gone before the cat
//                               got there
//   waterfall_snd               the pool row's sound emitter: one of three loops, loudest
//                               while it passes the view's middle, gone once it has faded
#pragma once
#include <array>
#include <string_view>

#include "core/game.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "run/drag.h"
#include "run/ledge_look.h"
#include "run/wall.h"

namespace mc {

class wall_creator;

// --- the row bookkeeping ---

// The waterfall sequence that runs across several rows: while `create` is above 0 the
// rows belong to a sequence of `size` rows, `create` of them still to lay.
struct WaterfallBook {
  int manifest = 0;  // a sequence is to begin on this row
  int size = 0;
  int create = 0;
};

// The rows of a waterfall sequence, from the bottom up: pool, logs, top log, source.
enum class WaterfallRow { ordinary, pool, log, top_log, source };

// One waterfall-zone row's bookkeeping: the forced end of the stretch at 39 and 40, the
// one-in-five start of a new sequence, the row's kind, and the countdown. Draws from
// `random` only when no sequence is running (and not at score 40).
WaterfallRow next_waterfall_row(WaterfallBook& book, int score, Random& random);

// Lays the generator's next row of this stretch: its gap, then the row's pieces by the
// waterfall sequence, and its counted marker.
void lay_waterfall_row(wall_creator& gen);

// The floating pieces that sound like wood under the cat: the floating log and the top log.
bool is_log(const Instance& piece);

// --- pictures and sounds ---

inline constexpr std::string_view kSprWaterfall = "spr_waterfall";
inline constexpr std::string_view kSprWaterfallDrops = "spr_waterfall_drops";
inline constexpr std::string_view kSprGroundWaterfallTop = "spr_ground_waterfall_top";
inline constexpr std::string_view kSprLog = "spr_log";                  // floating
inline constexpr std::string_view kSprLogSinking = "spr_log_sinking";
inline constexpr std::string_view kSprLogResting = "spr_log_resting";  // 16 frames of tipping
inline constexpr std::string_view kSndWaterfall = "snd_waterfall";
inline constexpr std::string_view kSndWaterfall2 = "snd_waterfall_2";
inline constexpr std::string_view kSndWaterfall3 = "snd_waterfall_3";

// --- pool and top ledges ---

// What sets the waterfall's ledges apart from one another.
struct WaterfallLedgeKind {
  double remove_below;  // pixels below the room's bottom edge
  LedgeGround ground;
};
inline constexpr size_t kPoolLedge = 0;
inline constexpr size_t kTopLedge = 1;
inline constexpr std::array<WaterfallLedgeKind, 2> kWaterfallLedgeKinds = {{
    {20, {kSprGround, 0}},
    {0, {kSprGroundWaterfallTop, -1}},  // the top ground stands one pixel higher
}};

// A grassy ledge of the waterfall: solid, dragged with its row while the cat exists (it is
// laid only once the run has started, so it does not look at `paused`), with a coin and
// the ledge's decorations.
template <class T, size_t Kind>
class waterfall_ledge : public draggable<T> {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  using draggable<T>::drag;
  LedgeLook look;
};

// A left pool ledge draws the falling water in the gap up to the right pool ledge of its
// own row (`Right`, at the same height), below the row, before its own ground.
template <class T, class Right>
class pool_ledge_left : public waterfall_ledge<T, kPoolLedge> {
 public:
  void on_create() override;
  void on_draw(Draw& d) override;
};

class wall_waterfall_R : public waterfall_ledge<wall_waterfall_R, kPoolLedge> {
 public:
  static constexpr std::string_view kName = "wall_waterfall_R";
};
class wall_waterfall_R_2 : public waterfall_ledge<wall_waterfall_R_2, kPoolLedge> {
 public:
  static constexpr std::string_view kName = "wall_waterfall_R_2";
};
class wall_waterfall_L : public pool_ledge_left<wall_waterfall_L, wall_waterfall_R> {
 public:
  static constexpr std::string_view kName = "wall_waterfall_L";
};
class wall_waterfall_L_2 : public pool_ledge_left<wall_waterfall_L_2, wall_waterfall_R_2> {
 public:
  static constexpr std::string_view kName = "wall_waterfall_L_2";
};
class wall_waterfall_top : public waterfall_ledge<wall_waterfall_top, kTopLedge> {
 public:
  static constexpr std::string_view kName = "wall_waterfall_top";
};

// Draws the falling water of a pool whose gap runs from gap_l to gap_r, below the row at
// row_y: nine fading bands of spr_waterfall and the drops over them. The columns are taken
// at the gap's place in the room (the texture repeats every picture width), so the water
// stays put in the room while the gap slides over it.
void draw_pool_water(Draw& d, World& w, double gap_l, double gap_r, double row_y);

// --- logs ---

// The logs' shared life: 780 frames, then the sinking picture for 20 frames.
inline constexpr int kLogLifeTimer = 0;
inline constexpr int kLogLifeFrames = 780;
inline constexpr double kLogSinkSpeed = 0.5;  // pixels a frame, on top of the scrolls

class log : public draggable<log> {
 public:
  static constexpr std::string_view kName = "log";

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_collision(Instance& cat) override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double image = 0;
  std::string_view log_image = kSprLog;  // floating, then sinking
  bool sinking = false;                  // its life has run out
};

class log_top : public draggable<log_top> {
 public:
  static constexpr std::string_view kName = "log_top";
  enum class Phase { resting, tipping, hanging, floating, sinking };

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw(Draw& d) override;
  void describe(FieldWriter& out) const override;

  double motion = 0;            // drift so far (negative: to the right)
  double motion_xspeed = -0.15;
  int counter = 460;            // frames of rest left
  int wait = 30;                // frames of hanging left
  std::string_view sprite = kSprLogResting;
  double image = 0;
  Phase phase = Phase::resting;

 private:
  void advance_phase();
};

// --- scenery ---

// The falling sheet of a log or top-log row. It also keeps its row climbable: a log row
// holds nothing else to land on, so while the row's counted marker is still on the course
// (the cat has not passed the row) and the log laid with the row has gone (sunk unused,
// or floated out of the room), the fall brings a fresh floating log, laid where the
// generator lays a log row's. It looks only while a living cat is on the course.
class waterfall : public GameObject<waterfall> {
 public:
  static constexpr std::string_view kName = "waterfall";
  void on_create() override;
  void on_step() override;
  void on_draw(Draw& d) override;

  // The row's log and counted marker, which the row layer hands over when it lays them.
  void keep_row(const Instance& row_log, const Instance& row_marker);

 private:
  // Instance ids, not the game's fields: they stay out of the dumps. 0: nothing to keep.
  int64_t log_id_ = 0, marker_id_ = 0;
};

class waterfall_snd : public GameObject<waterfall_snd> {
 public:
  static constexpr std::string_view kName = "waterfall_snd";

  void on_create() override;
  void on_step() override;
  void on_room_end() override;
  void describe(FieldWriter& out) const override;

  std::string_view snd;  // the loop it plays
  SoundHandle loop = 0;
  double mid = 0;        // the view's vertical middle when it was laid
  double distance = 0;   // how far above that middle it was laid
  double gain = 0;
};

}  // namespace mc
