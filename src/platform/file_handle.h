// A C file that closes itself, and a seek to an absolute offset of any size_t (refused
// where fseek's long cannot hold it).
#pragma once
#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>

namespace mc {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

inline bool seek_to(std::FILE* f, size_t offset) {
  return offset <= size_t(std::numeric_limits<long>::max()) && std::fseek(f, long(offset), SEEK_SET) == 0;
}

}  // namespace mc
