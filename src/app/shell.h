// The one shell of the window and the page, around App: it wires the desktop's stand-ins for
// the device services into the game, and for each frame routes the input to the overlay that
// stands or to the game, keeps the game's last touch, runs the frame and plays its sound, and
// shows the frame image with what the stand-ins draw over it. What differs is a backend's
// (platform/shell_backend.h: show a frame image, deliver events, play mixed audio, the
// display size, keep the saves) and the entry's (main.cpp: the window's loop, pacing and
// recording; web/web_main.cpp: the page's animation frames and its pause).
#pragma once
#include <filesystem>
#include <functional>
#include <vector>

#include "app/app.h"
#include "app/autopilot.h"
#include "platform/desktop_overlay.h"
#include "platform/game_services_local.h"
#include "platform/notification_file.h"
#include "platform/shell_backend.h"
#include "platform/store_sandbox.h"
#include "platform/test_ads.h"

namespace mc {

// What a backend brings to the stand-ins beside the common ones.
struct ShellSheets {
  ShareService* share = nullptr;          // the share sheet
  DesktopOverlay* share_drawn = nullptr;  // what it draws over the game (null: nothing)
  UrlLauncher* urls = nullptr;            // the opener of web addresses (null: the app's own)
  DesktopOverlay* urls_drawn = nullptr;   // what it draws over the game (null: nothing)
};

class Shell {
 public:
  // Wires the stand-ins, which keep their files in `save_dir` and write them only while the
  // game holds its save folder, into the app's services (before App::begin).
  Shell(App& app, ShellBackend& backend, const std::filesystem::path& save_dir, const ShellSheets& sheets);

  // One game frame: the stand-ins' tick; the events to the overlay that stands (its clicks,
  // none of them the game's) or to the game; `before_frame` sees the game's events (the
  // window's recorder); the autopilot, when given, plans its touch; then the frame and its
  // sound. False once the window is closed (nothing is run then).
  bool run_frame(Autopilot* autopilot, const std::function<void(const std::vector<InputEvent>&)>& before_frame = {});
  // Shows `frame` with every drawn stand-in over it, and `over` (the page's pause) over
  // them all while it shows. True: the backend's first frame with content.
  bool show(const Canvas& frame, const DesktopOverlay* over = nullptr);
  // After the frames of a turn of the loop: the display follows the window (the view from
  // the game's next frame on) and the saves written are kept.
  void end_turn();
  // The stand-ins read their files afresh (the page took over a folder another tab wrote).
  void reload_stand_ins();

  SandboxStore store;               // the store asks "Buy" or "Cancel" itself
  NotificationFile notifications;   // scheduled notifications wait in a file
  DesktopGameServices game_services;  // a local player, its scores and achievements
  TestAdNetwork ads;                // test ads shown over the game
  DesktopOverlays overlays;         // what the stand-ins show over the game, in drawing order

 private:
  App& app_;
  ShellBackend& backend_;
  Canvas shown_;  // the frame image with the overlays over it
  double last_touch_x_ = 0, last_touch_y_ = 0;  // view coordinates of the game's last touch
};

}  // namespace mc
