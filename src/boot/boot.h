// Start-up: the one object of the first room. It loads the saves, starts the store and the
// ad network when the device is online, signs in to the game services, schedules the
// Furlow-week notifications once per install and moves on to the logo splash, whose
// opening picture it already shows in the first frame.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"

namespace mc {

class boot : public GameObject<boot> {
 public:
  static constexpr std::string_view kName = "boot";

  void on_create() override;
  void on_async(const AsyncEvent& e) override;
  void on_draw(Draw& d) override;
};

// The store's products, "vok.cat.2" ... "vok.cat.62" in order (product 1 is free and never sold).
std::vector<std::string> store_product_ids();

// Registers the products with the store and sets `iap_activated`. Start-up runs it when
// online; the network retry runs it later for a launch that was offline.
void iap_activate(Game& game);

// Starts the ad network with the build's publisher id, sets `ads_activated` and marks no ad
// as loaded. Same callers as iap_activate.
void ads_activate(Game& game);

}  // namespace mc
