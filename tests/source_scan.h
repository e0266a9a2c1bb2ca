// The tests that read the game's code itself (the kind registry's names, the sprites and
// sounds named, the floors of the includes) scan src/ through this one helper.
#pragma once
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace mc::testing {

// One match of a pattern's first group in the game's sources: the file (its path under src/)
// and the text matched.
struct SourceMatch {
  std::string path, text;
};

// Every match of `pattern`'s first group in the .h and .cpp files under src/.
inline std::vector<SourceMatch> scan_sources(const std::regex& pattern) {
  std::vector<SourceMatch> hits;
  const std::filesystem::path src = std::filesystem::path(MC_SOURCE_DIR) / "src";
  for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string text = file_bytes(e.path());
    const std::string path = std::filesystem::relative(e.path(), src).generic_string();
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
      hits.push_back({path, (*it)[1].str()});
  }
  return hits;
}

}  // namespace mc::testing
