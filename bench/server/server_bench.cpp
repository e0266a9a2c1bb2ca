// Figures of the leaderboard service (not a test; docs/SERVER.md lists what it printed):
//   meowclimb_server_bench [--players 10000,1000000,10000000] [--seconds S] [--cores N]
// 1. headless replays a second of autopilot records on one core, against verified
//    submissions a second through the service with N verifiers;
// 2. board reads a second and their p99 from 16 keep-alive clients on 127.0.0.1;
// 3. a player's rank and neighbours, p99, with bulk-loaded boards on SQLite and PostgreSQL;
// 4. the service process's peak memory.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#include "../../tests/server/server_fixture.h"
#include "app/run_replay.h"

namespace {

using namespace mcs;
using Clock = std::chrono::steady_clock;
using mcs::testing::Answer;
using mcs::testing::TempDir;
using mcs::testing::Client;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double p99_ms(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))] * 1000;
}

long peak_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  return 0;
}

// The service in this process (its own threads), on SQLite or PostgreSQL.
void http_figures(const std::string& db, int cores, double seconds, const std::vector<mc::RunRecord>& runs,
                  double replays_per_s, const char* store_name) {
  TempDir dir;
  ServiceConfig c;
  c.port = 0;
  c.database = db;
  c.data_dir = dir.path();
  c.assets_dir = MC_ASSETS_DIR;
  c.verifiers = cores;
  c.http_threads = 16;
  c.address_rate = c.player_rate = 0;
  c.quiet = true;
  Service svc(c);
  std::string error;
  if (!svc.start(error)) {
    std::printf("cannot start: %s\n", error.c_str());
    return;
  }
  std::thread serving([&] { svc.serve(); });
  // Verified submissions: every run sent at once by 8 clients, timed to the last verdict.
  std::vector<Client::Player> players;
  {
    Client c0(svc.port());
    for (int i = 0; i < 64; ++i) players.push_back(c0.new_player());
  }
  const auto start = Clock::now();
  std::atomic<size_t> next{0};
  std::vector<std::thread> senders;
  std::vector<int64_t> ids(runs.size(), 0);
  for (int t = 0; t < 8; ++t) {
    senders.emplace_back([&] {
      Client cl(svc.port());
      for (size_t i; (i = next++) < runs.size();) {
        const Answer a = cl.submit(players[i % players.size()], mcs::testing::bytes_of(runs[i]));
        if (a.status == 202) ids[i] = a.body["run"];
      }
    });
  }
  for (auto& t : senders) t.join();
  while (svc.store().pending_count() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double took = seconds_since(start);
  const double verified = double(runs.size()) / took;
  std::printf("%s: %zu runs verified in %.2f s with %d verifiers: %.1f verified/s; %d x headless %.1f/s = %.1f/s; ratio %.2f\n",
              store_name, runs.size(), took, cores, verified, cores, replays_per_s, cores * replays_per_s,
              verified / (cores * replays_per_s));
  // Board reads.
  std::atomic<bool> stop{false};
  std::atomic<int64_t> reads{0};
  std::vector<std::vector<double>> lat(16);
  std::vector<std::thread> readers;
  const auto r0 = Clock::now();
  for (int t = 0; t < 16; ++t) {
    readers.emplace_back([&, t] {
      Client cl(svc.port());
      std::mt19937 g{unsigned(t)};
      while (!stop) {
        const auto q = Clock::now();
        const Answer a = cl.get("/v1/board?offset=" + std::to_string(g() % 40) + "&limit=20");
        lat[size_t(t)].push_back(seconds_since(q));
        if (a.status == 200) ++reads;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : readers) t.join();
  std::vector<double> all;
  for (auto& v : lat) all.insert(all.end(), v.begin(), v.end());
  std::printf("%s: board reads %.0f/s, p99 %.2f ms (16 clients, top-20 pages)\n", store_name,
              double(reads) / seconds_since(r0), p99_ms(all));
  std::printf("%s: peak memory of the process %ld KiB\n", store_name, peak_kb(getpid()));
  svc.stop();
  serving.join();
}

// A bulk-loaded board of `n` players with scores 0..349, in SQL so 10 million load quickly.
void bulk_load(Database& db, int64_t n) {
  const bool pg = db.dialect() == Dialect::postgres;
  const std::string series = pg ? "SELECT i FROM generate_series(0::bigint, $1::bigint - 1) AS g(i)"
                                : "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i + 1 < $1) SELECT i FROM c";
  db.write([&](Connection& c) {
    c.query("INSERT INTO players (id, token_hash, name, created_at, best) SELECT 'p' || i, 'x', 'Bulk ' || i, 0, "
            "(i * 7919 + (i / 7) * 104729) % 350 FROM (" + series + ") AS s", {n});
    c.query("INSERT INTO score_counts (score, players) SELECT best, COUNT(*) FROM players GROUP BY best");
  });
  if (pg) db.with_connection([](Connection& c) { c.exec_script("ANALYZE players; ANALYZE score_counts"); });
}

void rank_figures(const std::string& store_name, std::function<std::string()> fresh, const std::vector<int64_t>& sizes) {
  for (int64_t n : sizes) {
    auto db = Database::open(fresh());
    Store store(*db);
    store.migrate();
    const auto l0 = Clock::now();
    bulk_load(*db, n);
    const double load_s = seconds_since(l0);
    std::mt19937_64 g(7);
    std::vector<double> lat;
    for (int i = 0; i < 2000; ++i) {
      const std::string id = "p" + std::to_string(g() % uint64_t(n));
      const auto q = Clock::now();
      const std::optional<PlayerRow> p = store.player(id);
      int64_t rank = p ? store.rank_of_score(p->best) : 0;
      std::vector<PlayerRow> above, below;
      if (p) store.neighbours(*p, 5, above, below);
      lat.push_back(seconds_since(q));
      (void)rank;
    }
    std::printf("%s: %lld players (loaded in %.1f s): rank + 5 neighbours each side p99 %.3f ms\n", store_name.c_str(),
                (long long)n, load_s, p99_ms(lat));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<int64_t> sizes = {10000, 1000000, 10000000};
  double seconds = 5;
  int cores = 4;
  size_t run_count = 200;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--players") {
      sizes.clear();
      for (size_t at = 0; at < v.size();) {
        size_t comma = v.find(',', at);
        if (comma == std::string::npos) comma = v.size();
        sizes.push_back(std::stoll(v.substr(at, comma - at)));
        at = comma + 1;
      }
    } else if (a == "--seconds") {
      seconds = std::stod(v);
    } else if (a == "--cores") {
      cores = std::stoi(v);
    } else if (a == "--runs") {
      run_count = size_t(std::stoll(v));
    }
  }
  const std::vector<mc::RunRecord> runs = mcs::testing::autopilot_runs(100, run_count, 30, 8);
  int64_t frames = 0;
  for (const auto& r : runs) frames += r.frames;
  // Headless replays on one core: the same replayer the verifiers use.
  TempDir scratch;
  mc::RunReplayer replayer(MC_ASSETS_DIR, scratch.path());
  const auto h0 = Clock::now();
  for (const auto& r : runs) replayer.replay(r);
  const double h = seconds_since(h0);
  const double replays_per_s = double(runs.size()) / h;
  std::printf("records: %zu autopilot runs, %.0f frames each on average (%.1f s of play)\n", runs.size(),
              double(frames) / double(runs.size()), double(frames) / double(runs.size()) / 60);
  std::printf("headless replay, one core: %.1f replays/s, %.0f frames/s\n", replays_per_s, double(frames) / h);
  TempDir dir;
  http_figures((dir.path() / "bench.sqlite").string(), cores, seconds, runs, replays_per_s, "sqlite");
  mcs::testing::PgCluster& pg = mcs::testing::PgCluster::get();
  if (pg.ok()) http_figures(pg.fresh_database(), cores, seconds, runs, replays_per_s, "postgres");
  int k = 0;
  rank_figures("sqlite", [&] { return (dir.path() / ("rank" + std::to_string(++k) + ".sqlite")).string(); }, sizes);
  if (pg.ok()) rank_figures("postgres", [&] { return pg.fresh_database(); }, sizes);
  else std::printf("postgres: %s\n", pg.error().c_str());
  return 0;
}
