// The desktop's way of opening a web address: the desktop's standard opener (`xdg-open`)
// started as a program of its own, the address its one argument. No shell ever sees the
// address, so nothing in it is read as a command. The opener runs on its own; a finished
// one is collected (never left as a defunct child) at the next tick, at the next launch and
// when this launcher goes. As a phone switches to its browser, the player is told at once
// in a short strip at the top of the window that the page is being opened, and again if
// the opener could not be started or ended in failure.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/desktop_overlay.h"
#include "platform/overlay_notice.h"
#include "platform/services_local.h"

namespace mc {

class DesktopUrlLauncher : public UrlLauncher, public DesktopOverlay {
 public:
  static constexpr const char* kOpener = "xdg-open";
  static constexpr const char* kOpening = "Opening the page in your browser";
  static constexpr const char* kFailed = "The page could not be opened";

  // `program`: the opener, looked up on the PATH.
  explicit DesktopUrlLauncher(std::string program = kOpener) : program_(std::move(program)) {}
  ~DesktopUrlLauncher() override { collect(false); }
  DesktopUrlLauncher(const DesktopUrlLauncher&) = delete;
  DesktopUrlLauncher& operator=(const DesktopUrlLauncher&) = delete;

  bool launch(const std::string& url, std::string& why) override;
  // Waits for every opener started to finish (tests); returns how many exited with 0.
  int wait_all();
  // Openers started and not collected yet.
  size_t running() const { return running_.size(); }
  const OverlayNotice& notice() const { return notice_; }

  // Once a frame: finished openers are collected without waiting.
  void tick() override {
    notice_.tick();
    collect(false);
  }
  bool showing() const override { return false; }
  bool drawn() const override { return notice_.shown(); }
  void click(int, int, int, int) override {}
  void draw_over(Canvas& frame) const override { notice_.draw(frame); }

 private:
  // Collects the finished openers (every one, waiting, when `wait` is true); returns how
  // many of those collected exited with 0. One that failed says so in the notice.
  int collect(bool wait);

  std::string program_;
  std::vector<pid_t> running_;
  OverlayNotice notice_{OverlayNotice::Edge::top};
};

}  // namespace mc
