// The game-over screen as the families below it see it. The run ends into it, waits while
// it stands and places its tip over it; the ad glue tells it how the rewarded video it
// asked for went. None of them includes the screen: they call these hooks, which the
// screen's family fills in (score_display_seat) and the app puts into the shared state.
#pragma once
#include <optional>

namespace mc {

class World;

// What the ad network said of the rewarded video the screen asked for.
enum class VideoNews { showing, failed, paid, unpaid };

struct GameOverSeat {
  // The run is over: the screen comes up (at the room's origin).
  void (*open)(World&) = nullptr;
  // The screen stands, switched on.
  bool (*standing)(const World&) = nullptr;
  // The screen draws the run's score itself (its marker stands), so the HUD leaves it out.
  bool (*shows_score)(const World&) = nullptr;
  // The top of the screen's button strip, while the screen stands switched on.
  std::optional<double> (*strip_top)(const World&) = nullptr;
  // The switched-on screen waits for its rewarded video to show.
  bool (*waiting_for_video)(const World&) = nullptr;
  // The screen, switched on or off, still awaits its video's result.
  bool (*video_result_due)(const World&) = nullptr;
  // Tells the screen (switched on or off) the network's word on its video; none: nothing.
  void (*tell_video)(World&, VideoNews) = nullptr;
};

}  // namespace mc
