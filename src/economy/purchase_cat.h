// The purchase overlay `purchase_cat`: presents a cat just bought, over the cat select
// screen (switched off beneath it). The game's logo slides in from the left (32 frames),
// pauses (30 frames), rises (about 38 frames) and a white flash reveals the cat on the
// result band with its name and "unlocked"; from then on the buttons work.
//
// The bought cat is the chosen cat at once: its sprite number is saved under
// "character_select" on creation, so whichever way the overlay is left the next run plays
// with it. Play starts that run; Back (and the back key) replace the cat select screen with
// a fresh one, which shows the new ownership and starts at the bought cat. Both are handed
// back to the cat select screen, which the store opened this overlay over.
#pragma once
#include <string>

#include "core/game.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace mc {

class purchase_cat : public Screen<purchase_cat> {
 public:
  static constexpr std::string_view kName = "purchase_cat";
  // What it hands back to the cat select screen below: Play (a run starts with the cat; the
  // screen goes) or Back (a fresh screen takes its place).
  static constexpr int kPlay = 1;
  static constexpr int kBack = 2;

  // Presents `bought`, the product the store has just granted.
  explicit purchase_cat(std::string bought = {});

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
  int play_index = 0, share_index = 0;

 protected:
  void every_step() override;
  void screen_step() override;
  void layout() override;
  void screen_draw(Draw& d) override;
  void screen_draw_over(Draw& d) override;
  // Back (its button takes releases in the larger square, and the back key) from the reveal
  // on: a fresh cat select screen.
  void on_back() override { hand_back(kBack); }
  bool back_offered() const override { return flash == 1; }

 private:
  void play();
  void share();

  Button play_button_;
  Button share_button_;
};

}  // namespace mc
