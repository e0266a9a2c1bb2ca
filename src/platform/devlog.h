// The developer log: plain lines, no levels, no file. The headless runner puts the lines
// gathered since the previous dump into each dump; the desktop build echoes them to stderr.
#pragma once
#include <string>
#include <vector>

namespace mc {

class DevLog {
 public:
  void write(std::string line);
  // Hands over the lines written since the last call.
  std::vector<std::string> take();
  void set_echo(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> lines_;
  bool echo_ = false;
};

}  // namespace mc
