// The purchase overlay `purchase_cat`: presents a cat just bought, over the cat select
// screen (switched off beneath it). The game's logo slides in from the left (32 frames),
// pauses (30 frames), rises (about 38 frames) and a white flash reveals the cat on the
// result band with its name and "unlocked"; from then on the buttons work.
//
// The bought cat is the chosen cat at once: its sprite number is saved under
// "character_select" on creation, so whichever way the overlay is left the next run plays
// with it. Play starts that run; Back (and the back key) replace the cat select screen with
// a fresh one, which shows the new ownership and starts at the bought cat.
#pragma once
#include <string>

#include "core/game.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace mc {

class catselect_mastercontrol;

// Opens the overlay over `screen`, presenting the product in its `purchased_cat_return`.
void open_purchase_cat(World& w, catselect_mastercontrol& screen);

class purchase_cat : public Screen<purchase_cat> {
 public:
  static constexpr std::string_view kName = "purchase_cat";

  purchase_cat();

  void on_create() override;
  void on_timer(int n) override;
  void describe(FieldWriter& out) const override;

  std::string product;  // the bought product id
  int sprite = 0;       // its sprite number
  std::string cat_name;
  double yscale = 0;    // 30 for the cat with the two-line name
  double lucky_y = 0;   // 10 for the lucky cat, which is drawn lower
  double x_displace = 800;
  double y_displace = 0;
  int rise_trigger = 0;  // 1 once the logo has arrived and the pause began
  int rise_true = 0;     // 1 once the pause is over and the logo rises
  int flash = 0;         // 1 once the reveal has started: the buttons work from then on
  double flash_alpha = 0;
  double star_index = 0;
  std::string share_button_spr;
  int play_index = 0, share_index = 0, backkey_index = 0;

 protected:
  void every_step() override;
  void screen_step() override;
  void screen_key(Key k) override;
  void screen_draw(Draw& d) override;
  void screen_draw_over(Draw& d) override;

 private:
  void place_buttons();
  void play();
  void share();
  void back();
  catselect_mastercontrol* screen_below() const;

  Button play_button_;
  Button share_button_;
  Button back_button_;
};

}  // namespace mc
