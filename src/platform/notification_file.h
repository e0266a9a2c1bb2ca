// The desktop's local notifications: the notifications the game schedules are kept in
// "notifications.txt" in the save folder (one a line: time, tag, title, text, separated by
// tabs; rewritten whole on every change, so it always lists exactly the pending ones). A
// notification whose time passes while the game runs is shown as a message box, as a phone
// would show it over the app; one whose time passed while the game was closed, or that is
// scheduled for a time already past, is dropped with a log line, as a phone shows no
// notification from the past. A newer notification with the same tag replaces the older.
#pragma once
#include <filesystem>

#include "platform/desktop_overlay.h"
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

  // Shows every notification that has come due since the last look.
  void deliver_due();

  // It never stands over the game: it only looks at the clock once in a while.
  void tick() override;
  bool showing() const override { return false; }
  void click(int, int, int, int) override {}
  void draw_over(Canvas&) const override {}

 private:
  void save() const;

  World& world_;
  StandinFile file_;
  std::vector<Scheduled> pending_;
  int frames_ = 0;
};

}  // namespace mc
