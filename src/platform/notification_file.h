// The desktop's local notifications: the notifications the game schedules are kept in
// "notifications.txt" in the save folder (one a line: time, tag, title, text, separated by
// tabs; rewritten whole on every change, so it always lists exactly the pending ones). A
// notification whose time passes while the game runs is logged and shown as a phone's
// banner: a slim strip at the top for a few seconds that takes no touch, and never while a
// run is being played (the one that comes due then waits until the run is over, as a phone
// keeps its notices off a game in front). One whose time passed while the game was closed,
// or that is scheduled for a time already past, is dropped with a log line, as a phone shows
// no notification from the past. A newer notification with the same tag replaces the older.
#pragma once
#include <deque>
#include <filesystem>
#include <functional>

#include "platform/desktop_overlay.h"
#include "platform/overlay_notice.h"
#include "platform/services_local.h"
#include "platform/standin_file.h"
#include "platform/world.h"

namespace mc {

class NotificationFile : public LocalNotifications, public DesktopOverlay {
 public:
  static constexpr const char* kFile = "notifications.txt";
  static constexpr int kCheckEveryFrames = 60;  // once a second is soon enough for a minute clock

  NotificationFile(World& world, std::filesystem::path folder);

  // Reads the file left by the last session (a missing file is an empty list; one that
  // cannot be read is left as it is).
  void load();
  // Whether this instance may write the file (it holds the save folder).
  void set_may_write(std::function<bool()> may_write) { file_.set_may_write(std::move(may_write)); }
  void schedule(DateTime when, const std::string& title, const std::string& text,
                const std::string& tag) override;
  const std::vector<Scheduled>& pending() const { return pending_; }

  // Takes every notification that has come due since the last look off the list; each is
  // shown in turn once nothing holds it back.
  void deliver_due();
  // While `busy` answers true (a run is being played) no banner comes up.
  void hold_while(std::function<bool()> busy) { busy_ = std::move(busy); }
  // The notices due and not yet shown, oldest first.
  const std::deque<Scheduled>& waiting() const { return waiting_; }
  const OverlayNotice& banner() const { return banner_; }

  // It never stands over the game: it looks at the clock once in a while and shows the
  // banner when it may.
  void tick() override;
  bool showing() const override { return false; }
  bool drawn() const override { return banner_.shown(); }
  void click(int, int, int, int) override {}
  void draw_over(Canvas& frame) const override { banner_.draw(frame); }

 private:
  void save() const;

  World& world_;
  StandinFile file_;
  std::vector<Scheduled> pending_;
  std::deque<Scheduled> waiting_;
  std::function<bool()> busy_;
  OverlayNotice banner_{OverlayNotice::Edge::top};
  int frames_ = 0;
};

}  // namespace mc
