// The pool of verifiers: replay threads, each with a replayer of its own (the game's core,
// no drawing), and one ledger thread that talks to the store for them. The ledger takes
// pending runs a few ahead, so a replayer that finishes one starts the next at once, and
// writes every verdict that came in meanwhile in one transaction with the next runs it
// takes: the wait for a commit's flush overlaps the replays instead of following each one.
// They keep nothing between runs, so any number of processes can share one database: a run
// is held by one process for a while, and taken again by another if that one died before
// its verdict.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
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
  // Lets the replays under way finish, writes their verdicts and hands back the runs taken
  // but not replayed.
  void stop();
  // A run was submitted: the ledger looks for it now.
  void poke();
  int64_t verified() const { return verified_; }

 private:
  void replay_loop(int index);
  void ledger_loop();
  // Runs taken beyond those being replayed: one waiting for each replayer.
  size_t wanted() const;
  Store& store_;
  std::string assets_;
  std::filesystem::path scratch_;
  int threads_;
  int64_t hold_s_;  // how long a verifier holds a run it took before another may take it
  std::function<void(const std::string&)> log_;
  std::vector<std::thread> replayers_;
  std::thread ledger_;
  std::atomic<int64_t> verified_{0};
  // Under mu_: the runs taken and not yet replayed, the verdicts not yet written, how many
  // replays are under way, and whether replayers / the ledger should stop.
  std::mutex mu_;
  std::condition_variable replay_cv_, ledger_cv_;
  std::deque<Claim> ready_;
  std::vector<Verdict> verdicts_;
  size_t replaying_ = 0;
  bool replaying_on_ = false, ledger_on_ = false, poked_ = false;
};

int64_t unix_now();

}  // namespace mcs
