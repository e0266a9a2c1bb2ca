#include "verifier.h"

#include <chrono>

#include "app/run_record.h"
#include "app/run_replay.h"
#include "platform/hex_text.h"

namespace mcs {

namespace {
// A verifier with nothing to do looks again this often (runs sent to other processes).
constexpr auto kIdleWait = std::chrono::milliseconds(200);
constexpr auto kDatabaseRetry = std::chrono::seconds(1);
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
  running_ = true;
  for (int i = 0; i < threads_; ++i) pool_.emplace_back([this, i] { work(i); });
}

void Verifier::stop() {
  running_ = false;
  cv_.notify_all();
  for (std::thread& t : pool_) t.join();
  pool_.clear();
}

void Verifier::poke() {
  {
    std::lock_guard lock(mu_);
    ++pokes_;
  }
  cv_.notify_one();
}

void Verifier::work(int index) {
  const std::filesystem::path dir = scratch_ / ("verifier-" + std::to_string(index));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  mc::RunReplayer replayer(assets_, dir);
  const std::string build(mc::kRunRulesBuild);
  std::optional<std::pair<int64_t, std::string>> job;  // taken with the last verdict
  while (running_) {
    if (!job) {
      try {
        job = store_.claim_pending(build, unix_now(), hold_s_);
      } catch (const DbError& e) {
        log_(std::string("verifier: the database failed: ") + e.what());
        std::this_thread::sleep_for(kDatabaseRetry);
        continue;
      }
    }
    if (!job) {
      std::unique_lock lock(mu_);
      const uint64_t seen = pokes_;
      cv_.wait_for(lock, kIdleWait, [&] { return !running_ || pokes_ != seen; });
      continue;
    }
    std::string bytes, refusal;
    mc::RunRecord record;
    if (!mc::from_hex(job->second, bytes)) {
      refusal = "stored record damaged";
    } else if (std::string why = mc::decode_run_record(bytes, record); !why.empty()) {
      refusal = why;
    } else {
      refusal = mc::verification_refusal(record, replayer.replay(record));
    }
    try {
      job = store_.finish_and_claim(job->first, refusal.empty(), refusal, build, unix_now(), hold_s_);
      if (refusal.empty()) ++verified_;
    } catch (const DbError& e) {
      job.reset();
      // The hold runs out and another verifier (or this one) takes the run again.
      log_(std::string("verifier: could not record a verdict: ") + e.what());
      std::this_thread::sleep_for(kDatabaseRetry);
    }
  }
}

}  // namespace mcs
