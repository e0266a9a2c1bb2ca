// What the leaderboard service keeps, over either database: players (an id, the hash of
// their token, a board name, their best verified score), submitted runs (the record, the
// claims, pending / verified / refused and why), the count of players at each best score
// (ranks are sums over it: scores are small whole numbers), and achievements.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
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

// A player's place: their rank (0 before a verified run) and their neighbours on the board
// with theirs, nearest last above and nearest first below.
struct Standing {
  PlayerRow player;
  int64_t rank = 0;
  std::vector<BoardEntry> above, below;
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

// A pending run a verifier took: its id and its record (as hex).
struct Claim {
  int64_t run_id = 0;
  std::string record_hex;
};

// A verifier's decision on one run; `reason` says why when it is refused.
struct Verdict {
  int64_t run_id = 0;
  bool verified = false;
  std::string reason;
};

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

  // Stores a pending run, durably before it returns; the id comes back in `run_id`. Runs
  // submitted at the same moment from several threads share one transaction (one flush of
  // the log for all of them); each caller returns once the commit holding its run is done.
  SubmitResult submit(const NewRun& r, int64_t now, int64_t& run_id);
  std::optional<RunRow> run(int64_t id);
  // The record's bytes of a verified run (what the watch page plays); nullopt otherwise.
  std::optional<std::string> verified_record(int64_t id);
  // In one transaction: records the verdicts (each once: a verified run's score becomes its
  // player's best when higher), then takes up to `take` of the oldest pending runs of
  // `build` that no verifier holds, for `hold_s` seconds, oldest first. One commit for any
  // number of verdicts, so verifiers that decide many runs share one flush of the log.
  std::vector<Claim> settle(const std::vector<Verdict>& verdicts, const std::string& build, int64_t now,
                            int64_t hold_s, int64_t take);
  // Lets go of runs taken but not replayed (a verifier stopping), so another takes them now.
  void release(const std::vector<int64_t>& run_ids);
  int64_t pending_count();

  int64_t players_on_board();
  // The board from `offset` (0: the top), at most `limit` entries.
  std::vector<BoardEntry> board(int64_t offset, int64_t limit);
  // 1 + the players whose best is higher.
  int64_t rank_of_score(int64_t best);
  // The player's rank and the `n` players just above and just below in board order, in
  // three statements whatever the board's size: the player, their neighbours (four short
  // index ranges in one statement), and the counts of the few scores those span.
  std::optional<Standing> standing(const std::string& id, int64_t n);

  void post_achievement(const std::string& player_id, const std::string& id, double percent, bool proven, int64_t now);
  std::vector<AchievementRow> achievements(const std::string& player_id);
  // The sum of the player's verified scores.
  int64_t verified_total(const std::string& player_id);

  // Bulk load for benchmarks: `n` players with best scores from `score_of(i)`.
  void bulk_load_players(int64_t n, int64_t (*score_of)(int64_t), const std::string& prefix);

  Database& db() { return db_; }

 private:
  // A submission waiting for the transaction that stores it.
  struct Queued {
    const NewRun* run = nullptr;
    int64_t now = 0;
    SubmitResult result = SubmitResult::accepted;
    int64_t id = 0;
    std::exception_ptr error;
    bool done = false;
  };
  static constexpr size_t kMaxSubmitBatch = 64;
  void write_submissions(const std::vector<Queued*>& batch);
  SubmitResult submit_in(Connection& c, const NewRun& r, int64_t now, int64_t& run_id);
  void finish_in(Connection& c, const Verdict& v);
  Database& db_;
  // Under submit_mu_: submissions not yet taken into a transaction, and whether a thread is
  // writing a batch now (the next batch's leader waits for it).
  std::mutex submit_mu_;
  std::condition_variable submit_cv_;
  std::vector<Queued*> queued_;
  bool writing_ = false;
};

}  // namespace mcs
