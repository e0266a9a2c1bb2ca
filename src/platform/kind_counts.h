// How many instances of each kind a room holds, so that a query for a kind the room has
// none of (the game-over screen during a run, asked every frame) answers without walking
// every instance. Kinds are told apart by their name constant's address, as everywhere.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/instance.h"

namespace mc {

class KindCounts {
 public:
  // More slots than the game has kinds: a room never fills the table. Should it ever, the
  // kinds left out count as present, so a query walks as it would without the table.
  static constexpr size_t kSlots = 256;

  void add(Kind k) {
    const size_t i = slot(k);
    if (i == kSlots) {
      full_ = true;
      return;
    }
    kinds_[i] = k;
    ++counts_[i];
  }
  void remove(Kind k) {
    const size_t i = slot(k);
    if (i < kSlots && kinds_[i] == k && counts_[i] > 0) --counts_[i];
  }
  // False only when no instance of the kind is in the room (alive, or destroyed and not yet
  // swept; switched on or off).
  bool any(Kind k) const {
    const size_t i = slot(k);
    if (i == kSlots) return true;  // not in a full table: perhaps present
    return kinds_[i] == k ? counts_[i] > 0 : full_;
  }
  void clear() {
    kinds_.fill(nullptr);
    counts_.fill(0);
    full_ = false;
  }

 private:
  // The kind's slot, or the free one where it would go (open addressing from the address's
  // hash); kSlots when the table is full without it.
  size_t slot(Kind k) const {
    size_t i = size_t((uint64_t(reinterpret_cast<uintptr_t>(k)) * 0x9E3779B97F4A7C15ull) >> 56);
    for (size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) % kSlots) {
      if (kinds_[i] == k || kinds_[i] == nullptr) return i;
    }
    return kSlots;
  }
  static_assert(kSlots == 256, "the hash takes the top 8 bits");
  std::array<Kind, kSlots> kinds_{};
  std::array<int, kSlots> counts_{};
  bool full_ = false;
};

}  // namespace mc
