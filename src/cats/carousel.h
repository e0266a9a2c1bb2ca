// The cat select screen's carousel, as plain state and rules: the scroll position
// `multiply` that the finger drags and flings, the centred cat found from it each frame
// (icons, blips, portrait, displayed name, tint, group banner) and the banner's slide.
// The screen object (cats/catselect.h) owns one CarouselState and calls these in frame order;
// nothing here touches the world, so each rule is tested on its own.
#pragma once
#include <array>
#include <string>

#include "core/catalogue.h"

namespace mc {

// --- Scroll limits and the drag ------------------------------------------------------------

// The ends are one pixel short of the first and last cats' exact centres, still inside
// their bands.
inline constexpr double kCarouselStart = -1;
inline constexpr double kCarouselEnd = cat_row(kCatCount).offset + 1;  // -7624
inline constexpr double kDragGain = 2;          // the carousel moves twice the finger's travel
inline constexpr int kFlickWindowFrames = 20;   // a release this soon after the press flings
inline constexpr double kFlingDivisor = 10;     // fling speed = gain x travel / this
inline constexpr double kFlingMinSpeed = 18;    // slower candidates do not fling
inline constexpr double kFlingStopSpeed = 2;    // a fling this slow stops
inline constexpr double kFlingDecay = 1.0 / 20;  // the share of its speed a fling loses a frame

struct CarouselState {
  double multiply = 0;
  // The drag.
  double touch_1 = 0;       // x where the drag was anchored
  double touch_2 = 0;       // the latest held x
  double multiply_set = 0;  // multiply when the drag was anchored
  int touch_1_ask = 0;      // 1 = a drag is anchored
  int touch_slide = 1;      // 0 = the flick window is open
  int flick_frames = 0;     // frames until the flick window closes (0 = not counting)
  // The fling.
  int multiply_slide = 0;          // 1 = a fling is running
  double multiply_slide_value = 0;  // pixels a frame, signed
  int multiply_pos_neg = 0;        // 0 = toward higher products (multiply falling), 1 = lower
};

// Counts the flick window down; it closes when the count runs out. Runs every frame, as a
// timer would, whether the carousel moves or not.
void carousel_tick(CarouselState& c);
// Adds a running fling's speed and lets it die down.
void carousel_fling_step(CarouselState& c);
// Moves an anchored drag to the finger.
void carousel_drag_step(CarouselState& c);
// Keeps multiply within the ends; reaching one drops the drag's anchor (a held finger
// re-anchors at once, so it keeps control without travelling back).
void carousel_clamp(CarouselState& c);
// The touch is held at x: anchors a drag if none is (stopping any fling) and follows x.
void carousel_hold(CarouselState& c, double x);
// The touch was released: a quick enough flick starts a fling; the drag ends.
void carousel_release(CarouselState& c);
// Drops the drag and zeroes its state (an overlay took the screen).
void carousel_drop_drag(CarouselState& c);

// --- The centred cat -----------------------------------------------------------------------

enum class CatBanner { original, furlow };
inline constexpr std::string_view kBannerTextOriginal = "ORIGINAL";
inline constexpr std::string_view kBannerTextFurlow = "FURLOW";
std::string_view banner_text_of(CatBanner b);

struct CentredState {
  std::array<int, kCatCount> icon{};   // cat1..cat62: owned flag, or 2 for the centred cat
  std::array<int, kCatCount> blip{};   // blip_1..blip_62: 1 = may not blip now
  int displayed = 0;     // the displayed cat's product, 0 before any
  std::string cat_name;
  std::string iap_product;
  int iap_active = 0;    // 1 = the displayed cat is not owned
  int large_sprite = 0;
  int large_index = 0;
  double yscale = 0;
  CatTint colour = CatTint::blue;
  CatBanner banner_text = CatBanner::original;
  CatBanner announced = CatBanner::original;
  int banner = 0;          // 1 = the banner should show
  double banner_x = 0;
  int banner_hold = 0;     // frames until the banner hides (0 = idle)
};

inline constexpr int kIconCentred = 2;
inline constexpr double kBannerHidden = -580;
inline constexpr double kBannerShown = 0;
inline constexpr double kBannerSlideStep = 20;
inline constexpr int kBannerHoldFrames = 180;  // three seconds at 60 frames a second

// The state a screen opens with for a carousel at `multiply` (the saved cat's offset).
CentredState open_centred(const OwnedFlags& owned, double multiply, double saved_sprite);

// Finds the centred and the displayed cat of `multiply`; returns true when a blip sounds.
bool centre_step(CentredState& s, const OwnedFlags& owned, const CatNames& names, double multiply);

// Runs the hold timer down; when it runs out the banner is to hide.
void banner_tick(CentredState& s);
// Slides the banner in or out, starting the hold once it is fully in.
void banner_slide(CentredState& s);

// "n/50" and "n/12": owned cats of each group.
std::string group_count_text(const OwnedFlags& owned, CatGroup group);

// --- Positions -----------------------------------------------------------------------------

inline constexpr double kIconSize = 125;
inline constexpr double kPortraitSize = 250;

// The left edge of product n's icon for an anchor wx.
double icon_left(double wx, int product, double multiply);

}  // namespace mc
