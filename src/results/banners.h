// The game-over screen's offer banners: which are chosen when a run ends, the slot each one
// takes, and how far the whole block is shifted. Pure rules; the screen keeps the results in
// its own named fields.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/datetime.h"

namespace mc {

// The first five in the order they take slots; the ads-off banner only ever stands alone.
enum class Banner { award, rewardad, winprize, ctogo, timetogo, adsoff };
inline constexpr int kBannerCount = 6;

inline constexpr std::array<double, 3> kBannerSlotY = {0, 95, 190};  // slots 1, 2, 3
inline constexpr double kCatBoxPrice = 100;  // coins one cat box costs

struct BannerChoiceInput {
  bool gift_ready = false;       // "gift_time" lies before now
  double coins = 0;              // the run's coin counter
  bool rewarded_ready = false;   // online and a rewarded video is loaded
};

// One chance in n, decided by the caller's random numbers.
using ChanceFn = std::function<bool(int n)>;

using BannerSet = std::array<bool, kBannerCount>;

// Chooses the offer banners (never the ads-off one), each draw independent.
BannerSet choose_banners(const BannerChoiceInput& in, const ChanceFn& chance);

struct BannerLayout {
  BannerSet chosen{};                   // after the ads-off decision
  std::array<double, kBannerCount> y{}; // slot offset of each chosen banner, 0 for the others
  double banner_ydisplace = 0;          // the block moves up by this much
};

// Gives each chosen banner the next slot and sets the block shift. With no offer chosen and
// ads still on, one chance in 2 puts the ads-off banner in slot 1. A new best moves a block
// of offers 20 lower to make room for the new-best animation.
BannerLayout place_banners(const BannerSet& chosen, bool new_best, bool ads_off,
                           const ChanceFn& chance);

// The gift countdown as the banner shows it, fixed when first computed.
struct GiftCountdown {
  int hours = 0;
  int minutes = 0;  // 0 also when the minutes came to 60 (then shown as "00")
  std::string text;
};
// From now until `gift_time`; a time already passed counts as no time left.
GiftCountdown gift_countdown(DateTime gift_time, DateTime now);

}  // namespace mc
