// The free gift `gift`: an overlay over the game-over screen that pays coins on a timer.
//
// On creation it chooses this gift's amount and the delay to the next one from the number of
// gifts taken so far (and, from the sixth on, from the balance). A tap on the big button
// opens the box: the next gift is scheduled (and announced by a local notification when
// alerts are on), the count and the new balance are saved at once, the box pops open, and
// as many coins as the gift pays fly into the counter one by one. Once the last has landed
// the done button hands back to the game-over screen, whose gift banner then counts down.
// Back leaves before the tap only, changing nothing.
#pragma once
#include <array>
#include <string>

#include "core/game.h"
#include "platform/random.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace mc {

// The next gift is never further off than the longest wait between two gifts: a saved time
// beyond that (the clock has gone back since, or the save holds no usable time) is pulled in
// to that wait from now, saved and logged. Called when the game-over screen opens.
void settle_gift_time(Game& game);

// The amount tiers, best first: tier t pays kGiftCoins[t].
inline constexpr std::array<double, 4> kGiftCoins = {80, 60, 40, 20};

struct GiftChoice {
  int tier = 0;         // index into kGiftCoins
  double minutes = 0;   // delay from this opening to the next gift
};
// This gift's amount and the next delay, from the gifts opened so far and the balance.
GiftChoice choose_gift(double gift_count, double coins, Random& random);

// The screen's phases, as its fields tell them.
enum class GiftPhase {
  closed,        // the box waits for the tap; back leaves
  opening,       // the opening animation runs
  coins_flying,  // open, coins on their way to the counter
  collected,     // open, every coin landed: done hands back
};

class gift : public Screen<gift> {
 public:
  static constexpr std::string_view kName = "gift";
  // What it hands back to the screen it stood over: the gift was opened and collected.
  static constexpr int kCollected = 1;

  gift();

  void on_create() override;
  void describe(FieldWriter& out) const override;
  GiftPhase phase() const;

  double gift_count = 0;      // the saved count when the screen opened
  double gift_addtime = 0;    // minutes from this opening to the next gift
  int gift_value = 0;         // the amount's tier (0 pays the most)
  double coingift_value = 0;  // the amount in coins
  int open_box = 0;           // the opening animation runs
  int box_opened = 0;         // the box is open
  double box_index = 0;       // frame of the opening animation
  int flash = 0;              // the white flash is fading
  double flash_alpha = 0;
  int add_coins = 0;          // the coins have been let fly
  int button_index = 0;       // the big button's look
  std::string button_sprite;  // the open-gift picture, then the done picture
  double star_index = 0;      // the result band's star strip

 protected:
  void every_step() override;
  void screen_step() override;
  void screen_draw(Draw& d) override;
  void screen_draw_over(Draw& d) override;
  void on_back() override;
  bool back_offered() const override { return phase() == GiftPhase::closed; }

 private:
  bool button_live() const;
  void layout() override;
  void open();
  void schedule_next_gift_notice();
  void step_opening();
  void done();
  void draw_result_band(Draw& d);

  Button button_;
  double sparkle_frame_ = 0;  // the amount's sparkle, 0.2 a frame
};

}  // namespace mc
