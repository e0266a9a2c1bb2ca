// The game's side of the ad network: starting it late, asking it to preload, and the
// routines of its events, which give the run back after an interstitial and pay a rewarded
// video's 20 coins.
//
// When they stand: the play room creates `boot_network` and then `ads_mastercontrol` at
// every entry, so a launch that was offline starts the store and the network at the first
// room start that finds a connection, and every run finds its ads asked for. Both do their
// work on creation and go.
//
// The network's events come to `boot_social` (economy/store.h), which hands those with the
// ad source to `ads_event`. They are outside input: an unknown type, a missing or unreadable
// value, a reward that comes twice or with no game-over screen waiting for it are logged
// and change nothing the player owns.
//
// A rewarded video that paid nothing may be offered again: the game-over screen keeps its
// earn-coins banner, and the glue asks for the next video the moment one ends, so that a
// second tap finds one ready (a tap before it has loaded is answered by the network with a
// failure to show, and the screen stops waiting on the next frame).
#pragma once
#include <string_view>

#include "core/game.h"

namespace mc {

inline constexpr double kRewardedVideoCoins = 20;

class boot_network : public GameObject<boot_network> {
 public:
  static constexpr std::string_view kName = "boot_network";
  void on_create() override;
};

class ads_mastercontrol : public GameObject<ads_mastercontrol> {
 public:
  static constexpr std::string_view kName = "ads_mastercontrol";
  void on_create() override;
};

// With a connection and the network started: a rewarded video unless one is loaded, and an
// interstitial unless one is loaded or the ads are off.
void ads_preload(Game& game);

// One ad network event, by its type's suffix.
void ads_event(Game& game, const AsyncEvent& e);

}  // namespace mc
