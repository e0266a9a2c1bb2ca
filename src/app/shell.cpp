#include "app/shell.h"

namespace mc {

Shell::Shell(App& app, ShellBackend& backend, const std::filesystem::path& save_dir, const ShellSheets& sheets)
    : store(app.world, app.network, save_dir),
      notifications(app.world, save_dir),
      game_services(app.world.log, save_dir),
      ads(app.world),
      app_(app),
      backend_(backend) {
  Services& services = app.world.services;
  // Passed as a function because ownership can change after construction, as when a page takes
  // over the saves from another tab.
  const std::function<bool()> owns_saves = [&app] { return app.game->save.owns_folder(); };
  store.set_may_write(owns_saves);
  store.load_settings();
  services.store = &store;
  if (sheets.share) services.share = sheets.share;
  notifications.set_may_write(owns_saves);
  notifications.load();
  notifications.hold_while([&app] { return app.run_in_progress(); });
  services.notifications = &notifications;
  game_services.set_may_write(owns_saves);
  game_services.load();
  app.list_game_services(game_services);
  services.game_services = &game_services;
  services.ads = &ads;
  if (sheets.urls) app.urls.set_launcher(sheets.urls);
  overlays.add(store);
  overlays.add(ads);
  if (sheets.share_drawn) overlays.add(*sheets.share_drawn);
  overlays.add(notifications);
  overlays.add(game_services);
  if (sheets.urls_drawn) overlays.add(*sheets.urls_drawn);
  overlays.add(app.message_box);
}

bool Shell::run_frame(Autopilot* autopilot, const std::function<void(const std::vector<InputEvent>&)>& before_frame) {
  World& world = app_.world;
  // Read before the tick, which may bring an overlay up. Only the change from none to one ends the
  // game's touch.
  const bool showing_before = overlays.showing() != nullptr;
  overlays.tick();
  if (!showing_before && overlays.showing() && world.input.touch_held()) {
    // The overlay takes the touch from here on: the game's touch ends where it was (a held
    // buy button must not ask again once the dialog is gone).
    world.input.push({InputEvent::touch_up, last_touch_x_, last_touch_y_});
  }
  // While an overlay stands, the clicks are its own and the game sees none.
  DesktopOverlay* taking = overlays.showing();
  // Events meant for an overlay land in this local input and vanish with it; the clicks are taken
  // from `delivered` below.
  Input to_overlay;
  std::vector<InputEvent> delivered;
  if (!backend_.deliver_events(taking ? to_overlay : world.input, world.view, delivered)) return false;
  if (taking) {
    const View& v = world.view;
    const Canvas& image = world.frame_image();
    for (const InputEvent& e : delivered) {
      if (e.type != InputEvent::touch_up || v.w <= 0 || v.h <= 0) continue;
      // View coordinates are scaled to image pixels: x = 135 in a view 540 wide, on an image 270
      // wide, gives 67.5, cut to 67.
      taking->click(int(e.x / v.w * image.w()), int(e.y / v.h * image.h()), image.w(), image.h());
    }
    delivered.clear();  // not the game's input: nothing to record
  }
  // Key events must not move the remembered point, which is where a touch cut off by an overlay
  // ends.
  for (const InputEvent& e : delivered) {
    if (e.type == InputEvent::key_down || e.type == InputEvent::key_up) continue;
    last_touch_x_ = e.x;
    last_touch_y_ = e.y;
  }
  // Called before the autopilot plans, so the autopilot's touches are not among these events.
  if (before_frame) before_frame(delivered);
  if (autopilot) autopilot->plan(world);
  app_.run_frame();
  backend_.play_mixed_audio(world.audio, world.audio_samples_last_frame());
  return true;
}

bool Shell::show(const Canvas& frame, const DesktopOverlay* over) {
  const bool over_shows = over && over->showing();
  if (!over_shows && !overlays.drawn()) return backend_.show_frame(frame);
  // Drawing on a copy leaves the game's own frame image as it was.
  shown_ = frame;
  if (over_shows) {
    over->draw_over(shown_);
  } else {
    overlays.draw_over(shown_);
  }
  return backend_.show_frame(shown_);
}

void Shell::end_turn() {
  World& world = app_.world;
  int dw = 0, dh = 0;
  backend_.display_size(dw, dh);
  // A size of zero or less is ignored and the previous one stays.
  if (dw > 0 && dh > 0) {
    world.display_w = dw;
    world.display_h = dh;
  }
  backend_.keep_saves();
}

void Shell::reload_stand_ins() {
  store.load_settings();
  notifications.load();
  game_services.load();
}

}  // namespace mc
