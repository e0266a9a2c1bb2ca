// The game-over screen's offer banners: which are chosen when a run ends, the slot each one
// takes, how far the whole block is shifted, the state of each banner while the screen
// stands, and the slide-in that brings the banners and the strip in. Pure rules and plain
// state; the screen draws them and takes the touch.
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

// One banner while the screen stands.
struct BannerState {
  int chosen = 0;  // offered
  double y = 0;    // its slot's offset (0, 95, 190)
  int draw = 0;    // drawn and can be hit
  int index = 0;   // its button's look: 0 up, 2 held
};
using BannerStates = std::array<BannerState, kBannerCount>;

// The screen's banners as a layout places them.
void apply_layout(BannerStates& banners, const BannerLayout& layout);
// Coins arrived while coins to go was shown: it becomes an open-cat-box banner in its slot.
void coins_to_go_becomes_cat_box(BannerStates& banners);

// The slide-in: 30 frames after the screen opens, banner texts and buttons slide in from
// the right, the strip rises from below and the bands open; input is taken from then on.
struct BannerSlide {
  int start_displace = 0;    // 1 once the slide runs and input is taken
  double displace = 1000;    // sideways offset of banner texts and buttons
  double buttons_displace = 250;  // downward offset of the strip
  double banner_displace = 4;     // half height of each band
  // One frame of the slide, once started.
  void step();
  // Back to the start, waiting again (the free gift plays the slide-in again).
  void restart() { *this = BannerSlide{}; }
  // Everything has slid in and the bands are open: nothing moves any more but the blink.
  bool ended() const;
};
inline constexpr double kBandOpen = 40;       // half height of an open band
inline constexpr double kContentFullAt = 30;  // band half height from which contents are at full

// The gift countdown as the banner shows it, fixed when first computed.
struct GiftCountdown {
  int hours = 0;
  int minutes = 0;  // 0 also when the minutes came to 60 (then shown as "00")
  std::string text;
};
// From now until `gift_time`; a time already passed counts as no time left.
GiftCountdown gift_countdown(DateTime gift_time, DateTime now);

}  // namespace mc
