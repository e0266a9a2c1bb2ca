// Figures of the leaderboard service (not a test; docs/SERVER.md lists what it printed):
//   meowclimb_server_bench [--players 10000,1000000] [--seconds 3] [--cores 4] [--runs 400]
//                          [--rounds 5]
// (about two minutes; --players 10000,1000000,10000000 adds three more for the bulk loads)
// The service is its own meowclimb_server process; this program is its load. Run both on
// the same N cores (taskset -c 2-5 meowclimb_server_bench: the server inherits it). In each
// of K rounds, one after the other so that each store meets the same machine:
// 1. headless replays a second of R autopilot records on one core (the replayer the
//    verifiers use), against verified submissions a second: every record sent by 8 clients
//    to a fresh server with N verifiers, timed to the last verdict;
// 2. board reads a second and their p99 from 16 keep-alive clients for S seconds;
// 3. the server process's peak memory.
// Then, for each board size, bulk-loaded on each store: a player's rank with 5 neighbours
// each side, p99, in the store and through HTTP.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>

#include "../../tests/server/server_fixture.h"
#include "app/run_replay.h"

namespace {

using namespace mcs;
using Clock = std::chrono::steady_clock;
using mcs::testing::Answer;
using mcs::testing::Client;
using mcs::testing::ServerProcess;
using mcs::testing::TempDir;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double p99_ms(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))] * 1000;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long peak_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  return 0;
}

double load_average() {
  std::ifstream in("/proc/loadavg");
  double l = 0;
  in >> l;
  return l;
}

struct Config {
  std::vector<int64_t> sizes = {10000, 1000000};
  double seconds = 3;
  int cores = 4;
  size_t runs = 400;
  int rounds = 5;
};

// One round's figures of one store.
struct Round {
  double sent_s = 0, verified_s = 0;  // to the last acknowledgement, to the last verdict
  double verified_per_s = 0, ratio = 0, reads_per_s = 0, read_p99_ms = 0;
  long peak_kb = 0;
};

double headless_replays_per_s(const std::vector<mc::RunRecord>& runs) {
  TempDir scratch;
  mc::RunReplayer replayer(MC_ASSETS_DIR, scratch.path());
  const auto t = Clock::now();
  for (const auto& r : runs) replayer.replay(r);
  return double(runs.size()) / seconds_since(t);
}

// The same replays on `n` threads side by side, each with its own replayer and its share of
// the records: what n cores give when the replays alone share the machine.
double parallel_replays_per_s(const std::vector<mc::RunRecord>& runs, int n) {
  std::vector<std::unique_ptr<TempDir>> dirs;
  std::vector<std::unique_ptr<mc::RunReplayer>> replayers;
  for (int i = 0; i < n; ++i) {
    dirs.push_back(std::make_unique<TempDir>());
    replayers.push_back(std::make_unique<mc::RunReplayer>(MC_ASSETS_DIR, dirs.back()->path()));
  }
  std::atomic<size_t> next{0};
  const auto t = Clock::now();
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      for (size_t k; (k = next++) < runs.size();) replayers[size_t(i)]->replay(runs[k]);
    });
  for (auto& th : threads) th.join();
  return double(runs.size()) / seconds_since(t);
}

