// The desktop's way of opening a web address: the desktop's standard opener (`xdg-open`)
// started as a program of its own, the address its one argument. No shell ever sees the
// address, so nothing in it is read as a command. The opener runs on its own; finished
// ones are collected at the next launch and when this launcher goes.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/services_local.h"

namespace mc {

class DesktopUrlLauncher : public UrlLauncher {
 public:
  static constexpr const char* kOpener = "xdg-open";

  // `program`: the opener, looked up on the PATH.
  explicit DesktopUrlLauncher(std::string program = kOpener) : program_(std::move(program)) {}
  ~DesktopUrlLauncher() override { collect(false); }
  DesktopUrlLauncher(const DesktopUrlLauncher&) = delete;
  DesktopUrlLauncher& operator=(const DesktopUrlLauncher&) = delete;

  bool launch(const std::string& url, std::string& why) override;
  // Waits for every opener started to finish (tests); returns how many exited with 0.
  int wait_all();

 private:
  // Collects the finished openers (every one, waiting, when `wait` is true); returns how
  // many of those collected exited with 0.
  int collect(bool wait);

  std::string program_;
  std::vector<pid_t> running_;
};

}  // namespace mc
