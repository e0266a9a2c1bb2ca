// The cat select screen `catselect_mastercontrol`: a screen over the game-over screen on
// which the player browses the 62 cats, chooses an owned one for the next run, buys one or
// shares its card. The carousel's rules live in cats/carousel.h, the store's in
// cats/catselect_prices.h; this screen runs them in frame order, owns the buttons and draws.
//
// The screen base switches the game-over screen off while this one stands; the back button
// and the back key switch it on again, exactly as it was. Choosing an owned cat saves its
// sprite number and starts a new run through goto_room. While a purchase it asked for is
// pending (800 frames, or until the store answers) the loading icon turns and only the
// carousel and the share button answer.
#pragma once
#include <string>

#include "cats/carousel.h"
#include "cats/catselect_prices.h"
#include "core/game.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace mc {

class catselect_mastercontrol : public Screen<catselect_mastercontrol> {
 public:
  static constexpr std::string_view kName = "catselect_mastercontrol";
  static constexpr int kPurchaseWaitFrames = 800;

  catselect_mastercontrol();

  void on_create() override;
  void on_async(const AsyncEvent& e) override;
  void describe(FieldWriter& out) const override;
  bool waiting() const override { return purchase_wait > 0; }
  Tint tint() const override;  // the centred cat's backdrop

  // --- for the store side (economy/) ---
  // The store answered: the purchase wait ends, whatever the answer was.
  void store_answered() { purchase_wait = 0; }
  // A purchase of this screen's cat went through; the purchase overlay reads it.
  void take_purchase(const std::string& product) { purchased_cat_return = product; }
  // Closes the lucky-cat panel, if it is open, and lets this screen go again.
  void close_lucky_panel();
  // Ends this screen and opens a fresh one over the same game-over screen, which stays
  // off: the fresh screen reads the ownership and the chosen cat anew.
  void replace_with_fresh();

  CarouselState carousel;
  CentredState centred;
  OwnedFlags owned{};     // cat_1 .. cat_62, read once at opening
  double wx = 0, hy = 0;  // the centred icon's top-left at rest
  std::string count_main, count_furlow;  // "n/50", "n/12" at opening

  int iap_is_active = 0;  // the store was usable at opening
  ShownPrices prices;
  BottomFace face = BottomFace::choose;
  int button_index = 0;  // the bottom button's look
  double y_price = 0;    // the price sinks with the pressed button
  int share = 0;         // 1 = the displayed cat is owned and can be shared
  int share_index = 0;   // 0 normal, 1 pressed, 2 disabled
  int credit_visible = 0;
  int credit_index = 0;
  int purchase_wait = 0;  // frames left of the purchase wait; 0 = idle
  std::string purchased_cat_return;  // the store's purchase handler sets it
  // The lucky-cat panel and the partner credits stand over this screen holding it (held()):
  // the carousel and the bottom button wait until they close. The dumps call it `terminate`.

 protected:
  // The lucky-cat panel asks for a purchase (the wait in the note's value); the purchase
  // overlay hands back its Play or its Back.
  void on_note(const ScreenNote& n) override;
  void every_step() override;
  void screen_draw(Draw& d) override;
  void screen_draw_over(Draw& d) override;
  // With the lucky-cat panel open, back closes only the panel.
  void on_back() override;
  // While the partner credits stand this screen is neither drawn nor offers back.
  bool shown() const override { return !partner_credits_open(); }
  bool back_offered() const override { return !partner_credits_open(); }

 private:
  void open_store();
  void layout() override;
  void set_faces();
  void step_partner_credits();
  bool partner_credits_open() const;
  // The carousel's drag and fling with the bottom button inside; false when it closed.
  bool step_carousel_and_bottom_button();
  bool press_bottom_button();
  void choose_displayed_cat();
  void step_share();
  void share_card();
  Button& bottom_button();

  std::array<Button, 4> faces_;  // one per BottomFace, all writing button_index
  Button share_button_;
  Button credits_button_;
};

}  // namespace mc
