// The run records not yet sent to the leaderboard service, kept with the saves: one
// protected map file in the save folder (written like the four save maps: two copies, each
// put in place atomically), the records oldest first under rising keys.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/run_record.h"
#include "platform/devlog.h"
#include "platform/valuemap.h"

namespace mc {

inline constexpr std::string_view kUnsentRunsFile = "runs_unsent.dat";
// The oldest record goes (with a log line) when a new one would be one more than this.
inline constexpr size_t kMaxUnsentRuns = 100;

class UnsentRuns {
 public:
  UnsentRuns(std::filesystem::path folder, DevLog* log) : folder_(std::move(folder)), log_(log) {}

  // Adds the record and saves the file; false (with a log line) when it could not be kept.
  bool add(const RunRecord& r);
  // The records kept, oldest first: their keys and their bytes.
  std::vector<std::pair<std::string, std::string>> records();
  // Forgets a record (sent and answered); false when the file could not be written.
  bool remove(std::string_view key);

 private:
  bool load();
  bool save();
  std::filesystem::path folder_;
  DevLog* log_;
  bool loaded_ = false, writable_ = true;
  ValueMap map_;
};

}  // namespace mc
