// The pool of verifiers: each thread holds a replayer of its own (the game's core, no
// drawing) and takes pending runs from the store, plays each record again and records the
// verdict. They keep nothing between runs, so any number of processes can share one
// database: a run is held by one verifier for a while, and taken again by another if that
// one died before its verdict.
#pragma once
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store.h"

namespace mcs {

class Verifier {
 public:
  Verifier(Store& store, std::string assets_dir, std::filesystem::path scratch, int threads,
           int64_t hold_s, std::function<void(const std::string&)> log);
  ~Verifier();
  void start();
  void stop();
  // A run was submitted: wake a waiting verifier.
  void poke();
  int64_t verified() const { return verified_; }

 private:
  void work(int index);
  Store& store_;
  std::string assets_;
  std::filesystem::path scratch_;
  int threads_;
  int64_t hold_s_;  // how long a verifier holds a run it took before another may take it
  std::function<void(const std::string&)> log_;
  std::vector<std::thread> pool_;
  std::atomic<bool> running_{false};
  std::atomic<int64_t> verified_{0};
  std::mutex mu_;
  std::condition_variable cv_;
  uint64_t pokes_ = 0;
};

int64_t unix_now();

}  // namespace mcs
