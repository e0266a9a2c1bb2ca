// The bookkeeping of a store that becomes durable only by an asynchronous copy (the web
// build's saves: files written in memory, then copied to IndexedDB): which changes have
// reached it, whether a copy is running, when to start the next. One copy runs at a time;
// a change made while it runs goes in the next one, started as soon as it ends; a copy that
// failed is tried again at the next change, when asked to flush, or once kRetryFrames ticks
// have passed since it began, never every frame.
#pragma once
#include <cstdint>

namespace mc {

class DurableSync {
 public:
  // About two seconds of animation frames between the tries of a failing copy.
  static constexpr int kRetryFrames = 120;

  // Once an animation frame: the time a failed copy waits before it is tried again.
  void tick() {
    if (failing() && !running_ && since_try_ < kRetryFrames) ++since_try_;
  }
  // Something changed that is not durable yet.
  void changed() { ++changes_; }
  // Whether to start a copy now; `flush` (the page is being hidden) retries after a failure.
  bool should_start(bool flush = false) const {
    if (running_ || durable_ == changes_) return false;
    return flush || failed_ != changes_ || since_try_ >= kRetryFrames;
  }
  // A copy starts: it carries every change seen so far.
  void started() {
    running_ = true;
    carrying_ = changes_;
    since_try_ = 0;
  }
  // The copy ended; on success what it carried is durable.
  void finished(bool ok) {
    running_ = false;
    (ok ? durable_ : failed_) = carrying_;
  }
  // Every change seen is durable.
  bool durable() const { return !running_ && durable_ == changes_; }
  bool running() const { return running_; }
  // A copy has failed since the last success.
  bool failing() const { return failed_ > durable_; }

 private:
  uint64_t changes_ = 0;   // changes seen, counted from 1
  uint64_t carrying_ = 0;  // the last change the running copy carries
  uint64_t durable_ = 0;   // the last change known to be durable
  uint64_t failed_ = 0;    // the last change a failed copy carried (0: none)
  int since_try_ = 0;       // ticks since the last copy began
  bool running_ = false;
};

}  // namespace mc
