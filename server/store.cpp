#include "store.h"

#include <algorithm>
#include <string_view>

#include "platform/hex_text.h"

namespace mcs {

namespace {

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

std::string for_dialect(std::string_view sql, Dialect d) {
  std::string s(sql);
  const std::string id = d == Dialect::sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
  for (size_t at; (at = s.find("{id}")) != std::string::npos;) s.replace(at, 4, id);
  return s;
}

PlayerRow player_from(const Row& r) {
  PlayerRow p;
  p.id = text(r[0]);
  p.name = text(r[1]);
  p.best = num(r[2], -1);
  p.best_run = num(r[3]);
  return p;
}

}  // namespace

int Store::schema_version() { return int(std::size(kMigrations)); }

void Store::migrate() {
  const Dialect d = db_.dialect();
  db_.write([&](Connection& c) {
    // One migrating process at a time; the others find the work done.
    if (d == Dialect::postgres) c.query("SELECT pg_advisory_xact_lock(7412001)");
    c.exec_script("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    const Rows v = c.query("SELECT MAX(version) FROM schema_version");
    const int64_t have = v.empty() ? 0 : num(v[0][0]);
    for (int64_t i = have; i < int64_t(std::size(kMigrations)); ++i) {
      c.exec_script(for_dialect(kMigrations[i], d));
      c.query("INSERT INTO schema_version (version) VALUES ($1)", {i + 1});
    }
  });
}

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

SubmitResult Store::submit(const NewRun& r, int64_t now, int64_t& run_id) {
  return db_.write([&](Connection& c) {
    const Rows held = c.query("SELECT player_id FROM runs WHERE course = $1 AND status <> 'refused'", {r.course});
    if (!held.empty())
      return text(held[0][0]) == r.player_id ? SubmitResult::same_run_again : SubmitResult::run_of_another_player;
    const Rows id = c.query(
        "INSERT INTO runs (player_id, course, build, record, score, coins, frames, cat, status, submitted_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 'pending', $9) RETURNING id",
        {r.player_id, r.course, r.build, r.record_hex, r.score, r.coins, r.frames, r.cat, now});
    run_id = num(id.at(0)[0]);
    return SubmitResult::accepted;
  });
}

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

std::optional<std::pair<int64_t, std::string>> Store::claim_pending(const std::string& build, int64_t now, int64_t hold_s) {
  return db_.write([&](Connection& c) { return claim_in(c, build, now, hold_s); });
}

std::optional<std::pair<int64_t, std::string>> Store::claim_in(Connection& c, const std::string& build, int64_t now,
                                                              int64_t hold_s) {
  const bool pg = db_.dialect() == Dialect::postgres;
  const std::string sql = std::string(
      "UPDATE runs SET claim_until = $1 WHERE id = (SELECT id FROM runs WHERE status = 'pending' AND build = $2 "
      "AND claim_until < $3 ORDER BY id LIMIT 1") + (pg ? " FOR UPDATE SKIP LOCKED" : "") + ") RETURNING id, record";
  const Rows r = c.query(sql, {now + hold_s, build, now});
  if (r.empty()) return std::nullopt;
  return std::make_pair(num(r[0][0]), text(r[0][1]));
}

void Store::finish(int64_t run_id, bool verified, const std::string& reason) {
  db_.write([&](Connection& c) { finish_in(c, run_id, verified, reason); });
}

std::optional<std::pair<int64_t, std::string>> Store::finish_and_claim(int64_t run_id, bool verified,
                                                                      const std::string& reason,
                                                                      const std::string& build, int64_t now,
                                                                      int64_t hold_s) {
  return db_.write([&](Connection& c) {
    finish_in(c, run_id, verified, reason);
    return claim_in(c, build, now, hold_s);
  });
}

void Store::finish_in(Connection& c, int64_t run_id, bool verified, const std::string& reason) {
  const bool pg = db_.dialect() == Dialect::postgres;
  const Rows done = c.query(
      "UPDATE runs SET status = $2, reason = $3 WHERE id = $1 AND status = 'pending' RETURNING player_id, score",
      {run_id, std::string(verified ? "verified" : "refused"), reason});
  if (done.empty() || !verified) return;  // already decided (a verifier before a restart)
  const std::string player = text(done[0][0]);
  const int64_t score = num(done[0][1]);
  const Rows p = c.query(std::string("SELECT best FROM players WHERE id = $1") + (pg ? " FOR UPDATE" : ""), {player});
  const int64_t best = p.empty() ? -1 : num(p[0][0], -1);
  if (score <= best) return;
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

int64_t Store::players_on_board() {
  return num(db_.read("SELECT COALESCE(SUM(players), 0) FROM score_counts").at(0)[0]);
}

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

int64_t Store::rank_of_score(int64_t best) {
  return 1 + num(db_.read("SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE score > $1", {best}).at(0)[0]);
}

void Store::neighbours(const PlayerRow& p, int64_t n, std::vector<PlayerRow>& above, std::vector<PlayerRow>& below) {
  above.clear();
  below.clear();
  // Board order is best down, then id up. Each side is two index ranges read in turn: the
  // ties beside the player, then the next scores (an OR of both would make the database
  // sort every row).
  auto take = [&](std::vector<PlayerRow>& out, const char* ties, const char* others) {
    for (const Row& row : db_.read(ties, {p.best, p.id, n})) out.push_back(player_from(row));
    if (int64_t(out.size()) >= n) return;
    for (const Row& row : db_.read(others, {p.best, n - int64_t(out.size())})) out.push_back(player_from(row));
  };
  take(above, "SELECT id, name, best, best_run FROM players WHERE best = $1 AND id < $2 ORDER BY best DESC, id DESC LIMIT $3",
       "SELECT id, name, best, best_run FROM players WHERE best > $1 ORDER BY best ASC, id DESC LIMIT $2");
  std::reverse(above.begin(), above.end());
  take(below, "SELECT id, name, best, best_run FROM players WHERE best = $1 AND id > $2 ORDER BY best DESC, id ASC LIMIT $3",
       "SELECT id, name, best, best_run FROM players WHERE best < $1 AND best >= 0 ORDER BY best DESC, id ASC LIMIT $2");
}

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

int64_t Store::verified_total(const std::string& player_id) {
  return num(db_.read("SELECT COALESCE(SUM(score), 0) FROM runs WHERE player_id = $1 AND status = 'verified'",
                      {player_id}).at(0)[0]);
}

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
      c.query("INSERT INTO score_counts (score, players) VALUES ($1, $2) "
              "ON CONFLICT (score) DO UPDATE SET players = score_counts.players + $2", {int64_t(s), counts[s]});
    }
  });
}

}  // namespace mcs
