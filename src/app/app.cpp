/*
 * Wires a World to its platform services and shared Game, then drives it one frame at a time. The
 * constructor connects the services and the game, load_assets fills in sprites, sounds, cat names
 * and rooms, and begin enters the boot room. From then on run_frame brackets each world frame with
 * the run recorder and passes on a finished run. The unsent runs are shared between that path and
 * the online services.
 */
#include "app/app.h"

#include <chrono>

#include "results/achievements.h"
#include "results/score_display.h"
#include "run/mastercontrol.h"

namespace mc {

namespace {

// Where the desktop build keeps the notifications it was asked to schedule.
constexpr const char* kNotificationsFile = "notifications.txt";

}  // namespace

App::App(const AppConfig& config) : config_(config) {
  world.log.set_echo(config.echo_log);
  world.display_w = config.display_w;
  world.display_h = config.display_h;
  world.random.seed_with(config.seed);
  if (config.seeds_from_clock) {
    world.random.set_fresh_seed_source([] {
      return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    });
  }
  if (config.clock_start) world.clock.set_manual(*config.clock_start);
  world.services.network = &network;
  world.services.ads = &ads;
  world.services.notifications = &notifications;
  if (config.notifications_file) notifications.set_file((config.save_dir / kNotificationsFile).string());
  world.services.game_services = &game_services;
  world.services.store = &store;
  world.services.share = &share;
  world.services.message_box = &message_box;
  world.services.urls = &urls;
  if (config.open_urls) urls.set_launcher(&desktop_urls);
  world.services.on_ios = config.on_ios;
  world.audio.set_log(&world.log);
  // The game is built on a world whose services are already connected; world.shared is a plain
  // pointer to it, so App keeps ownership.
  game = std::make_unique<Game>(world, config.save_dir, config.save_file_ops);
  world.shared = game.get();
  game->lesson_offered = config.lesson;
  game->game_over = score_display_seat();
  // Has to follow the game's construction, since both addresses come from its settings.
  urls.allow({game->settings.game_web_url, game->settings.partner_web_url});
}

bool App::run_in_progress() const {
  return game && game->g.paused == 0 && world.exists<mastercontrol>() && !world.exists<scoredisplayexists>();
}

void App::list_game_services(DesktopGameServices& gs) const {
  // Takes the titles by value so that their strings can be moved into the listings.
  auto listed = [](std::vector<GameServiceTitle> titles) {
    std::vector<DesktopGameServices::Listing> out;
    for (GameServiceTitle& t : titles) out.push_back({std::move(t.id), std::move(t.title)});
    return out;
  };
  const AndroidGameServiceIds& android = game->settings.android_game_services;
  gs.list_entries(listed(leaderboard_titles(config_.on_ios, android)), listed(achievement_titles(config_.on_ios, android)));
}

void App::load_assets() {
  world.sprites.load(config_.assets_dir, &world.log);
  world.audio.load_folder(config_.assets_dir + "/sounds", &world.log);
  game->cat_names.load(config_.assets_dir + "/cats.txt", &world.log);
  register_rooms(world);
  world.apply_view_for_display();
}

void App::begin() {
  load_assets();
  // The first room's boot loads the saves and starts the services; the logo room follows.
  world.start("room_boot");
}

UnsentRuns& App::unsent_runs() {
  // Created on first use, so a replay that keeps no runs and stays offline never sets it up.
  if (!unsent_) unsent_ = std::make_unique<UnsentRuns>(config_.save_dir, &world.log);
  return *unsent_;
}

void App::go_online(HttpClient& http, const std::string& server) {
  // The callback looks at the save state each time it is asked, so saving switched off later is
  // noticed too.
  online_ = std::make_unique<OnlineServices>(http, server, config_.save_dir, world.log, unsent_runs(),
                                             [this] { return game && !game->save.saving_off(); });
  world.services.game_services = online_.get();
}

void App::run_frame() {
  if (online_) online_->tick();
  runs_.before_frame(world);
  world.run_frame();
  std::optional<RunRecord> run = runs_.after_frame(world, *game);
  if (!run) return;
  // With saving off the run is not stored, yet on_run_recorded below still receives it.
  if (keep_runs && !game->save.saving_off()) {
    unsent_runs().add(*run);
  }
  if (on_run_recorded) on_run_recorded(*run);
}

}  // namespace mc
