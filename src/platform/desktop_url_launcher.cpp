/*
 * Starts the opener as a child process and keeps its pid until a collection reaps it. Launching
 * and ticking poll without blocking; only wait_all blocks. A true launch means the opener started,
 * so a later failure shows only in the notice.
 */
#include "platform/desktop_url_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace mc {

bool DesktopUrlLauncher::launch(const std::string& url, std::string& why) {
  collect(false);
  std::string program = program_, argument = url;  // argv wants writable strings
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The error number is the return value, not errno.
  const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (err != 0) {
    why = program_ + ": " + std::strerror(err);
    notice_.say(kFailed);
    return false;
  }
  running_.push_back(pid);
  notice_.say(kOpening);
  return true;
}

int DesktopUrlLauncher::wait_all() { return collect(true); }

int DesktopUrlLauncher::collect(bool wait) {
  int succeeded = 0;
  std::vector<pid_t> still;
  for (pid_t pid : running_) {
    int status = 0;
    // With WNOHANG, 0 means still running, so the pid is kept.
    const pid_t r = waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (r == 0) {
      still.push_back(pid);
      continue;
    }
    if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded;
    else notice_.say(kFailed);
  }
  running_ = std::move(still);
  return succeeded;
}

}  // namespace mc