Round service_round(const std::string& db, const Config& cfg, const std::vector<mc::RunRecord>& runs,
                    double replays_per_s) {
  TempDir dir;
  ServerProcess server(db, dir.path(), 0, {"--verifiers", std::to_string(cfg.cores), "--board-cache", "0.5"});
  Round out;
  if (server.port() <= 0) {
    std::printf("the server did not start\n");
    return out;
  }
  std::vector<Client::Player> players;
  {
    Client c0(server.port(), true);
    for (int i = 0; i < 64; ++i) players.push_back(c0.new_player());
  }
  // Verified submissions: every record sent by 8 clients at once, timed to the last verdict.
  const auto start = Clock::now();
  std::atomic<size_t> next{0}, refused{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 8; ++t) {
    senders.emplace_back([&] {
      Client cl(server.port(), true);
      for (size_t i; (i = next++) < runs.size();)
        if (cl.submit(players[i % players.size()], mcs::testing::bytes_of(runs[i])).status != 202) ++refused;
    });
  }
  for (auto& t : senders) t.join();
  out.sent_s = seconds_since(start);
  {
    Client watch(server.port(), true);
    while (watch.get("/v1/health").body.value("pending", int64_t(-1)) != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double took = out.verified_s = seconds_since(start);
  if (refused) std::printf("  %zu submissions not acknowledged\n", size_t(refused));
  out.verified_per_s = double(runs.size()) / took;
  out.ratio = out.verified_per_s / (cfg.cores * replays_per_s);
  // Board reads.
  std::atomic<bool> stop{false};
  std::atomic<int64_t> reads{0};
  std::vector<std::vector<double>> lat(16);
  std::vector<std::thread> readers;
  const auto r0 = Clock::now();
  for (int t = 0; t < 16; ++t) {
    readers.emplace_back([&, t] {
      Client cl(server.port(), true);
      std::mt19937 g{unsigned(t)};
      while (!stop) {
        const auto q = Clock::now();
        const Answer a = cl.get("/v1/board?offset=" + std::to_string(g() % 40) + "&limit=20");
        lat[size_t(t)].push_back(seconds_since(q));
        if (a.status == 200) ++reads;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(cfg.seconds));
  stop = true;
  for (auto& t : readers) t.join();
  std::vector<double> all;
  for (auto& v : lat) all.insert(all.end(), v.begin(), v.end());
  out.reads_per_s = double(reads) / seconds_since(r0);
  out.read_p99_ms = p99_ms(all);
  out.peak_kb = peak_kb(server.pid());
  return out;
}

// Player i's id: 32 hex digits, as the service makes them.
std::string bulk_id(int64_t i) {
  char id[40];
  std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(i));
  return id;
}

// A bulk-loaded board of `n` players with scores 0..349, in SQL so 10 million load quickly.
void bulk_load(Database& db, int64_t n) {
  const bool pg = db.dialect() == Dialect::postgres;
  const std::string series = pg ? "SELECT i FROM generate_series(0::bigint, $1::bigint - 1) AS g(i)"
                                : "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i + 1 < $1) SELECT i FROM c";
  const std::string id = pg ? "lpad(to_hex(i), 32, '0')" : "printf('%032x', i)";
  db.write([&](Connection& c) {
    c.query("INSERT INTO players (id, token_hash, name, created_at, best) SELECT " + id + ", 'x', 'Bulk ' || i, 0, "
            "(i * 7919 + (i / 7) * 104729) % 350 FROM (" + series + ") AS s", {n});
    c.query("INSERT INTO score_counts (score, players) SELECT best, COUNT(*) FROM players GROUP BY best");
  });
  if (pg) db.with_connection([](Connection& c) { c.exec_script("ANALYZE players; ANALYZE score_counts"); });
}

void rank_figures(const std::string& store_name, const std::string& where, int64_t n) {
  constexpr int kAsks = 2000;
  double load_s = 0;
  std::vector<double> in_store, over_http;
  {
    auto db = Database::open(where);
    Store store(*db);
    store.migrate();
    const auto l0 = Clock::now();
    bulk_load(*db, n);
    load_s = seconds_since(l0);
    std::mt19937_64 g(7);
    for (int i = 0; i < kAsks; ++i) {
      const std::string id = bulk_id(int64_t(g() % uint64_t(n)));
      const auto q = Clock::now();
      if (!store.standing(id, 5)) std::printf("  %s missing\n", id.c_str());
      in_store.push_back(seconds_since(q));
    }
  }
  {
    TempDir dir;
    ServerProcess server(where, dir.path());
    Client c(server.port(), true);
    std::mt19937_64 g(8);
    for (int i = 0; i < kAsks; ++i) {
      const auto q = Clock::now();
      const Answer a = c.get("/v1/players/" + bulk_id(int64_t(g() % uint64_t(n))) + "/rank?around=5");
      over_http.push_back(seconds_since(q));
      if (a.status != 200) std::printf("  rank answered %d\n", a.status);
    }
  }
  std::printf("%-8s %9lld players (loaded in %5.1f s): rank + 5 neighbours each side p99 %.3f ms in the store, "
              "%.3f ms over HTTP (load %.1f)\n",
              store_name.c_str(), (long long)n, load_s, p99_ms(in_store), p99_ms(over_http), load_average());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Config cfg;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--players") {
      cfg.sizes.clear();
      for (size_t at = 0; at < v.size();) {
        size_t comma = v.find(',', at);
        if (comma == std::string::npos) comma = v.size();
        cfg.sizes.push_back(std::stoll(v.substr(at, comma - at)));
        at = comma + 1;
      }
    } else if (a == "--seconds") {
      cfg.seconds = std::stod(v);
    } else if (a == "--cores") {
      cfg.cores = std::stoi(v);
    } else if (a == "--runs") {
      cfg.runs = size_t(std::stoll(v));
    } else if (a == "--rounds") {
      cfg.rounds = std::max(1, std::stoi(v));
    }
  }
  const std::vector<mc::RunRecord> runs = mcs::testing::autopilot_runs(100, cfg.runs, 30, 8);
  int64_t frames = 0;
  for (const auto& r : runs) frames += r.frames;
  std::printf("records: %zu autopilot runs, %.0f frames each on average (%.1f s of play); %d verifiers\n", runs.size(),
              double(frames) / double(runs.size()), double(frames) / double(runs.size()) / 60, cfg.cores);
  mcs::testing::PgCluster& pg = mcs::testing::PgCluster::get();
  if (!pg.ok()) std::printf("postgres: %s\n", pg.error().c_str());
  std::vector<double> headless, parallel;
  std::map<std::string, std::vector<Round>> rounds;
  TempDir dir;
  for (int k = 0; k < cfg.rounds; ++k) {
    headless.push_back(headless_replays_per_s(runs));
    parallel.push_back(parallel_replays_per_s(runs, cfg.cores));
    std::printf("round %d: headless %.1f replays/s (%.0f frames/s) on one core, %.1f/s on %d side by side; load %.1f\n",
                k + 1, headless.back(), headless.back() * double(frames) / double(runs.size()), parallel.back(),
                cfg.cores, load_average());
    std::vector<std::pair<std::string, std::string>> stores = {
        {"sqlite", (dir.path() / ("round" + std::to_string(k) + ".sqlite")).string()}};
    if (pg.ok()) stores.emplace_back("postgres", pg.fresh_database());
    for (const auto& [name, where] : stores) {
      const Round r = service_round(where, cfg, runs, headless.back());
      rounds[name].push_back(r);
      std::printf("  %-8s sent in %.2f s, verified in %.2f s: %6.1f verified/s (ratio %.2f); board reads %6.0f/s, p99 %.2f ms; server peak %ld KiB\n",
                  name.c_str(), r.sent_s, r.verified_s, r.verified_per_s, r.ratio, r.reads_per_s, r.read_p99_ms, r.peak_kb);
    }
  }
  std::printf("medians of %d rounds: headless %.1f replays/s; %d x that = %.1f/s; %d side by side %.1f/s\n",
              cfg.rounds, median(headless), cfg.cores, cfg.cores * median(headless), cfg.cores, median(parallel));
  for (const auto& [name, rs] : rounds) {
    auto pick = [&](auto field) {
      std::vector<double> v;
      for (const Round& r : rs) v.push_back(double(field(r)));
      return median(v);
    };
    std::printf("  %-8s %6.1f verified/s, ratio %.2f; board reads %6.0f/s, p99 %.2f ms; server peak %.0f KiB\n",
                name.c_str(), pick([](const Round& r) { return r.verified_per_s; }),
                pick([](const Round& r) { return r.ratio; }), pick([](const Round& r) { return r.reads_per_s; }),
                pick([](const Round& r) { return r.read_p99_ms; }), pick([](const Round& r) { return r.peak_kb; }));
  }
  int f = 0;
  for (int64_t n : cfg.sizes) {
    rank_figures("sqlite", (dir.path() / ("rank" + std::to_string(++f) + ".sqlite")).string(), n);
    if (pg.ok()) rank_figures("postgres", pg.fresh_database(), n);
  }
  return 0;
}
