// The lucky-cat panel `lucky_info`: what the lucky cat ("vok.cat.50") is and its buy
// button, over the cat select screen, which opens it from its lucky face and which the panel
// holds while it stands (open_holding). The cat select screen's back button and back key
// close it; so does the store's answer once the lucky cat is bought.
//
// The buy button acts while it is held, not on release: on every frame a touch is on it,
// with the store available, usable since the cat select screen opened and no purchase
// pending, it asks for the lucky cat and starts the 180-frame purchase wait. Any store
// event ends the wait.
#pragma once
#include <string>

#include "core/game.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace mc {

class lucky_info : public Screen<lucky_info> {
 public:
  static constexpr std::string_view kName = "lucky_info";
  static constexpr int kPurchaseWaitFrames = 180;
  // What it tells the screen below as it asks the store: wait (the note's value) frames.
  static constexpr int kAskedToBuy = 1;

  // `store_usable`: the store was usable when the screen below opened.
  explicit lucky_info(bool store_usable = false);

  void on_create() override;
  void describe(FieldWriter& out) const override;
  // The cat select screen's purchase wait is the panel's too.
  bool waiting() const override { return below_waiting(world()); }

  std::string price;      // "iap_price_2", the lucky cat's cached price text
  double price_x = 0;     // its centring offset (text_pricereturnx)
  int priced = 0;         // 1: the priced buy button (the network was up at opening)
  int buy_index = 0;      // the buy button's look
  double sparkle_index = 0;
  double jump_index = 0;

 protected:
  void every_step() override;
  void screen_step() override;
  void screen_draw(Draw& d) override;

 private:
  void layout() override;
  void buy();

  Button buy_button_;
  bool store_usable_;
};

}  // namespace mc
