/*
 * Keeps players, runs, score counts and achievements in SQL that runs on SQLite and PostgreSQL. A
 * run enters as pending through submit, which gathers concurrent callers into one transaction;
 * settle records verdicts and hands out pending runs under a claim that expires; finish_in carries
 * a verified score into the player's best. Ranks are sums over score_counts, so finish_in changes
 * that table and players.best in the same transaction. The tables come from migrate, which has to
 * run before the other methods.
 */
#include "store.h"

#include <algorithm>
#include <string_view>

#include "platform/hex_text.h"

namespace mcs {

namespace {

// Values arrive as optional text: NULL gives the fallback, while text that does not start with a
// number makes stoll throw.
int64_t num(const std::optional<std::string>& v, int64_t fallback = 0) {
  return v ? std::stoll(*v) : fallback;
}
std::string text(const std::optional<std::string>& v) { return v ? *v : std::string(); }

// The migrations, oldest first. "{id}" is the dialect's self-numbering key.
constexpr std::string_view kMigrations[] = {
    R"(CREATE TABLE players (
         id TEXT PRIMARY KEY,
         token_hash TEXT NOT NULL,
         name TEXT NOT NULL,
         created_at BIGINT NOT NULL,
         best BIGINT NOT NULL DEFAULT -1,
         best_run BIGINT NOT NULL DEFAULT 0);
       CREATE INDEX players_board ON players (best DESC, id);
       CREATE TABLE runs (
         id {id},
         player_id TEXT NOT NULL REFERENCES players(id),
         course TEXT NOT NULL,
         build TEXT NOT NULL,
         record TEXT NOT NULL,
         score BIGINT NOT NULL,
         coins BIGINT NOT NULL,
         frames BIGINT NOT NULL,
         cat BIGINT NOT NULL,
         status TEXT NOT NULL,
         reason TEXT,
         submitted_at BIGINT NOT NULL,
         claim_until BIGINT NOT NULL DEFAULT 0);
       CREATE UNIQUE INDEX runs_course ON runs (course) WHERE status <> 'refused';
       CREATE INDEX runs_pending ON runs (build, id) WHERE status = 'pending';
       CREATE INDEX runs_player ON runs (player_id, id);
       CREATE TABLE score_counts (score BIGINT PRIMARY KEY, players BIGINT NOT NULL);
       CREATE TABLE achievements (
         player_id TEXT NOT NULL REFERENCES players(id),
         achievement TEXT NOT NULL,
         percent DOUBLE PRECISION NOT NULL,
         proven INTEGER NOT NULL,
         updated_at BIGINT NOT NULL,
         PRIMARY KEY (player_id, achievement));)",
};

// Replaces every "{id}"; the loop ends because neither replacement contains the marker itself.
std::string for_dialect(std::string_view sql, Dialect d) {
  std::string s(sql);
  const std::string id = d == Dialect::sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
  for (size_t at; (at = s.find("{id}")) != std::string::npos;) s.replace(at, 4, id);
  return s;
}

// Reads by position, so a SELECT that feeds it must list id, name, best, best_run in that order.
PlayerRow player_from(const Row& r) {
  PlayerRow p;
  p.id = text(r[0]);
  p.name = text(r[1]);
  p.best = num(r[2], -1);
  p.best_run = num(r[3]);
  return p;
}

}  // namespace

// The version is the number of migrations, so a schema change is a new entry at the end: migrate
// skips the entries a database already has by their position, and an edit to one of those would
// not reach it.
int Store::schema_version() { return int(std::size(kMigrations)); }

