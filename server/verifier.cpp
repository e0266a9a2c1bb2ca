#include "verifier.h"

#include <chrono>

#include "app/run_record.h"
#include "app/run_replay.h"
#include "platform/hex_text.h"

namespace mcs {

namespace {
// With nothing to do the ledger looks again this often (runs sent to other processes).
constexpr auto kIdleWait = std::chrono::milliseconds(200);
constexpr auto kDatabaseRetry = std::chrono::seconds(1);
// Runs taken for each replayer, the one it plays included: enough that the replayers keep
// busy while the ledger waits its turn to write (SQLite has one writer, and submissions
// queue for it too).
constexpr size_t kAheadPerReplayer = 4;
}  // namespace

int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Verifier::Verifier(Store& store, std::string assets_dir, std::filesystem::path scratch, int threads,
                   int64_t hold_s, std::function<void(const std::string&)> log)
    : store_(store), assets_(std::move(assets_dir)), scratch_(std::move(scratch)), threads_(threads), hold_s_(hold_s),
      log_(std::move(log)) {}

Verifier::~Verifier() { stop(); }

void Verifier::start() {
  {
    std::lock_guard lock(mu_);
    replaying_on_ = ledger_on_ = true;
  }
  ledger_ = std::thread([this] { ledger_loop(); });
  for (int i = 0; i < threads_; ++i) replayers_.emplace_back([this, i] { replay_loop(i); });
}

void Verifier::stop() {
  {
    std::lock_guard lock(mu_);
    replaying_on_ = false;
  }
  replay_cv_.notify_all();
  for (std::thread& t : replayers_) t.join();
  replayers_.clear();
  {
    std::lock_guard lock(mu_);
    ledger_on_ = false;
  }
  ledger_cv_.notify_all();
  if (ledger_.joinable()) ledger_.join();
}

void Verifier::poke() {
  {
    std::lock_guard lock(mu_);
    poked_ = true;
  }
  ledger_cv_.notify_one();
}

size_t Verifier::wanted() const {
  const size_t target = kAheadPerReplayer * size_t(threads_);
  const size_t have = ready_.size() + replaying_;
  return have >= target ? 0 : target - have;
}

void Verifier::replay_loop(int index) {
  const std::filesystem::path dir = scratch_ / ("verifier-" + std::to_string(index));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  mc::RunReplayer replayer(assets_, dir);
  for (;;) {
    Claim job;
    {
      std::unique_lock lock(mu_);
      replay_cv_.wait(lock, [&] { return !replaying_on_ || !ready_.empty(); });
      if (!replaying_on_) return;
      job = std::move(ready_.front());
      ready_.pop_front();
      ++replaying_;
    }
    ledger_cv_.notify_one();  // room for one more run taken ahead
    std::string bytes, refusal;
    mc::RunRecord record;
    if (!mc::from_hex(job.record_hex, bytes)) {
      refusal = "stored record damaged";
    } else if (std::string why = mc::decode_run_record(bytes, record); !why.empty()) {
      refusal = why;
    } else {
      refusal = mc::verification_refusal(record, replayer.replay(record));
    }
    {
      std::lock_guard lock(mu_);
      --replaying_;
      verdicts_.push_back({job.run_id, refusal.empty(), refusal});
    }
    ledger_cv_.notify_one();
  }
}

void Verifier::ledger_loop() {
  const std::string build(mc::kRunRulesBuild);
  auto look_again = std::chrono::steady_clock::now();  // when the database is next asked for runs
  for (;;) {
    std::vector<Verdict> done;
    size_t take = 0;
    {
      std::unique_lock lock(mu_);
      ledger_cv_.wait_until(lock, look_again, [&] {
        return !ledger_on_ || !verdicts_.empty() || (poked_ && replaying_on_ && wanted() > 0);
      });
      if (!ledger_on_ && verdicts_.empty()) break;
      done.swap(verdicts_);
      take = replaying_on_ ? wanted() : 0;
      poked_ = false;
    }
    std::vector<Claim> taken;
    try {
      taken = store_.settle(done, build, unix_now(), hold_s_, int64_t(take));
    } catch (const DbError& e) {
      log_(std::string("verifier: could not record verdicts or take runs: ") + e.what());
      {
        // The verdicts are kept and written once the database answers again; a run whose
        // hold runs out first is replayed again elsewhere and decided once.
        std::lock_guard lock(mu_);
        verdicts_.insert(verdicts_.begin(), done.begin(), done.end());
        if (!ledger_on_) break;
      }
      std::this_thread::sleep_for(kDatabaseRetry);
      continue;
    }
    for (const Verdict& v : done)
      if (v.verified) ++verified_;
    const bool more = taken.size() == take && take > 0;  // the database may hold more
    {
      std::lock_guard lock(mu_);
      for (Claim& c : taken) ready_.push_back(std::move(c));
      poked_ = poked_ || more;
    }
    if (!taken.empty()) replay_cv_.notify_all();
    look_again = std::chrono::steady_clock::now() + kIdleWait;
  }
  // Stopping: hand back what no replayer took.
  std::vector<int64_t> unreplayed;
  {
    std::lock_guard lock(mu_);
    for (const Claim& c : ready_) unreplayed.push_back(c.run_id);
    ready_.clear();
  }
  try {
    store_.release(unreplayed);
  } catch (const DbError& e) {
    log_(std::string("verifier: could not hand back runs (their hold runs out): ") + e.what());
  }
}

}  // namespace mcs
