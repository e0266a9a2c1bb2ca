/*
 * Gathers lines in memory until take() swaps them out, leaving the log empty again.
 */
#include "platform/devlog.h"

#include <cstdio>

namespace mc {

void DevLog::write(std::string line) {
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  lines_.push_back(std::move(line));
}

std::vector<std::string> DevLog::take() {
  std::vector<std::string> out;
  out.swap(lines_);
  return out;
}

}  // namespace mc
