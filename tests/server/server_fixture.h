// Shared set-up of the service's tests: honest runs played by the autopilot, a throwaway
// PostgreSQL cluster, the service in-process on a free port, and a client for it.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/run_record.h"
#include "service.h"
#include "test_support.h"

namespace mcs::testing {

using nlohmann::json;
using mc::testing::TempDir;

// The records of the autopilot's runs to their game overs: `per_seed` runs from each launch
// seeded first_seed, first_seed + 1, ... until `count` are made; the autopilot loses on
// purpose from `give_up` on (then twice, three and four times that).
inline std::vector<mc::RunRecord> autopilot_runs(uint64_t first_seed, size_t count, double give_up, size_t per_seed) {
  std::vector<mc::RunRecord> out;
  for (uint64_t seed = first_seed; out.size() < count; ++seed) {
    TempDir dir;
    mc::AppConfig config = mc::testing::test_config(dir.path());
    config.seed = seed;
    mc::HeadlessSession s(config, {});
    s.set_autopilot(true);
    s.set_autopilot_give_up(give_up);
    s.set_drawing(false);
    s.app().on_run_recorded = [&](const mc::RunRecord& r) { out.push_back(r); };
    const size_t want = std::min(count, out.size() + per_seed);
    while (out.size() < want && s.frame() < 200000) s.run_until(s.frame() + 1);
  }
  return out;
}

// Honest runs, each of its own course. Made once.
inline const std::vector<mc::RunRecord>& honest_runs() {
  static const std::vector<mc::RunRecord> runs = autopilot_runs(5, 12, 12, 6);
  return runs;
}

inline std::string bytes_of(const mc::RunRecord& r) { return mc::encode_run_record(r); }

// Runs a shell command; its exit code.
inline int sh(const std::string& cmd) { return mc::testing::run_command(cmd).code; }

// A PostgreSQL cluster of its own in a temporary folder, reached by a unix socket only,
// started once for the whole test program and stopped at its end. initdb refuses to run as
// root, so as root the cluster belongs to "nobody".
class PgCluster {
 public:
  static PgCluster& get() {
    static PgCluster cluster;
    return cluster;
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // A fresh empty database's address.
  std::string fresh_database() {
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    auto admin = Database::open(uri("postgres"));
    admin->with_connection([&](Connection& c) { c.exec_script("CREATE DATABASE " + name); });
    return uri(name);
  }
  std::string uri(const std::string& db) const { return "postgresql:///" + db + "?host=" + dir_ + "&user=postgres"; }
  // Stops and starts the server (the database gone and back).
  bool stop() { return run_as_owner(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop") == 0; }
  bool start() {
    return run_as_owner(bin_ + "/pg_ctl -D " + dir_ + "/data -w -l " + dir_ + "/log -o \"-k " + dir_ +
                        " -c listen_addresses=''\" start") == 0;
  }
  ~PgCluster() {
    if (started_) stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  PgCluster() {
    const std::string found = mc::testing::run_command("ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1").output;
    bin_ = found.substr(0, found.find('\n'));
    if (bin_.empty() || !std::filesystem::exists(bin_ + "/initdb")) {
      error_ = "no PostgreSQL binaries under /usr/lib/postgresql (scripts/server_deps.sh installs them)";
      return;
    }
    char tmpl[] = "/tmp/mc-pg-XXXXXX";
    dir_ = mkdtemp(tmpl);
    if (::geteuid() == 0) sh("chown nobody " + dir_);
    if (run_as_owner(bin_ + "/initdb -D " + dir_ + "/data -U postgres -A trust >" + dir_ + "/initdb.log 2>&1") != 0) {
      error_ = "initdb failed: " + mc::testing::run_command("cat " + dir_ + "/initdb.log").output;
      return;
    }
    started_ = start();
    ok_ = started_;
    if (!ok_) error_ = "pg_ctl start failed: " + mc::testing::run_command("cat " + dir_ + "/log").output;
  }
  int run_as_owner(const std::string& cmd) const {
    if (::geteuid() != 0) return sh(cmd);
    return sh("su nobody -s /bin/sh -c '" + cmd + "'");
  }
  std::string bin_, dir_, error_;
  bool ok_ = false, started_ = false;
  int databases_ = 0;
};

// Where a test's database lives: "sqlite" (a file in the test's folder) or "postgres".
inline std::string database_for(const std::string& kind, const TempDir& dir) {
  if (kind == "sqlite") return (dir.path() / "leaderboard.sqlite").string();
  PgCluster& pg = PgCluster::get();
  if (!pg.ok()) throw std::runtime_error(pg.error());
  return pg.fresh_database();
}

// The service in this process, on a free port, until the object goes.
struct RunningService {
  RunningService(const std::string& database, const TempDir& dir, double address_rate = 0, double player_rate = 0,
                 const std::filesystem::path& site = {}) {
    ServiceConfig c;
    c.site_dir = site;
    c.port = 0;
    c.database = database;
    c.data_dir = dir.path() / "data";
    c.assets_dir = MC_ASSETS_DIR;
    c.verifiers = 2;
    c.address_rate = address_rate;
    c.player_rate = player_rate;
    c.quiet = true;
    c.board_cache_s = 0;  // the tests read the board as it is now
    service = std::make_unique<Service>(c);
    std::string error;
    started = service->start(error);
    EXPECT_TRUE(started) << error;
    if (started) thread = std::thread([this] { service->serve(); });
  }
  ~RunningService() {
    service->stop();
    if (thread.joinable()) thread.join();
  }
  int port() const { return service->port(); }
  std::unique_ptr<Service> service;
  std::thread thread;
  bool started = false;
};

struct Answer {
  int status = 0;
  json body;
};

// A client of one service.
class Client {
 public:
  // `keep_alive`: one connection for all requests (as a busy client or a balancer holds it).
  explicit Client(int port, bool keep_alive = false) : http_("127.0.0.1", port) {
    http_.set_read_timeout(30, 0);
    http_.set_keep_alive(keep_alive);
    http_.set_tcp_nodelay(true);
  }
  Answer get(const std::string& path) { return answer(http_.Get(path.c_str())); }
  Answer post(const std::string& path, const std::string& body, const httplib::Headers& h = {},
              const char* type = "application/json") {
    return answer(http_.Post(path.c_str(), h, body, type));
  }
  struct Player {
    std::string id, token, name;
  };
  Player new_player() {
    const Answer a = post("/v1/players", "");
    EXPECT_EQ(a.status, 201) << a.body.dump();
    return {a.body.value("player", ""), a.body.value("token", ""), a.body.value("name", "")};
  }
  Answer submit(const Player& p, const std::string& record, const std::string& token = "") {
    return post("/v1/runs", record, {{"X-Player", p.id}, {"X-Token", token.empty() ? p.token : token}},
                "application/octet-stream");
  }
  // Waits until the run is no longer pending; its last status answer.
  Answer wait_run(int64_t id, int seconds = 60) {
    Answer a;
    for (int i = 0; i < seconds * 20; ++i) {
      a = get("/v1/runs/" + std::to_string(id));
      if (a.status != 200 || a.body.value("status", "") != "pending") return a;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return a;
  }

 private:
  static Answer answer(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = json::parse(r->body, nullptr, false);
    return a;
  }
  httplib::Client http_;
};

#ifdef MC_SERVER_BINARY
// A meowclimb_server process, its port read from the line it prints (0 when it did not
// start), killed at the end. Two verifiers holding a run for 2 s, no rate limits and no
// board cache, unless `extra` (options given after these) says otherwise.
class ServerProcess {
 public:
  // `port` 0: any free one.
  ServerProcess(const std::string& database, const std::filesystem::path& data_dir, int port = 0,
                const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {MC_SERVER_BINARY, "--port", std::to_string(port), "--database", database,
                                     "--data-dir", data_dir.string(), "--assets", MC_ASSETS_DIR, "--verifiers", "2",
                                     "--verify-hold", "2", "--address-rate", "0", "--player-rate", "0",
                                     "--board-cache", "0", "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execv(MC_SERVER_BINARY, argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    const size_t colon = line.rfind(':');
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
  }
  ~ServerProcess() { kill_now(SIGTERM); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  // A stop that the service does not obey within kStopGrace becomes a SIGKILL, so a service
  // that hangs on its way out fails its own test instead of holding the whole suite up.
  void kill_now(int sig = SIGKILL) {
    if (pid_ <= 0) return;
    ::kill(pid_, sig);
    int status = 0;
    const auto give_up = std::chrono::steady_clock::now() + kStopGrace;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        ADD_FAILURE() << "the service ignored signal " << sig << " for "
                      << kStopGrace.count() << " s; killed";
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }
  static constexpr std::chrono::seconds kStopGrace{20};
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

#endif

}  // namespace mcs::testing
