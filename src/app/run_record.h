// A run record: everything one run depends on, and the score and coins its player claims,
// so that the run replays on its own (app/run_replay.h) far from the game that played it.
//
// A run is fixed by the rules of the build that played it, the display size (which sizes
// the view), the cat, the seed the run controller drew when it laid the course, whether
// the run opened held for an interstitial (and the frame it was let go), the frame rate and
// the touch as the run found it, whether the first-run lesson stood in it (and still
// taught), and the input by frame from the run's first frame. Frame 1 is the first
// frame of the run's room; `frames` is the frame in which its game-over screen appeared.
//
// The bytes (little-endian; docs/SERVER.md): "MCRN", version, then varints and tagged
// coordinates, a CRC-32 of everything before it last. A decoder refuses anything out of
// shape with a reason, reading no byte past the input.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame_rate.h"
#include "platform/scenario.h"  // kMaxDisplaySide

namespace mc {

// The rules this build plays by. Change it whenever a change makes a recorded run replay
// differently (the pinned dumps show it): records of another name are not this build's.
inline constexpr std::string_view kRunRulesBuild = "meowclimb-rules-1";

inline constexpr uint8_t kRunRecordVersion = 1;
// Bounds a decoder holds every record to.
inline constexpr size_t kMaxRunRecordBytes = size_t{1} << 20;
inline constexpr int64_t kMaxRunFrames = int64_t{60} * 60 * 60 * 3;  // three hours
inline constexpr size_t kMaxEventsPerFrame = 64;
inline constexpr size_t kMaxBuildName = 64;

struct RunEvent {
  enum Type : uint8_t { touch_down, touch_move, touch_up, key_down, key_up, display };
  int64_t frame = 1;
  Type type = touch_move;
  double x = 0, y = 0;  // touches: view coordinates
  int key = 0;          // keys: the Key's number
  int w = 0, h = 0;     // display: the new size
  bool operator==(const RunEvent&) const = default;
};

struct RunRecord {
  std::string build{kRunRulesBuild};
  int display_w = 0, display_h = 0;
  int64_t cat = 0;     // the chosen cat's sprite number
  uint64_t seed = 0;   // what the run controller's reseed drew
  double frame_rate = kGameFrameRate;  // the game's frame rate as the run began (its music's timer)
  bool ad_hold = false;     // the run opened held for an interstitial...
  int64_t ad_over = 0;      // ...until this frame
  bool touch_held = false;  // the touch as the run's first frame found it
  double touch_x = 0, touch_y = 0;
  uint8_t keys_held = 0;    // bit k: Key k held as the run began
  bool test_keys = false;   // the desktop's test keys were used in the run
  bool lesson = false;      // the first-run lesson stood in the run (a new player's, offered)...
  bool lesson_due = false;  // ...and was still teaching as the run began (it holds the cat)
  int64_t frames = 0;       // the game-over frame
  int64_t score = 0;        // claimed
  int64_t coins = 0;        // claimed: coins picked up in the run
  std::vector<RunEvent> events;  // in frame order
  bool operator==(const RunRecord&) const = default;
};

std::string encode_run_record(const RunRecord& r);

// Decodes `bytes` into `out`; "" on success, else why the bytes are no record (and `out`
// is left as it was).
std::string decode_run_record(std::string_view bytes, RunRecord& out);

// A hex name of the run the record holds (its build, seed and start): two records of one
// course are one run, whatever their touches or claims.
std::string run_course_key(const RunRecord& r);

}  // namespace mc
