/*
 * Keeps run records as hex text in a map that is read from disk on first use and written back
 * whole after each change. The public methods all go through load() first and then work on the map
 * in memory. A failed read turns writing off for the life of the object.
 */
#include "app/unsent_runs.h"

#include "platform/hex_text.h"
#include "platform/mapfile.h"

namespace mc {

namespace {

constexpr std::string_view kNextKey = "next";  // the number the next record's key takes
constexpr std::string_view kRunKeyPrefix = "run_";
// The counter's key fails this test, so it is never counted, dropped or handed out as a record.
bool is_run_key(std::string_view key) { return key.substr(0, kRunKeyPrefix.size()) == kRunKeyPrefix; }

}  // namespace

bool UnsentRuns::load() {
  if (loaded_) return writable_;
  loaded_ = true;
  // A file that could not be read may hold records: it is never written over this launch.
  writable_ = !is_held(load_map_file(folder_, kUnsentRunsFile, map_, log_));
  return writable_;
}

bool UnsentRuns::save() { return save_map_file(folder_, kUnsentRunsFile, map_, log_); }

bool UnsentRuns::add(const RunRecord& r) {
  if (!load()) {
    if (log_) log_->write("runs: the unsent runs file could not be read; this run is not kept");
    return false;
  }
  size_t kept = 0;
  for (const auto& [key, value] : map_.entries()) kept += is_run_key(key);
  // At 100 records the map is rebuilt without its first run key, leaving 99 and room for one.
  // "Oldest" therefore rests on the order entries() gives.
  if (kept >= kMaxUnsentRuns) {
    ValueMap rest;
    bool dropped = false;
    for (const auto& [key, value] : map_.entries()) {
      if (!dropped && is_run_key(key)) {
        dropped = true;
        continue;
      }
      rest.set(key, value);
    }
    map_ = std::move(rest);
    if (log_) log_->write("runs: more than " + std::to_string(kMaxUnsentRuns) + " unsent runs; the oldest is dropped");
  }
  // With the counter at 7 the record becomes run_7 and the counter 8, so keys of removed records
  // are not used again.
  const double next = map_.number(kNextKey, 0);
  map_.set(std::string(kRunKeyPrefix) + std::to_string(static_cast<long long>(next)), to_hex(encode_run_record(r)));
  map_.set(kNextKey, next + 1);
  return save();
}

std::vector<std::pair<std::string, std::string>> UnsentRuns::records() {
  std::vector<std::pair<std::string, std::string>> out;
  load();
  for (const auto& [key, value] : map_.entries()) {
    const std::string* hex = std::get_if<std::string>(&value);
    std::string bytes;
    // Entries that are not valid hex text are passed over but stay in the map.
    if (is_run_key(key) && hex && from_hex(*hex, bytes)) out.emplace_back(key, std::move(bytes));
  }
  return out;
}

bool UnsentRuns::remove(std::string_view key) {
  if (!load()) return false;
  ValueMap rest;
  for (const auto& [k, value] : map_.entries())
    if (k != key) rest.set(k, value);
  map_ = std::move(rest);
  return save();
}

}  // namespace mc
