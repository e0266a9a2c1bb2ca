// The game services of the leaderboard service (docs/SERVER.md), reached over HTTP. What a
// game over posts goes out as the run's record: App keeps every record in the unsent runs
// (game/unsent_runs.h) and this sends the oldest, one at a time, between frames. A record
// leaves the unsent runs only once the service has answered for it: taken (pending), or
// "already submitted" (it was taken before and the answer or the removal was lost), or
// refused for good (it can never be taken: a log line says why). No answer, a full or
// unreachable database, or a rate limit: the same record again later, the wait doubling
// from 1 s to 30 s. The player's id and token are kept with the saves in a protected map
// file, one player for each service address played on (switching services and back plays
// as the same player again); the token is sent only in its header and never written to the log.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/unsent_runs.h"
#include "platform/devlog.h"
#include "platform/game_services_local.h"
#include "platform/http_client.h"
#include "platform/services.h"
#include "platform/valuemap.h"

namespace mc {

inline constexpr std::string_view kOnlinePlayerFile = "online_player.dat";

// The player kept in the save folder for the service at `server` (empty: none yet), as a
// file of this build or of an older one (one player only) holds it.
struct OnlinePlayer {
  std::string player, token, name;
};
OnlinePlayer saved_online_player(const std::filesystem::path& folder, const std::string& server);

class OnlineServices : public GameServices {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFirstRetry{1000}, kLongestRetry{30000};
  static constexpr int kNeighboursShown = 2;  // players shown above and below the player

  OnlineServices(HttpClient& http, std::string server, std::filesystem::path folder, DevLog& log, UnsentRuns& unsent,
                 std::function<bool()> may_write);

  // Between frames: takes the answers that came and sends what is due. Never waits.
  void tick();
  // Nothing is waiting to be sent or answered (the headless runner waits for this at its end).
  bool idle();

  bool available() override { return true; }
  bool signed_in() override { return !player_.empty(); }
  void sign_in() override {}  // the player is made on the first tick that can reach the service
  void post_score(const std::string& leaderboard, double score) override;
  void report_achievement(const std::string& id, double percent) override;
  void show_leaderboard() override;
  void show_achievements() override;
  // The watch page of the player's best verified run, once the service has named it.
  std::string best_run_address() override;

  // The leaderboard and achievements views are drawn in the desktop's panel (its look and
  // its Close button), with the rows made from the service's last answers; null: logged only.
  void draw_in(DesktopGameServices* panel) { panel_ = panel; }
  using Row = DesktopGameServices::Row;
  std::vector<Row> leaderboard_rows();
  std::vector<Row> achievement_rows() const;

  const std::string& player() const { return player_; }
  const std::string& board_name() const { return name_; }
  // The service's id of the last run it took (0: none yet).
  int64_t last_run() const { return last_run_; }
  // Consecutive failures since the last answer that went through.
  int failures() const { return failures_; }

 private:
  enum class Sending { nothing, player, run, achievement };
  enum class Fetch { board, rank, run, achievements };
  void fetch(Fetch what, const std::string& path);
  void fetched(Fetch what, const HttpAnswer& a);
  void refresh_panel();
  void load();
  void save();
  std::string achievement_prefix() const;  // this service's achievements not yet posted
  void answered(const HttpAnswer& a);
  void run_answered(const HttpAnswer& a);
  void achievement_answered(const HttpAnswer& a);
  void retry_later();
  void went_through() { failures_ = 0; }
  HttpRequest request(const std::string& method, const std::string& path) const;

  HttpClient& http_;
  std::string server_;
  std::filesystem::path folder_;
  DevLog& log_;
  UnsentRuns& unsent_;
  std::function<bool()> may_write_;
  std::string mine_;  // the start of this service's keys in the file
  bool loaded_ = false, writable_ = true;
  ValueMap file_;  // the player of every service, and their achievements not yet posted
  std::string player_, token_, name_;
  Sending sending_ = Sending::nothing;
  std::string sending_key_;  // the unsent run or the achievement out
  uint64_t next_id_ = 1, waiting_for_ = 0;
  int failures_ = 0;
  Clock::time_point next_try_{};
  int64_t last_run_ = 0;
  DesktopGameServices* panel_ = nullptr;
  std::map<uint64_t, Fetch> fetches_;  // view requests out, by id
  // The service's last answers for the views, and whether the last view request was answered.
  std::map<Fetch, ValueMap> known_;
  bool unreachable_ = false;
  bool asked_best_ = false;  // the player's rank (with the best run) was asked this launch
};

}  // namespace mc
