#include "results/banners.h"

#include <algorithm>
#include <cmath>

#include "economy/cat_box.h"

namespace mc {

namespace {

constexpr double kNearCatBoxFrom = 80;   // a balance of 80 to 99 gets an extra coins-to-go draw
constexpr int kNearCatBoxChance = 3;
constexpr int kCoinsToGoChance = 4;
constexpr int kRewardedChance = 4;
constexpr int kCountdownChance = 4;
constexpr int kAdsOffChance = 2;

// Block shift by the number of offers (1, 2, 3), and how much lower a new best puts it.
constexpr std::array<double, 3> kBlockShift = {-10, 35, 85};
constexpr double kNewBestDrop = 20;
constexpr double kAdsOffShift = -10;

constexpr double kSlideStep = 25;     // banner texts and buttons, and the strip, per frame
constexpr double kBandOpenStep = 2;

constexpr int kMinutesPerHour = 60;
// Hours are a fraction of seconds: 70 minutes would otherwise come out as 10.000000000000002
// minutes past the hour and be taken up to 11.
constexpr double kMinuteSlack = 1e-6;

}  // namespace

BannerSet choose_banners(const BannerChoiceInput& in, const ChanceFn& chance) {
  BannerSet s{};
  auto set = [&](Banner b) { s[size_t(b)] = true; };
  if (in.gift_ready) set(Banner::award);
  // Two separate draws; either one is enough.
  bool ctogo = false;
  if (in.coins >= kNearCatBoxFrom && in.coins < kCatBoxPrice && chance(kNearCatBoxChance)) ctogo = true;
  if (in.coins < kCatBoxPrice && chance(kCoinsToGoChance)) ctogo = true;
  if (ctogo) set(Banner::ctogo);
  if (in.rewarded_ready && chance(kRewardedChance)) set(Banner::rewardad);
  if (!in.gift_ready && chance(kCountdownChance)) set(Banner::timetogo);
  if (in.coins >= kCatBoxPrice) set(Banner::winprize);
  return s;
}

BannerLayout place_banners(const BannerSet& chosen, bool new_best, bool ads_off,
                           const ChanceFn& chance) {
  BannerLayout out;
  out.chosen = chosen;
  out.chosen[size_t(Banner::adsoff)] = false;
  size_t next_slot = 0;
  for (int b = 0; b < kBannerCount; ++b) {
    if (Banner(b) == Banner::adsoff || !out.chosen[size_t(b)]) continue;
    // Gift and countdown exclude each other, as do cat box and coins to go: three at most.
    if (next_slot >= kBannerSlotY.size()) {
      out.chosen[size_t(b)] = false;
      continue;
    }
    out.y[size_t(b)] = kBannerSlotY[next_slot++];
  }
  if (next_slot == 0) {
    if (!ads_off && chance(kAdsOffChance)) {
      out.chosen[size_t(Banner::adsoff)] = true;
      out.y[size_t(Banner::adsoff)] = kBannerSlotY[0];
      out.banner_ydisplace = kAdsOffShift;
    }
    return out;
  }
  out.banner_ydisplace = kBlockShift[next_slot - 1] - (new_best ? kNewBestDrop : 0);
  return out;
}

void apply_layout(BannerStates& banners, const BannerLayout& layout) {
  for (size_t b = 0; b < banners.size(); ++b) {
    const int on = layout.chosen[b] ? 1 : 0;
    banners[b].chosen = on;
    banners[b].draw = on;
    banners[b].y = layout.y[b];
  }
}

void coins_to_go_becomes_cat_box(BannerStates& banners) {
  BannerState& ctogo = banners[size_t(Banner::ctogo)];
  BannerState& box = banners[size_t(Banner::winprize)];
  ctogo.draw = 0;
  ctogo.chosen = 0;
  box.chosen = 1;
  box.draw = 1;
  box.y = ctogo.y;
}

void BannerSlide::step() {
  if (start_displace != 1) return;
  if (buttons_displace > 0) buttons_displace = std::max(0.0, buttons_displace - kSlideStep);
  displace = std::max(0.0, displace - kSlideStep);
  if (banner_displace < kBandOpen) banner_displace = std::min(kBandOpen, banner_displace + kBandOpenStep);
}

bool BannerSlide::ended() const {
  return start_displace == 1 && displace == 0 && buttons_displace == 0 && banner_displace >= kBandOpen;
}

GiftCountdown gift_countdown(DateTime gift_time, DateTime now) {
  const double span = std::max(0.0, datetime_span_hours(now, gift_time));
  GiftCountdown c;
  c.hours = int(std::floor(span));
  c.minutes = int(std::ceil((span - c.hours) * kMinutesPerHour - kMinuteSlack));
  std::string minutes = std::to_string(c.minutes);
  if (c.minutes >= kMinutesPerHour) {
    c.hours += 1;
    c.minutes = 0;
    minutes = "00";
  }
  c.text = c.hours == 0 ? "FREE GIFT IN " + minutes + "M"
                        : "FREE GIFT IN " + std::to_string(c.hours) + "H " + minutes + "M";
  return c;
}

}  // namespace mc
