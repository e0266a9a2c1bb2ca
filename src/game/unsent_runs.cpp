/*
 * Keeps run records in a map file, one hex text per record under a numbered key, until remove
 * takes them out. The public calls go through load, which reads the file once; add and remove then
 * write the whole map back. When load finds the file held, both refuse and the file stays as it
 * is.
 */
#include "game/unsent_runs.h"

#include "platform/mapfile.h"

namespace mc {

namespace {

constexpr std::string_view kNextKey = "next";  // the number the next record's key takes
constexpr std::string_view kRunKeyPrefix = "run_";
constexpr char kHex[] = "0123456789abcdef";

std::string to_hex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned char matters: byte 0xaf gives the indexes 10 and 15, so "af", where a signed char
  // would shift to a negative index.
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool from_hex(std::string_view hex, std::string& out) {
  // Takes only the lower-case pairs to_hex writes. On false, out may hold the bytes decoded before
  // the bad pair.
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(char(hi * 16 + lo));
  }
  return true;
}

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
  const double next = map_.number(kNextKey, 0);
  map_.set(std::string(kRunKeyPrefix) + std::to_string(static_cast<long long>(next)), to_hex(encode_run_record(r)));
  // Dropping or removing a record leaves this counter in place, so its key is not given out again:
  // after run_0 is added and removed, the next record is run_1.
  map_.set(kNextKey, next + 1);
  return save();
}

std::vector<std::pair<std::string, std::string>> UnsentRuns::records() {
  std::vector<std::pair<std::string, std::string>> out;
  load();
  for (const auto& [key, value] : map_.entries()) {
    const std::string* hex = std::get_if<std::string>(&value);
    std::string bytes;
    // A record that does not decode is passed over here but stays in the map.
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
