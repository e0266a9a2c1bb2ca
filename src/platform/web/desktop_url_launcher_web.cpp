// The desktop's URL launcher in the web build: a browser page starts no programs. App keeps
// one as a member, but the web build gives the opener WebUrlLauncher instead and never
// sets this one, so it only has to refuse.
#include "platform/desktop_url_launcher.h"

namespace mc {

bool DesktopUrlLauncher::launch(const std::string&, std::string& why) {
  why = "a browser page starts no programs";
  notice_.say(kFailed);
  return false;
}

int DesktopUrlLauncher::wait_all() { return 0; }

int DesktopUrlLauncher::collect(bool) { return 0; }

}  // namespace mc