void Store::migrate() {
  const Dialect d = db_.dialect();
  db_.write([&](Connection& c) {
    // One migrating process at a time; the others find the work done.
    if (d == Dialect::postgres) c.query("SELECT pg_advisory_xact_lock(7412001)");
    c.exec_script("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    // MAX over an empty table gives one row holding NULL, which num turns into 0, so a new
    // database starts at the first migration.
    const Rows v = c.query("SELECT MAX(version) FROM schema_version");
    const int64_t have = v.empty() ? 0 : num(v[0][0]);
    // The stored version is also the index of the next migration: at version 0, entry 0 runs and
    // version 1 is recorded.
    for (int64_t i = have; i < int64_t(std::size(kMigrations)); ++i) {
      c.exec_script(for_dialect(kMigrations[i], d));
      c.query("INSERT INTO schema_version (version) VALUES ($1)", {i + 1});
    }
  });
}

// best and best_run take their column defaults, -1 and 0, so a new player stays off the board and
// out of score_counts until a run is verified.
void Store::create_player(const std::string& id, const std::string& token_hash, const std::string& name, int64_t now) {
  db_.write([&](Connection& c) {
    c.query("INSERT INTO players (id, token_hash, name, created_at) VALUES ($1, $2, $3, $4)", {id, token_hash, name, now});
  });
}

std::optional<std::string> Store::token_hash(const std::string& player_id) {
  const Rows r = db_.read("SELECT token_hash FROM players WHERE id = $1", {player_id});
  if (r.empty()) return std::nullopt;
  return text(r[0][0]);
}

std::optional<PlayerRow> Store::player(const std::string& id) {
  const Rows r = db_.read("SELECT id, name, best, best_run FROM players WHERE id = $1", {id});
  if (r.empty()) return std::nullopt;
  return player_from(r[0]);
}

void Store::rename_player(const std::string& id, const std::string& name) {
  db_.write([&](Connection& c) { c.query("UPDATE players SET name = $2 WHERE id = $1", {id, name}); });
}

// Callers queue their runs, and one of them at a time becomes the writer for a whole batch while
// the rest wait. The queue holds pointers to `me` on each caller's stack; they stay valid because
// a caller leaves the loop only after its own `done` is set.
SubmitResult Store::submit(const NewRun& r, int64_t now, int64_t& run_id) {
  Queued me;
  me.run = &r;
  me.now = now;
  std::unique_lock lock(submit_mu_);
  queued_.push_back(&me);
  while (!me.done) {
    if (writing_) {
      // A wake-up may mean this run is done, that the writer's place is free, or nothing at all,
      // so the loop checks both flags again.
      submit_cv_.wait(lock);
      continue;
    }
    // This thread writes what has queued up (its own run among it) in one transaction.
    writing_ = true;
    // The oldest 64 go first, so a writer's own run may miss its batch: with 70 queued, the caller
    // of the 70th may write the first 64, then goes round the loop again for the rest.
    const size_t n = std::min(queued_.size(), kMaxSubmitBatch);
    std::vector<Queued*> batch(queued_.begin(), queued_.begin() + std::ptrdiff_t(n));
    queued_.erase(queued_.begin(), queued_.begin() + std::ptrdiff_t(n));
    // The lock is dropped for the database work so that new runs can queue up meanwhile; writing_
    // keeps a second writer out.
    lock.unlock();
    write_submissions(batch);
    lock.lock();
    // Set under the lock, after the last use of the entries' other fields: once the lock is free,
    // a caller that sees `done` returns and its entry is gone.
    for (Queued* q : batch) q->done = true;
    writing_ = false;
    // All are woken because the waiters include both the callers of this batch and those whose
    // runs are still queued, one of which must write next.
    submit_cv_.notify_all();
  }
  if (me.error) std::rethrow_exception(me.error);
  run_id = me.id;
  return me.result;
}

// Leaves each entry with a result or an error and passes database exceptions on through the entry.
// One escaping here would leave writing_ set in submit, and later callers would wait for good.
void Store::write_submissions(const std::vector<Queued*>& batch) {
  auto alone = [&](Queued* q) {
    try {
      db_.write([&](Connection& c) { q->result = submit_in(c, *q->run, q->now, q->id); });
    } catch (...) {
      q->error = std::current_exception();
    }
  };
  if (batch.size() == 1) return alone(batch[0]);
  try {
    db_.write([&](Connection& c) {
      for (Queued* q : batch) q->result = submit_in(c, *q->run, q->now, q->id);
    });
  } catch (const DbError& e) {
    // A course another process stored between the look and the insert fails the whole
    // transaction: each run is tried on its own, so only that one is refused.
    if (e.kind == DbErrorKind::conflict) {
      // Alone, a run whose course has been stored meanwhile is found by submit_in's look, so its
      // caller gets a result such as same_run_again instead of an error.
      for (Queued* q : batch) alone(q);
      return;
    }
    // Any other failure belongs to the whole transaction, so each caller gets it and rethrows it
    // from its own submit.
    for (Queued* q : batch) q->error = std::current_exception();
  } catch (...) {
    for (Queued* q : batch) q->error = std::current_exception();
  }
}

// Looks before inserting so that a repeated course is an ordinary result and not a constraint
// error. Two copies in one batch are caught too, since the second look sees the first insert on
// the same connection. A refused run does not hold its course, which matches the partial unique
// index runs_course. `run_id` is written only for an accepted run.
SubmitResult Store::submit_in(Connection& c, const NewRun& r, int64_t now, int64_t& run_id) {
  const Rows held = c.query("SELECT player_id FROM runs WHERE course = $1 AND status <> 'refused'", {r.course});
  if (!held.empty())
    return text(held[0][0]) == r.player_id ? SubmitResult::same_run_again : SubmitResult::run_of_another_player;
  const Rows id = c.query(
      "INSERT INTO runs (player_id, course, build, record, score, coins, frames, cat, status, submitted_at) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 'pending', $9) RETURNING id",
      {r.player_id, r.course, r.build, r.record_hex, r.score, r.coins, r.frames, r.cat, now});
  run_id = num(id.at(0)[0]);
  return SubmitResult::accepted;
}

// A run that is unknown, pending or refused gives nullopt, and so does a record that does not
// decode from hex.
std::optional<std::string> Store::verified_record(int64_t id) {
  const Rows r = db_.read("SELECT record FROM runs WHERE id = $1 AND status = 'verified'", {id});
  if (r.empty()) return std::nullopt;
  std::string bytes;
  if (!mc::from_hex(text(r[0][0]), bytes)) return std::nullopt;
  return bytes;
}

std::optional<RunRow> Store::run(int64_t id) {
  const Rows r = db_.read(
      "SELECT id, player_id, status, reason, score, coins, frames, cat, submitted_at FROM runs WHERE id = $1", {id});
  if (r.empty()) return std::nullopt;
  RunRow row;
  row.id = num(r[0][0]);
  row.player_id = text(r[0][1]);
  row.status = text(r[0][2]);
  row.reason = text(r[0][3]);
  row.score = num(r[0][4]);
  row.coins = num(r[0][5]);
  row.frames = num(r[0][6]);
  row.cat = num(r[0][7]);
  row.submitted_at = num(r[0][8]);
  return row;
}

std::vector<Claim> Store::settle(const std::vector<Verdict>& verdicts, const std::string& build, int64_t now,
                                int64_t hold_s, int64_t take) {
  if (verdicts.empty() && take <= 0) return {};
  const bool pg = db_.dialect() == Dialect::postgres;
  // A claim is only a time: taken at 1000 with a hold of 30, a run has claim_until 1030 and can be
  // taken again from 1031. The column's default of 0 marks a run nobody holds. On PostgreSQL, SKIP
  // LOCKED lets verifiers claiming at the same moment pass over each other's rows instead of
  // waiting for them.
  const std::string claim = std::string(
      "UPDATE runs SET claim_until = $1 WHERE id IN (SELECT id FROM runs WHERE status = 'pending' AND build = $2 "
      "AND claim_until < $3 ORDER BY id LIMIT $4") + (pg ? " FOR UPDATE SKIP LOCKED" : "") + ") RETURNING id, record";
  return db_.write([&](Connection& c) {
    // Verdicts go first, so a run decided here is no longer pending when the claim below looks for
    // work.
    for (const Verdict& v : verdicts) finish_in(c, v);
    std::vector<Claim> out;
    if (take <= 0) return out;
    for (const Row& r : c.query(claim, {now + hold_s, build, now, take})) out.push_back({num(r[0]), text(r[1])});
    // RETURNING promises no order, even though the inner SELECT picks by id, so oldest first is
    // restored here.
    std::sort(out.begin(), out.end(), [](const Claim& x, const Claim& y) { return x.run_id < y.run_id; });
    return out;
  });
}

void Store::release(const std::vector<int64_t>& run_ids) {
  if (run_ids.empty()) return;
  db_.write([&](Connection& c) {
    // The status condition leaves a run that has been decided meanwhile as it is.
    for (int64_t id : run_ids) c.query("UPDATE runs SET claim_until = 0 WHERE id = $1 AND status = 'pending'", {id});
  });
}

// Only the UPDATE that finds the run still pending returns a row, so a second verdict on the same
// run, say after its hold ran out and another verifier took it, cannot count the score twice.
void Store::finish_in(Connection& c, const Verdict& v) {
  const bool pg = db_.dialect() == Dialect::postgres;
  const int64_t run_id = v.run_id;
  const Rows done = c.query(
      "UPDATE runs SET status = $2, reason = $3 WHERE id = $1 AND status = 'pending' RETURNING player_id, score",
      {run_id, std::string(v.verified ? "verified" : "refused"), v.reason});
  if (done.empty() || !v.verified) return;  // already decided (a verifier before a restart)
  const std::string player = text(done[0][0]);
  const int64_t score = num(done[0][1]);
  // NO KEY UPDATE: the key stays, so a submission's foreign-key check on this player (a key
  // share lock, in a transaction of several runs) neither waits for it nor deadlocks with it.
  const Rows p = c.query(std::string("SELECT best FROM players WHERE id = $1") + (pg ? " FOR NO KEY UPDATE" : ""), {player});
  // On PostgreSQL the row lock makes two verdicts for one player take turns, so each compares with
  // the best the other left. A best of -1 lets a first score of 0 onto the board.
  const int64_t best = p.empty() ? -1 : num(p[0][0], -1);
  // An equal score stops here too, so best_run stays with the run that reached the score first.
  if (score <= best) return;
  // Moves the player from one count to the other: going from 40 to 55 takes one from the count at
  // 40, drops that row if it reaches 0, and adds one at 55. A player at -1 was in no count, so
  // there is nothing to take away.
  if (best >= 0) {
    c.query("UPDATE score_counts SET players = players - 1 WHERE score = $1", {best});
    c.query("DELETE FROM score_counts WHERE score = $1 AND players <= 0", {best});
  }
  c.query("INSERT INTO score_counts (score, players) VALUES ($1, 1) "
          "ON CONFLICT (score) DO UPDATE SET players = score_counts.players + 1", {score});
  c.query("UPDATE players SET best = $2, best_run = $3 WHERE id = $1", {player, score, run_id});
}

int64_t Store::pending_count() {
  return num(db_.read("SELECT COUNT(*) FROM runs WHERE status = 'pending'").at(0)[0]);
}

// Adds up the counts instead of counting players, so the work grows with the number of different
// best scores; an empty board gives 0.
int64_t Store::players_on_board() {
  return num(db_.read("SELECT COALESCE(SUM(players), 0) FROM score_counts").at(0)[0]);
}

// The first entry's rank is looked up because its ties may have begun before `offset`; the others
// follow from position. With offset 10, bests 50, 50, 40 and 8 players above 50, the ranks are 9,
// 9 and 10 + 2 + 1 = 13.
std::vector<BoardEntry> Store::board(int64_t offset, int64_t limit) {
  const Rows r = db_.read(
      "SELECT id, name, best, best_run FROM players WHERE best >= 0 ORDER BY best DESC, id ASC LIMIT $1 OFFSET $2",
      {limit, offset});
  std::vector<BoardEntry> out;
  for (size_t i = 0; i < r.size(); ++i) {
    BoardEntry e;
    e.player = player_from(r[i]);
    // Ties share a rank: a new score's first entry has every entry before it above it.
    if (i > 0 && out.back().player.best == e.player.best) e.rank = out.back().rank;
    else e.rank = i == 0 ? rank_of_score(e.player.best) : offset + int64_t(i) + 1;
    out.push_back(std::move(e));
  }
  return out;
}

// Ties share the better rank: with bests 90, 80, 80 and 70, a score of 80 ranks 2 and 70 ranks 4.
// No player needs to hold the score asked about.
int64_t Store::rank_of_score(int64_t best) {
  return 1 + num(db_.read("SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE score > $1", {best}).at(0)[0]);
}

std::optional<Standing> Store::standing(const std::string& id, int64_t n) {
  std::optional<PlayerRow> p = player(id);
  if (!p) return std::nullopt;
  Standing out;
  out.player = std::move(*p);
  const PlayerRow& me = out.player;
  // Without a verified run the rank stays 0 and both neighbour lists stay empty.
  if (me.best < 0) return out;
  // Board order is best down, then id up. Each side is two index ranges: the ties beside the
  // player, then the next scores (an OR of both would make the database sort every row).
  // Each range may give n rows; the nearest n of each side are kept.
  constexpr const char* kColumns = "id, name, best, best_run FROM players WHERE ";
  // The `side` column tells the four ranges apart once UNION ALL has joined them. Each range is
  // sorted nearest first, so its LIMIT cuts off the farthest players.
  const std::string sql =
      std::string("SELECT * FROM (SELECT 0 AS side, ") + kColumns +
      "best = $1 AND id < $2 ORDER BY best DESC, id DESC LIMIT $3) AS ties_above "
      "UNION ALL SELECT * FROM (SELECT 1 AS side, " + kColumns +
      "best > $1 ORDER BY best ASC, id DESC LIMIT $3) AS higher "
      "UNION ALL SELECT * FROM (SELECT 2 AS side, " + kColumns +
      "best = $1 AND id > $2 ORDER BY best DESC, id ASC LIMIT $3) AS ties_below "
      "UNION ALL SELECT * FROM (SELECT 3 AS side, " + kColumns +
      "best < $1 AND best >= 0 ORDER BY best DESC, id ASC LIMIT $3) AS lower";
  std::vector<PlayerRow> sides[4];
  for (const Row& r : db_.read(sql, {me.best, me.id, n})) {
    const int64_t side = num(r[0]);
    if (side < 0 || side > 3) continue;
    // The leading `side` column is dropped so that the rest has the layout player_from reads.
    sides[side].push_back(player_from(Row(r.begin() + 1, r.end())));
  }
  // Ties come before other scores because they sit closer on the board: for n = 3, two ties and
  // three others give both ties and the nearest other.
  auto nearest = [n](std::vector<PlayerRow>& ties, std::vector<PlayerRow>& others) {
    std::vector<PlayerRow> v = std::move(ties);
    for (PlayerRow& r : others) v.push_back(std::move(r));
    if (int64_t(v.size()) > n) v.resize(size_t(n));
    return v;
  };
  std::vector<PlayerRow> above = nearest(sides[0], sides[1]), below = nearest(sides[2], sides[3]);
  // The list above was nearest first; turned round it is in board order, so front() is the highest
  // score shown, which `hi` relies on.
  std::reverse(above.begin(), above.end());
  // rank(s) = 1 + the players above s: those above the highest score shown, in one sum, and
  // the counts of the scores shown (neighbours are consecutive, so at most 2n + 1 of them).
  const int64_t hi = above.empty() ? me.best : above.front().best;
  const int64_t lo = below.empty() ? me.best : below.back().best;
  int64_t above_hi = 0;
  std::vector<std::pair<int64_t, int64_t>> counts;  // score down, players
  // The row with score -1 carries the sum above `hi`; it cannot be mistaken for a count, since
  // finish_in adds only scores of 0 or more. `lo` itself is left out because no score shown is
  // below it.
  for (const Row& r : db_.read("SELECT -1 AS score, COALESCE(SUM(players), 0) AS players FROM score_counts WHERE score > $2 "
                               "UNION ALL SELECT score, players FROM score_counts WHERE score > $1 AND score <= $2",
                               {lo, hi})) {
    if (num(r[0]) < 0) above_hi = num(r[1]);
    else counts.emplace_back(num(r[0]), num(r[1]));
  }
  std::sort(counts.begin(), counts.end(), std::greater<>());
  // With 4 players above hi = 90, one at 90, two at 80 and lo = 70, the ranks are 5 for 90, 6 for
  // 80 and 1 + 4 + 1 + 2 = 8 for 70.
  auto rank_of = [&](int64_t score) {
    int64_t rank = 1 + above_hi;
    for (const auto& [s, players] : counts)
      if (s > score) rank += players;
    return rank;
  };
  out.rank = rank_of(me.best);
  for (PlayerRow& r : above) out.above.push_back({rank_of(r.best), std::move(r)});
  for (PlayerRow& r : below) out.below.push_back({rank_of(r.best), std::move(r)});
  return out;
}

// One row per player and achievement: a later post replaces percent, proven and the time together,
// whatever the earlier values were. to_string keeps six decimals of the percentage.
void Store::post_achievement(const std::string& player_id, const std::string& id, double percent, bool proven, int64_t now) {
  db_.write([&](Connection& c) {
    c.query("INSERT INTO achievements (player_id, achievement, percent, proven, updated_at) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (player_id, achievement) DO UPDATE SET percent = $3, proven = $4, updated_at = $5",
            {player_id, id, std::to_string(percent), int64_t(proven ? 1 : 0), now});
  });
}

std::vector<AchievementRow> Store::achievements(const std::string& player_id) {
  const Rows r = db_.read(
      "SELECT achievement, percent, proven FROM achievements WHERE player_id = $1 ORDER BY achievement", {player_id});
  std::vector<AchievementRow> out;
  for (const Row& row : r) out.push_back({text(row[0]), std::stod(text(row[1])), num(row[2]) == 1});
  return out;
}

// Adds up all the player's verified runs, not just the best: runs of 30 and 50 give 80, and no
// verified run gives 0.
int64_t Store::verified_total(const std::string& player_id) {
  return num(db_.read("SELECT COALESCE(SUM(score), 0) FROM runs WHERE player_id = $1 AND status = 'verified'",
                      {player_id}).at(0)[0]);
}

// Writes players in transactions of 5000 (12000 make 5000, 5000 and 2000) while counting scores in
// memory. `counts` is indexed by score, so score_of must return 0 or more, and a very high score
// makes the vector as long. `prefix` must lead to ids not yet in the table, as id is its primary
// key.
void Store::bulk_load_players(int64_t n, int64_t (*score_of)(int64_t), const std::string& prefix) {
  constexpr int64_t kBatch = 5000;
  std::vector<int64_t> counts;
  for (int64_t start = 0; start < n; start += kBatch) {
    db_.write([&](Connection& c) {
      for (int64_t i = start; i < std::min(n, start + kBatch); ++i) {
        const int64_t s = score_of(i);
        if (size_t(s) >= counts.size()) counts.resize(size_t(s) + 1);
        ++counts[size_t(s)];
        c.query("INSERT INTO players (id, token_hash, name, created_at, best) VALUES ($1, 'x', $2, 0, $3)",
                {prefix + std::to_string(i), "Bulk " + std::to_string(i), s});
      }
    });
  }
  db_.write([&](Connection& c) {
    for (size_t s = 0; s < counts.size(); ++s) {
      if (counts[s] == 0) continue;
      // Adds to a count that is already there, so players loaded or ranked earlier keep their
      // place in the sums.
      c.query("INSERT INTO score_counts (score, players) VALUES ($1, $2) "
              "ON CONFLICT (score) DO UPDATE SET players = score_counts.players + $2", {int64_t(s), counts[s]});
    }
  });
}

}  // namespace mcs
