// The service as its own processes: killed with SIGKILL under load and started again,
// three front ends on one PostgreSQL, and its database gone or full.
#include <fcntl.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "server_fixture.h"

namespace mcs {
namespace {

using testing::Answer;
using testing::Client;
using testing::json;
using testing::ServerProcess;
using testing::TempDir;

// More runs than the other tests need, each of its own course.
const std::vector<mc::RunRecord>& many_runs() {
  // Built on the first call and kept for the whole process, so later tests reuse these runs
  // instead of having the autopilot play them again.
  static const std::vector<mc::RunRecord> runs = testing::autopilot_runs(20, 48, 8, 8);
  return runs;
}

// The parameter is the store name handed to database_for, so each test of this suite runs once per
// store.
class ProcessTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ProcessTest, AKillUnderLoadLosesNoAcknowledgedRunAndKeepsNoneTwice) {
  TempDir dir;
  const std::string db = testing::database_for(GetParam(), dir);
  const auto& runs = many_runs();
  ASSERT_GE(runs.size(), 40u);
  // Four sender threads fill this under mu; after they are joined it is read without the lock.
  std::map<size_t, int64_t> acked;  // run index -> run id
  std::mutex mu;
  Client::Player player;
  {
    ServerProcess server(db, dir.path() / "a");
    ASSERT_GT(server.port(), 0);
    // Made before the senders start and kept outside the block, because the same player sends
    // every run again to the second process.
    player = Client(server.port()).new_player();
    std::atomic<size_t> next{0};
    std::atomic<bool> killed{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
      senders.emplace_back([&] {
        Client c(server.port());
        // The atomic next++ hands each index to one thread only. killed is tested first, so a
        // thread that sees it set takes no further index.
        for (size_t i; !killed && (i = next++) < runs.size();) {
          const Answer a = c.submit(player, testing::bytes_of(runs[i]));
          // Only a 202 counts as acknowledged. A run whose answer the kill cut off gets no entry
          // here, though the service may have stored it.
          if (a.status == 202) {
            std::lock_guard lock(mu);
            acked[i] = a.body["run"];
          }
        }
      });
    }
    // Waits for half the runs to be acknowledged, 24 of 48 for example, so the kill comes with
    // some stored and others still to send.
    while (true) {
      {
        std::lock_guard lock(mu);
        if (acked.size() >= runs.size() / 2) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The signal goes out before the flag is set, so the senders are still submitting when the
    // process dies. They hold references to server and the locals, so they are joined before the
    // block ends.
    server.kill_now(SIGKILL);
    killed = true;
    for (std::thread& t : senders) t.join();
  }
  // The same database but another data directory: what the new process knows of the runs has to
  // come from the database.
  ServerProcess again(db, dir.path() / "b");
  ASSERT_GT(again.port(), 0);
  Client c(again.port());
  for (const auto& [index, id] : acked) {
    // A run may have been acknowledged but not yet verified at the kill, so the new process has to
    // finish that work too.
    const Answer a = c.wait_run(id);
    ASSERT_EQ(a.status, 200) << "acknowledged run " << id << " is gone";
    EXPECT_EQ(a.body["status"], "verified") << a.body.dump();
    EXPECT_EQ(a.body["score"], runs[index].score);
  }
  // Every run sent again: the acknowledged ones, and those the kill cut off that were stored,
  // are refused as sent before; the rest go through now.
  std::set<int64_t> ids;
  for (const auto& [index, id] : acked) ids.insert(id);
  for (size_t i = 0; i < runs.size(); ++i) {
    const Answer a = c.submit(player, testing::bytes_of(runs[i]));
    if (acked.count(i)) EXPECT_EQ(a.status, 409) << "run " << i << " twice";
    else EXPECT_TRUE(a.status == 202 || a.status == 409) << a.body.dump();
  }
  auto store_db = Database::open(db);
  // Each run has its own course, so two unrefused rows with one course mean a run stored twice.
  const Rows twice = store_db->read("SELECT course FROM runs WHERE status <> 'refused' GROUP BY course HAVING COUNT(*) > 1");
  EXPECT_TRUE(twice.empty()) << "a run is stored twice";
  const Rows kept = store_db->read("SELECT COUNT(*) FROM runs WHERE status <> 'refused'");
  // Acknowledged runs, those stored without an answer and those sent just now add up to exactly
  // one row per run.
  EXPECT_EQ(std::stoll(*kept[0][0]), int64_t(runs.size()));
}

INSTANTIATE_TEST_SUITE_P(Stores, ProcessTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

TEST(FrontEnds, ThreeServersOnOnePostgresShareOneBoard) {
  TempDir dir;
  const std::string db = testing::database_for("postgres", dir);
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int i = 0; i < 3; ++i) {
    // Each server has its own data directory, so the database is all they share.
    servers.push_back(std::make_unique<ServerProcess>(db, dir.path() / ("s" + std::to_string(i))));
    ASSERT_GT(servers.back()->port(), 0);
  }
  const auto& runs = testing::honest_runs();
  std::vector<int64_t> ids;
  for (size_t i = 0; i < runs.size(); ++i) {
    // A player made on one front end sends through another.
    Client maker(servers[i % 3]->port()), sender(servers[(i + 1) % 3]->port());
    // For i = 2 the player is made on server 2 and sends through server 0, which must know a
    // player it did not make.
    const Client::Player p = maker.new_player();
    const Answer a = sender.submit(p, testing::bytes_of(runs[i]));
    ASSERT_EQ(a.status, 202) << a.body.dump();
    ids.push_back(a.body["run"]);
  }
  Client watcher(servers[2]->port());
  for (int64_t id : ids) EXPECT_EQ(watcher.wait_run(id).body["status"], "verified");
  json first;
  for (auto& s : servers) {
    const Answer board = Client(s->port()).get("/v1/board?limit=100");
    EXPECT_EQ(board.body["total"], int64_t(runs.size()));
    // The first server's answer becomes the reference, and the others must match its whole body.
    if (first.is_null()) first = board.body;
    EXPECT_EQ(board.body, first) << "every front end serves the same board";
  }
}

TEST(Faults, ThePostgresServerGoneGivesClearErrorsAndNoAcknowledgement) {
  TempDir dir;
  testing::RunningService svc(testing::database_for("postgres", dir), dir);
  Client c(svc.port());
  const Client::Player p = c.new_player();
  testing::PgCluster& pg = testing::PgCluster::get();
  ASSERT_TRUE(pg.stop());
  const Answer board = c.get("/v1/board");
  EXPECT_EQ(board.status, 503);
  EXPECT_EQ(board.body["error"], "storage_unavailable");
  const Answer sent = c.submit(p, testing::bytes_of(testing::honest_runs()[0]));
  EXPECT_EQ(sent.status, 503) << "no acknowledgement without the database";
  ASSERT_TRUE(pg.start());
  // Back: the same run goes through (it was never stored).
  Answer again;
  // Tries for about five seconds, since the service may need a moment to reach the database again.
  // It stops at the first 202, as a further send would be a duplicate.
  for (int i = 0; i < 50 && again.status != 202; ++i) {
    again = c.submit(p, testing::bytes_of(testing::honest_runs()[0]));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(again.status, 202) << again.body.dump();
}

TEST(Faults, AFullSqliteFileRefusesSubmissionsAsStorageFull) {
  TempDir dir;
  ServiceConfig cfg;
  cfg.port = 0;
  cfg.data_dir = dir.path();
  cfg.assets_dir = MC_ASSETS_DIR;
  cfg.verifiers = 1;
  cfg.address_rate = cfg.player_rate = 0;
  cfg.quiet = true;
  cfg.sqlite_max_kb = 96;
  Service svc(cfg);
  std::string error;
  ASSERT_TRUE(svc.start(error)) << error;
  // serve() holds its thread until stop(), so it gets one of its own. Running the service in this
  // process lets the test read its store directly below.
  std::thread t([&] { svc.serve(); });
  Client c(svc.port());
  const Client::Player p = c.new_player();
  int full = 0, accepted = 0;
  for (const mc::RunRecord& r : many_runs()) {
    const Answer a = c.submit(p, testing::bytes_of(r));
    if (a.status == 507) {
      EXPECT_EQ(a.body["error"], "storage_full");
      ++full;
    } else if (a.status == 202) {
      ++accepted;
    }
  }
  EXPECT_GT(full, 0) << "96 KiB hold fewer than all the runs";
  const Rows stored = svc.store().db().read("SELECT COUNT(*) FROM runs");
  // Equality checks both directions: a missing row would be a lost acknowledgement, an extra one a
  // run stored despite its 507.
  EXPECT_EQ(std::stoll(*stored[0][0]), accepted) << "every acknowledged run is stored, no other";
  svc.stop();
  t.join();
}

}  // namespace
}  // namespace mcs
