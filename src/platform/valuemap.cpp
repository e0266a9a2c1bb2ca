/*
 * Keeps the entries in a vector, in insertion order, beside a hash index from each key to its
 * position there. Lookups go through the index, so the two must change together.
 */
#include "platform/valuemap.h"

namespace mc {

const Value* ValueMap::find(std::string_view key) const {
  auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

double ValueMap::number(std::string_view key, double fallback) const {
  const Value* v = find(key);
  if (!v) return fallback;
  if (const double* d = std::get_if<double>(v)) return *d;
  return fallback;
}

void ValueMap::add(std::string_view key, Value v) {
  if (!contains(key)) set(key, std::move(v));
}

void ValueMap::set(std::string_view key, Value v) {
  std::string k(key);
  auto it = index_.find(k);
  if (it != index_.end()) {
    // Overwriting keeps the entry's place, so the index stays right as it is.
    entries_[it->second].second = std::move(v);
    return;
  }
  index_.emplace(k, entries_.size());
  entries_.emplace_back(std::move(k), std::move(v));
}

void ValueMap::clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace mc
