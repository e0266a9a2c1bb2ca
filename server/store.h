// What the leaderboard service keeps, over either database: players (an id, the hash of
// their token, a board name, their best verified score), submitted runs (the record, the
// claims, pending / verified / refused and why), the count of players at each best score
// (ranks are sums over it: scores are small whole numbers), and achievements.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db.h"

namespace mcs {

struct PlayerRow {
  std::string id, name;
  int64_t best = -1;      // -1: no verified run yet
  int64_t best_run = 0;
};

struct RunRow {
  int64_t id = 0;
  std::string player_id, status, reason;
  int64_t score = 0, coins = 0, frames = 0, cat = 0, submitted_at = 0;
};

struct BoardEntry {
  int64_t rank = 0;
  PlayerRow player;
};

struct AchievementRow {
  std::string id;
  double percent = 0;
  bool proven = false;
};

struct NewRun {
  std::string player_id, course, build, record_hex;
  int64_t score = 0, coins = 0, frames = 0, cat = 0;
};

enum class SubmitResult { accepted, same_run_again, run_of_another_player };

class Store {
 public:
  explicit Store(Database& db) : db_(db) {}
  // Brings the schema up to the newest version (safe to run from several processes).
  void migrate();
  static int schema_version();

  void create_player(const std::string& id, const std::string& token_hash, const std::string& name, int64_t now);
  std::optional<std::string> token_hash(const std::string& player_id);
  std::optional<PlayerRow> player(const std::string& id);
  void rename_player(const std::string& id, const std::string& name);

  // Stores a pending run; the id comes back in `run_id`.
  SubmitResult submit(const NewRun& r, int64_t now, int64_t& run_id);
  std::optional<RunRow> run(int64_t id);
  // The record's bytes of a verified run (what the watch page plays); nullopt otherwise.
  std::optional<std::string> verified_record(int64_t id);
  // Takes the oldest pending run of `build` no other verifier holds, for `hold_s` seconds.
  // Its id and record; nullopt when none waits.
  std::optional<std::pair<int64_t, std::string>> claim_pending(const std::string& build, int64_t now, int64_t hold_s);
  // A run's verdict, once: a verified run's score becomes its player's best when higher.
  void finish(int64_t run_id, bool verified, const std::string& reason);
  // Both in one transaction: a verifier's verdict and its next run (one commit per run).
  std::optional<std::pair<int64_t, std::string>> finish_and_claim(int64_t run_id, bool verified, const std::string& reason,
                                                                  const std::string& build, int64_t now, int64_t hold_s);
  int64_t pending_count();

  int64_t players_on_board();
  // The board from `offset` (0: the top), at most `limit` entries.
  std::vector<BoardEntry> board(int64_t offset, int64_t limit);
  // 1 + the players whose best is higher.
  int64_t rank_of_score(int64_t best);
  // The `n` players just above and just below the player in board order.
  void neighbours(const PlayerRow& p, int64_t n, std::vector<PlayerRow>& above, std::vector<PlayerRow>& below);

  void post_achievement(const std::string& player_id, const std::string& id, double percent, bool proven, int64_t now);
  std::vector<AchievementRow> achievements(const std::string& player_id);
  // The sum of the player's verified scores.
  int64_t verified_total(const std::string& player_id);

  // Bulk load for benchmarks: `n` players with best scores from `score_of(i)`.
  void bulk_load_players(int64_t n, int64_t (*score_of)(int64_t), const std::string& prefix);

  Database& db() { return db_; }

 private:
  std::optional<std::pair<int64_t, std::string>> claim_in(Connection& c, const std::string& build, int64_t now,
                                                          int64_t hold_s);
  void finish_in(Connection& c, int64_t run_id, bool verified, const std::string& reason);
  Database& db_;
};

}  // namespace mcs
