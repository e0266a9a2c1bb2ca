// The leaderboard service: HTTP and JSON (docs/SERVER.md) in front of the store, with the
// verifier pool behind it. Requests are bounded in size and time and rate-limited per
// address and per player; every error is a JSON body with a fitting status.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "core/catalogue.h"
#include "db.h"
#include "site.h"
#include "store.h"
#include "verifier.h"

namespace httplib { class Server; }

namespace mcs {

struct ServiceConfig {
  std::string host = "127.0.0.1";
  int port = 8470;                 // 0: any free port
  std::string database;            // "" : data_dir/leaderboard.sqlite
  std::filesystem::path data_dir = "server-data";
  std::string assets_dir;
  int verifiers = 2;
  int http_threads = 32;           // each open connection holds one
  // Requests a second, with a burst of twice as many, per address and per player (0: none).
  double address_rate = 200;
  double player_rate = 20;
  bool quiet = false;
  int64_t sqlite_max_kb = 0;
  // How long a verifier holds a run it took; a run whose verifier died is taken again after.
  int64_t verify_hold_s = 30;
  // Board pages are served from memory for this long after they were read (0: always read).
  double board_cache_s = 0.5;       // caps the SQLite file (0: no cap)
  // The web build's site, served under /play/ (and /watch/RUN opens it); empty: none.
  std::filesystem::path site_dir;
};

// Bodies larger than this are refused unread.
inline constexpr size_t kMaxBodyBytes = size_t{1} << 20;
inline constexpr int kRequestTimeoutSeconds = 5;
inline constexpr int kKeepAliveIdleSeconds = 2;
inline constexpr size_t kKeepAliveRequests = 1000;
inline constexpr int64_t kMaxPageSize = 100;
inline constexpr int64_t kMaxAround = 50;

// Token buckets by key.
class RateLimiter {
 public:
  explicit RateLimiter(double per_second) : rate_(per_second) {}
  bool allow(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  double rate_;
  std::mutex mu_;
  std::unordered_map<std::string, Bucket> buckets_;
};

class Service {
 public:
  explicit Service(ServiceConfig config);
  ~Service();
  // Opens the database (migrating it), starts the verifiers and listens; false with
  // `error` set when it cannot.
  bool start(std::string& error);
  // Serves until stop() (from another thread or a signal).
  void serve();
  void stop();
  int port() const { return port_; }
  Store& store() { return *store_; }
  void log(const std::string& line);

 private:
  void routes();
  ServiceConfig config_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Verifier> verifier_;
  std::unique_ptr<httplib::Server> http_;
  mc::CatNames cat_names_;
  Site site_;
  RateLimiter by_address_, by_player_;
  // Recently read board pages by their query, with when they were read.
  std::mutex board_mu_;
  std::unordered_map<std::string, std::pair<std::chrono::steady_clock::time_point, std::string>> board_cache_;
  int port_ = 0;
  std::mutex log_mu_;
};

// A fresh board name: one of the game's cat names and a number.
std::string draw_board_name(const mc::CatNames& names);

}  // namespace mcs
