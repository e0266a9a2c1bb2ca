// The cat box `unlockcat`: a screen over the game-over screen on which 100 coins open a box
// and a random cat leaps out of it (the draw and its pity rules: economy/cat_box_draw.h; the
// box and the cat: economy/cat_box_reveal.h). A cat not owned is won for good ("unlocked");
// a duplicate shows "try again" unless a pity rule turns it into a new cat.
//
// Its phases, in order:
//   waiting   the box shakes; the big buy button opens it (with at least 100 coins)
//   opening   the box plays its frames                          back is ignored
//   reveal    the cat leaps out under a white flash and lands    back is ignored
//   result    the band with the name and the caption; again (another box), Play (a run with
//             the cat), share (its card)
//   closing   left by back after landing with fewer than 100 coins: hidden and inert for the
//             one frame before it hands back to the game-over screen
//
// Leaving by back wakes the game-over screen; once a box was opened it is told the balance
// left (a kLeftAfterBox note), which below 100 takes its open-cat-box banner away.
// Play leaves through goto_room, like every play button.
#pragma once
#include <string>

#include "core/game.h"
#include "ui/button.h"
#include "ui/screen.h"
#include "ui/depths.h"

namespace mc {

// Over the game-over screen (-100), under the curtains (-1000); the reveal's pieces stand
// in front of the screen.
inline constexpr int kCatBoxDepth = depths::kScreen;

inline constexpr double kCatBoxPrice = 100;  // coins one cat box costs
inline constexpr int kCatBoxRevealDepth = kCatBoxDepth - 1;

enum class CatBoxPhase { waiting, opening, reveal, result, closing };

class unlockcat : public Screen<unlockcat> {
 public:
  static constexpr std::string_view kName = "unlockcat";
  // What it hands back when left after a box was opened; the note's value is the balance.
  static constexpr int kLeftAfterBox = 1;

  // Timers: the again button's blink, the hand-back one frame after leaving.
  static constexpr int kBlinkTimer = 0;
  static constexpr int kHandBackTimer = 1;

  unlockcat();

  // --- what the reveal tells the screen ---
  // The cat has landed in the middle: the result shows and back works again.
  void cat_landed() { cat_centre = 1; }

  CatBoxPhase phase() const;

  void on_create() override;
  void on_timer(int n) override;
  void describe(FieldWriter& out) const override;

  int total_cats = 0;               // owned cats, as the last opening left them
  std::string selected_cat;         // the revealed cat's product id
  int selected_catsprite = 0;       // its sprite number
  std::string unlock_name = " ";    // its display name
  std::string unlockedortryagain = " ";  // "unlocked" or "try again"
  double yscale = 0;                // the name stands this much higher (a two-line name)
  int clicked = 0;                  // a box was bought on this visit: the big button is gone
  int flash = 0;                    // a box is being opened: the box stops its idle shake
  int cat_centre = 0;               // the cat has landed: the result shows
  int coin100_index = 0;            // the big buy button's look
  int play_index = 0;
  int sharesmall_index = 0;
  int coin100small_index = 0;       // the again button's look: 0 up, 2 held, 4 disabled
  int banner_light = 0;             // the again button's blink, added to its look
  double star_index = 0;            // the band's star strip
  std::string share_button_spr;     // the share button picture, iOS or other

 protected:
  void every_step() override;
  void screen_step() override;
  void screen_draw(Draw& d) override;
  void on_back() override;
  bool shown() const override { return !closing_; }

 private:
  void layout() override;
  bool pay();
  void open_first();
  void open_box();
  void open_again();
  void clear_reveal();
  void remove_reveal();
  void play_with_cat();
  void share_card();
  void hand_back();
  double coin_balance() const;
  void draw_result(Draw& d);

  Button buy_, play_, again_, share_;
  bool closing_ = false;
};

}  // namespace mc
