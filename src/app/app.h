// The assembled game: the runtime, the local services, the game's shared state and its
// rooms. The desktop loop and the headless runner both build one and then step frames.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/game.h"
#include "app/online_services.h"
#include "app/run_recorder.h"
#include "app/unsent_runs.h"
#include "platform/desktop_url_launcher.h"
#include "platform/game_services_local.h"
#include "platform/message_box.h"
#include "platform/services_local.h"
#include "platform/world.h"

namespace mc {

struct AppConfig {
  std::string assets_dir;
  std::filesystem::path save_dir;
  int display_w = 540, display_h = 960;
  uint64_t seed = 1;
  // Set: the clock starts here and advances by frame time (headless and recorded runs);
  // unset: the machine's local time.
  std::optional<DateTime> clock_start;
  // When true, randomize() draws its seeds from the real clock instead of the seed.
  bool seeds_from_clock = false;
  bool on_ios = false;
  bool echo_log = false;
  // The desktop window keeps scheduled notifications in a file in the save folder; headless
  // runs only log them.
  bool notifications_file = false;
  // The desktop window opens the game's web addresses with the desktop's opener; headless
  // runs only log them.
  bool open_urls = false;
  // The first-run lesson for a new player (the window and the page; headless: --lesson).
  bool lesson = false;
  // The file calls under the save store; null: the operating system's (tests put faulty or
  // simulated file systems here; it must outlive the App).
  FileOps* save_file_ops = nullptr;
};

class App {
 public:
  explicit App(const AppConfig& config);

  // Loads the assets, registers the rooms and enters the first one.
  void begin();
  // A run is being played: the run controller stands, the first touch has let the cat go
  // and the game-over screen is not up yet. Nothing of the device's own may come over it.
  bool run_in_progress() const;
  // Tells the desktop's game services the game's board and achievements with their titles.
  void list_game_services(DesktopGameServices& gs) const;
  // What begin does before it enters the first room (a replay enters the play room itself).
  void load_assets();
  // One frame; a run that reached its game-over screen in it is kept as a record.
  void run_frame();
  // Called with every run's record as its game-over screen appears (tests, the replays).
  std::function<void(const RunRecord&)> on_run_recorded;
  // Keep records in the save folder's unsent runs (off for replays).
  bool keep_runs = true;
  // Plays online: the game services become the leaderboard service at `server`, reached
  // through `http` (which must outlive the App), ticked before every frame.
  void go_online(HttpClient& http, const std::string& server);
  OnlineServices* online() { return online_.get(); }

  World world;
  LocalNetwork network;
  LocalAds ads{world.log};
  LocalNotifications notifications{world.log};
  LocalGameServices game_services{world.log};
  LocalStore store{world.log};
  LocalShare share{world.log};
  LocalMessageBox message_box{world};
  LocalUrlOpener urls{world.log};
  DesktopUrlLauncher desktop_urls;
  std::unique_ptr<Game> game;

 private:
  AppConfig config_;
  RunRecorder runs_;
  UnsentRuns& unsent_runs();
  std::unique_ptr<UnsentRuns> unsent_;
  std::unique_ptr<OnlineServices> online_;
};

// The rooms and the objects each starts with, in creation order.
void register_rooms(World& w);

}  // namespace mc
