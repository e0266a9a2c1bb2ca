// The settings and credits screens over a game-over screen in the play room, for their
// tests: positions of their buttons on the 540 x 960 view, and the saved dataMap as the
// file holds it.
#pragma once
#include <string>
#include <vector>

#include "menus/credits.h"
#include "menus/settings.h"
#include "platform/mapfile.h"
#include "play_room.h"
#include "results/score_display.h"
#include "save/save_store.h"

namespace mc::testing {

// View positions (the view's centre is (270, 480)).
constexpr double kSoundX = 165, kSoundY = 400;      // top at cy - 130, 100 tall
constexpr double kRestoreX = 375, kRestoreY = 400;
constexpr double kAlertsX = 165, kAlertsY = 580;    // top at cy + 50
constexpr double kCreditsX = 375, kCreditsY = 580;
constexpr double kWideBackX = 110, kWideBackY = 110;  // outside the back picture, inside 115
constexpr double kWwwX = 270, kWwwY = 520;           // the credits web button, top at cy + 10
constexpr double kFurlowWwwX = 270, kFurlowWwwY = 730;  // the partner's, centred 250 below cy

// A game-over screen standing (the run ended by the test), with the settings screen opened
// over it by its strip button's action.
struct Menus : PlayRoom {
  Menus() {
    cat->destroy();  // only the test ends the run
    over = &game_over(10, 0);
    step(120);  // slid in and settled
  }
  settings* open() {
    testing::open_on_game_over<settings>(world());
    return world().find_first<settings>();
  }
  // "sound" and "alerts" as the save file holds them now.
  ValueMap saved_data() {
    ValueMap m;
    load_map_file(s.game().save.folder(), kSaveFileNames[size_t(SaveMap::dataMap)], m, nullptr);
    return m;
  }
  bool logged(std::string_view part) {
    for (std::string& l : world().log.take()) log.push_back(std::move(l));
    for (const std::string& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  score_display* over = nullptr;
  std::vector<std::string> log;
};

}  // namespace mc::testing
