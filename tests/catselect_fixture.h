// The cat select screen opened over a game-over screen in the play room, for the tests of
// the screen itself and of the overlays opened from it (the lucky-cat panel, the purchase
// overlay, the store's answers).
#pragma once
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cats/catselect.h"
#include "play_room.h"
#include "results/score_display.h"
#include "save/save_defaults.h"

namespace mc::testing {

// View positions of the screen's buttons on the 540 x 960 view.
constexpr double kBottomX = 270, kBottomY = 900;
constexpr double kShareX = 480, kShareY = 50;
constexpr double kBackX = 50, kBackY = 50;
constexpr double kMidX = 300, kMidY = 480;  // on no button

class FieldText : public FieldWriter {
 public:
  void number(std::string_view n, double v) override { text_ += std::string(n) + "=" + std::to_string(v) + ";"; }
  void text(std::string_view n, std::string_view v) override { text_ += std::string(n) + "=" + std::string(v) + ";"; }
  std::string text_;
};
inline std::string fields_of(const Instance& p) {
  FieldText f;
  p.describe(f);
  return f.text_;
}

// A game-over screen standing, and the cat select screen opened over it with this cat
// saved and these cats owned (besides the two every save owns); `device` sets the services
// as the screen finds them.
struct CatSelect : PlayRoom {
  explicit CatSelect(double saved, std::initializer_list<int> owned_products = {},
                     const std::function<void(App&)>& device = {}) {
    cat->destroy();  // only the test ends the run
    ValueMap& purchases = s.game().save.purchaseMap;
    for (int p : owned_products) purchases.set(product_key(p), 1.0);
    s.game().save.dataMap.set("character_select", saved);
    over = world().create<score_display>(0, 0);
    step(120);  // the game-over screen has slid in and settled
    over_fields = fields_of(*over);
    if (device) device(s.app());
    testing::open_on_game_over<catselect_mastercontrol>(world());
    screen = world().find_first<catselect_mastercontrol>();
  }
  bool logged(std::string_view part) {
    for (const std::string& l : log) if (l.find(part) != std::string::npos) return true;
    return false;
  }
  void take_log() {
    for (std::string& l : world().log.take()) log.push_back(std::move(l));
  }
  int blips_playing() {
    const auto names = world().audio.playing_names();
    return int(std::count(names.begin(), names.end(), "snd_blip"));
  }

  score_display* over = nullptr;
  std::string over_fields;
  catselect_mastercontrol* screen = nullptr;
  std::vector<std::string> log;
};

}  // namespace mc::testing
