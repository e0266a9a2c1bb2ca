/*
 * Turns touches into the position of a horizontal strip of cats, and that position into what the
 * screen shows. Holding anchors a drag, the drag step moves `multiply`, and a quick release may
 * hand over to a decaying fling. `multiply` starts near 0 and grows more negative towards later
 * cats. The centring step then compares it with each cat's offset to pick the portrait, name, tint
 * and banner, while separate tick and slide steps time the banner.
 */
#include "cats/carousel.h"

#include <cmath>

namespace mc {

namespace {

// Only the cats next to the group border change the backdrop and the banner, so a player
// browsing inside a group keeps the colour and the word they already have.
struct TintRule {
  int first, last;
  CatTint tint;
};
constexpr TintRule kCentredTints[] = {
    {37, 49, CatTint::blue},
    {50, 50, CatTint::gold},
    {51, 54, CatTint::pink},
};

struct BannerRule {
  int first, last;
  CatBanner banner;
};
// Products 1 to 46 match no row, so centring one of them leaves the banner as it was.
constexpr BannerRule kCentredBanners[] = {
    {47, 50, CatBanner::original},
    {51, 54, CatBanner::furlow},
};

// At opening the tint and the banner follow the saved cat's place alone.
constexpr double kOpenBlueFrom = cat_row(49).offset;                   // -6000 and above
constexpr double kOpenPinkFrom = cat_row(kFirstFurlowCatProduct).offset;  // -6250 and below
constexpr double kOpenOriginalFrom = cat_row(kLuckyProduct).offset;    // -6125 and above

// Both ends of a rule are inclusive and the first match wins. Null means "keep the current value":
// product 40 finds the blue tint but no banner.
template <class Rule, size_t N>
const Rule* find_rule(const Rule (&rules)[N], int n) {
  for (const Rule& r : rules)
    if (n >= r.first && n <= r.last) return &r;
  return nullptr;
}

void close_flick_window(CarouselState& c) {
  c.touch_slide = 1;
  c.flick_frames = 0;
}

// `multiply` is left alone, so the strip rests wherever the fling ended, without snapping to a
// cat.
void stop_fling(CarouselState& c) {
  c.multiply_slide = 0;
  c.multiply_slide_value = 0;
}

bool centred(const CatRow& row, double multiply) {
  return row.offset - kSlotHalfBand < multiply && multiply < row.offset + kSlotHalfBand;
}

// Every later cat whose band's upper end lies above multiply takes over, so a band edge
// shows the cat whose band it closes from below; product 1 shows only while it is centred.
bool displayed(const CatRow& row, double multiply) {
  return row.product == kFirstProduct ? centred(row, multiply)
                                      : multiply < row.offset + kSlotHalfBand;
}

void display(CentredState& s, const CatRow& row, const OwnedFlags& owned, const CatNames& names) {
  s.displayed = row.product;
  s.cat_name = names.of(row);
  s.iap_product = cat_product_id(row);
  s.iap_active = owned[size_t(row.product - 1)] == 1 ? 0 : 1;
}

// A repeated word does not bring the banner back. A new word arriving during the hold restarts the
// count, so it gets its full time; during the slide in, the hold has yet to start.
void announce(CentredState& s, CatBanner b) {
  s.banner_text = b;
  if (s.announced == b) return;
  s.announced = b;
  s.banner = 1;
  if (s.banner_hold > 0) s.banner_hold = kBannerHoldFrames;
}

}  // namespace

// Once the count runs out `touch_slide` is 1, and letting go then ends the drag without a fling.
void carousel_tick(CarouselState& c) {
  if (c.flick_frames > 0 && --c.flick_frames == 0) c.touch_slide = 1;
}

// `speed` is the velocity measured along the fling's starting direction, so one threshold serves
// both ways. The strip moves by the full value before the value shrinks.
void carousel_fling_step(CarouselState& c) {
  if (c.multiply_slide != 1) return;
  c.multiply += c.multiply_slide_value;
  const double speed = c.multiply_pos_neg == 0 ? -c.multiply_slide_value : c.multiply_slide_value;
  if (speed > kFlingStopSpeed) c.multiply_slide_value -= c.multiply_slide_value * kFlingDecay;
  else stop_fling(c);
}

void carousel_drag_step(CarouselState& c) {
  if (c.touch_1_ask == 1) c.multiply = c.multiply_set + kDragGain * (c.touch_2 - c.touch_1);
}

// Reaching an end also ends the drag, so the next hold takes a fresh anchor there instead of
// measuring from the old touch.
void carousel_clamp(CarouselState& c) {
  if (c.multiply >= 0) {
    c.multiply = kCarouselStart;
    c.touch_1_ask = 0;
  }
  if (c.multiply <= kCarouselEnd - 1) {
    c.multiply = kCarouselEnd;
    c.touch_1_ask = 0;
  }
}

void carousel_hold(CarouselState& c, double x) {
  // Only the first hold of a drag sets the anchor. It also catches a strip that is still flinging.
  if (c.touch_1_ask == 0) {
    stop_fling(c);
    c.multiply_set = c.multiply;
    c.touch_1 = x;
    c.touch_1_ask = 1;
    c.touch_slide = 0;
    c.flick_frames = kFlickWindowFrames;
  }
  c.touch_2 = x;
}

void carousel_release(CarouselState& c) {
  if (c.touch_1_ask != 1) return;
  if (c.touch_slide == 0) {
    // The last held x, not the release point: the finger may slip as it lifts.
    const double speed = kDragGain * (c.touch_2 - c.touch_1) / kFlingDivisor;
    if (std::abs(speed) > kFlingMinSpeed) {
      c.multiply_slide = 1;
      c.multiply_slide_value = speed;
      c.multiply_pos_neg = speed < 0 ? 0 : 1;
    }
    close_flick_window(c);
  }
  carousel_drop_drag(c);
}

void carousel_drop_drag(CarouselState& c) {
  c.touch_1_ask = 0;
  c.touch_1 = 0;
  c.touch_2 = 0;
  c.multiply_set = 0;
}

std::string_view banner_text_of(CatBanner b) {
  return b == CatBanner::original ? kBannerTextOriginal : kBannerTextFurlow;
}

// A saved cat at -6125 opens gold with the original banner; one at -6250 opens pink with the
// furlow banner.
CentredState open_centred(const OwnedFlags& owned, double multiply, double saved_sprite) {
  CentredState s;
  // All flags start spent, so the cat already centred at opening makes no blip.
  s.blip.fill(1);
  s.icon = owned;
  s.colour = multiply >= kOpenBlueFrom   ? CatTint::blue
             : multiply <= kOpenPinkFrom ? CatTint::pink
                                         : CatTint::gold;
  s.large_sprite = character_select_returnlargesprite(saved_sprite);
  s.large_index = character_select_returnlargeindex(owned, saved_sprite);
  s.banner = 1;
  s.banner_x = kBannerHidden;
  s.announced = s.banner_text = multiply >= kOpenOriginalFrom ? CatBanner::original : CatBanner::furlow;
  return s;
}

bool centre_step(CentredState& s, const OwnedFlags& owned, const CatNames& names, double multiply) {
  // Starting again from the owned flags removes the centred mark of the previous step.
  s.icon = owned;
  s.yscale = 0;
  bool blip = false;
  for (const CatRow& row : kCats) {
    const size_t i = size_t(row.product - 1);
    if (centred(row, multiply)) {
      if (s.blip[i] == 0) {
        blip = true;
        s.blip[i] = 1;
      }
      // Centring a cat rearms only its neighbours. Resting on product 5 clears the flags of 4 and
      // 6, so moving to 6 blips once and rearms 5 and 7.
      if (i > 0) s.blip[i - 1] = 0;
      if (i + 1 < s.blip.size()) s.blip[i + 1] = 0;
      s.icon[i] = kIconCentred;
      s.large_sprite = row.portrait;
      s.large_index = owned[i];
      if (const TintRule* t = find_rule(kCentredTints, row.product)) s.colour = t->tint;
      if (const BannerRule* b = find_rule(kCentredBanners, row.product)) announce(s, b->banner);
    }
    // Several rows can qualify and the last one wins, so this relies on the order of `kCats`. If
    // none does, the previous name and product stay.
    if (displayed(row, multiply)) display(s, row, owned, names);
  }
  if (s.displayed != 0 && s.cat_name.find('#') != std::string::npos) s.yscale = kTwoLineNameLift;
  return blip;
}

void banner_tick(CentredState& s) {
  if (s.banner_hold > 0 && --s.banner_hold == 0) s.banner = 0;
}

void banner_slide(CentredState& s) {
  if (s.banner == 0) {
    if (s.banner_x > kBannerHidden) s.banner_x -= kBannerSlideStep;
    return;
  }
  if (s.banner_x < kBannerShown) s.banner_x += kBannerSlideStep;
  else if (s.banner_hold == 0) s.banner_hold = kBannerHoldFrames;
}

// The sum counts owned cats only while the flags are 0 or 1.
std::string group_count_text(const OwnedFlags& owned, CatGroup group) {
  int count = 0, size = 0;
  for (const CatRow& row : kCats) {
    if (row.group != group) continue;
    ++size;
    count += owned[size_t(row.product - 1)];
  }
  return std::to_string(count) + "/" + std::to_string(size);
}

double icon_left(double wx, int product, double multiply) {
  return wx + kIconSize * (product - 1) + multiply;
}

}  // namespace mc
