#include "economy/gift.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "economy/coins.h"
#include "economy/flying_coins.h"
#include "platform/draw.h"
#include "save/save_defaults.h"
#include "ui/depths.h"

namespace mc {

namespace {

// Over the game-over screen and its course, under the flying coins and the counter.
constexpr int kGiftDepth = depths::kScreen;
static_assert(kGiftDepth > kFlyingCoinDepth && kGiftDepth > kCoinDisplayDepth);
constexpr ScreenSpec kSpec{.depth = kGiftDepth, .tint = Tint::blue, .back = &kBackButtonRow};

// --- amount and delay ---
// The first five gifts by the count before opening: the tiers to draw from (each equally
// likely) and the minutes to the next gift.
constexpr std::array<int, 1> kTopTier = {0};
constexpr std::array<int, 2> kTopTwoTiers = {0, 1};
constexpr std::array<int, 3> kTopThreeTiers = {0, 1, 2};
struct EarlyGift {
  std::span<const int> tiers;
  double minutes;
};
constexpr std::array<EarlyGift, 5> kEarlyGifts = {{
    {kTopTier, 1},
    {kTopTier, 2},
    {kTopTwoTiers, 5},
    {kTopTwoTiers, 30},
    {kTopThreeTiers, 180},
}};
// From the sixth gift on the wait is six hours and the amount shrinks as the balance grows:
// the first row whose bound the balance is below gives the tier ...
constexpr double kLateGiftMinutes = 360;
struct BalanceTier {
  double below;
  int tier;
};
constexpr std::array<BalanceTier, 4> kBalanceTiers = {{{10, 0}, {30, 1}, {50, 2}, {70, 3}}};
// ... and a richer player draws from this list: 20 four times in ten, 40 three, 60 two, 80 one.
constexpr std::array<int, 10> kRichTiers = {3, 3, 3, 3, 2, 2, 2, 1, 1, 0};

constexpr double longest_gift_wait() {
  double m = kLateGiftMinutes;
  for (const EarlyGift& g : kEarlyGifts) m = std::max(m, g.minutes);
  return m;
}

// --- the opening ---
constexpr std::string_view kSndGift = "snd_gift";
constexpr std::string_view kGiftReadyText = "Your free gift is ready!";
constexpr std::string_view kGiftReadyTag = "daily_reward";
constexpr double kBoxStep = 0.2;        // opening frames a frame: 12 frames take 60
constexpr double kBoxOpenFrame = 12;
constexpr double kBoxTolerance = 1e-6;  // a sum of 0.2 steps lands a hair off 12
constexpr double kFlashFade = 0.1;      // the white flash's opacity, lost a frame
constexpr double kStarStep = 0.5;
constexpr double kSparkleStep = 0.2;

// --- looks ---
constexpr std::string_view kSprBox = "spr_giftbox_1";
constexpr std::string_view kSprBoxOpening = "spr_giftboxopen_1";
constexpr std::string_view kSprAmount = "spr_wincoins";
constexpr std::string_view kSprSparkle = "spr_wincoins_sparkle";
constexpr std::string_view kSprStars = "spr_star_bck";
constexpr ButtonRow kOpenRow{.sprite = "spr_button_biggift"};
constexpr ButtonRow kDoneRow{.sprite = "spr_button_done"};
constexpr Color kWhite{255, 255, 255};
constexpr Color kBandBlack{0, 0, 0};
constexpr Color kBandStripe{255, 160, 64};
constexpr double kBandAlpha = 0.6;
// The result band, from the view's centre line: black from 60 above to 55 below, an orange
// stripe outside each edge, the star strip's tiles across it.
constexpr double kBandAbove = 60, kBandBelow = 55;
constexpr double kStripeHeight = 10;
constexpr int kStarTiles = 6;
constexpr double kStarTileStep = 100;
// The big button stands on the view's bottom edge; its area is its picture less these
// margins (the open-gift picture's size for both faces).
constexpr double kButtonSideMargin = 10;
constexpr double kButtonEdgeMargin = 20;


void remove_coin_display(World& w) {
  w.for_each<coindisplay>([](coindisplay& c) { c.destroy(); });
}

}  // namespace

// --- the choice ---

void settle_gift_time(Game& game) {
  ValueMap& data = game.save.dataMap;
  const DateTime now = game.world.clock.now();
  const DateTime latest = datetime_plus_minutes(now, longest_gift_wait());
  const double saved = data.number("gift_time");
  if (saved <= latest) return;  // NaN and infinities fail this too
  data.set("gift_time", latest);
  game.save.save_dataMap();
  game.world.log.write("gift: next gift was due at " + format_datetime(saved) +
                       ", further off than the longest wait (clock moved back?); now due at " +
                       format_datetime(latest));
}

GiftChoice choose_gift(double gift_count, double coins, Random& random) {
  if (gift_count < double(kEarlyGifts.size())) {
    const EarlyGift& row = kEarlyGifts[size_t(std::max(0.0, gift_count))];
    return {random.choose(row.tiers), row.minutes};
  }
  for (const BalanceTier& t : kBalanceTiers) {
    if (coins < t.below) return {t.tier, kLateGiftMinutes};
  }
  return {random.choose(kRichTiers), kLateGiftMinutes};
}

// --- creation ---

gift::gift() : Screen(kSpec), button_(kOpenRow, button_index) {}

void gift::on_create() {
  World& w = world();
  // A count that is no whole number of gifts (hand-edited or damaged) counts as none.
  double count = dataMap().number(kKeyGiftCount);
  if (!std::isfinite(count) || count < 0) {
    w.log.write("gift: saved gift count is not a count, taken as 0");
    count = 0;
  }
  gift_count = std::floor(count);
  const GiftChoice choice = choose_gift(gift_count, balance(w), w.random);
  gift_value = choice.tier;
  coingift_value = kGiftCoins[size_t(gift_value)];
  gift_addtime = choice.minutes;
  button_sprite = std::string(kOpenRow.sprite);
  w.create<coindisplay>(0, 0);
}

// --- every frame ---

void gift::every_step() {
  star_index += kStarStep;
  sparkle_frame_ += kSparkleStep;
  if (flash == 1) {
    flash_alpha -= kFlashFade;
    if (flash_alpha <= 0) {
      flash_alpha = 0;
      flash = 0;
    }
  }
  step_opening();
}

void gift::step_opening() {
  if (open_box == 1) {
    box_index += kBoxStep;
    if (box_index >= kBoxOpenFrame - kBoxTolerance) {
      box_index = kBoxOpenFrame;
      open_box = 0;
      box_opened = 1;
      button_ = Button(kDoneRow, button_index);
      button_sprite = std::string(kDoneRow.sprite);
      flash = 1;
      flash_alpha = 1;
    }
  }
  if (box_opened == 1 && add_coins == 0) {
    add_coins = 1;
    scatter_flying_coins(world(), int(coingift_value));
  }
}

GiftPhase gift::phase() const {
  if (open_box == 1) return GiftPhase::opening;
  if (box_opened == 0) return GiftPhase::closed;
  return world().exists<catcoin_bigsmall>() ? GiftPhase::coins_flying : GiftPhase::collected;
}

// The big button answers, and shows, only while nothing runs: neither the opening nor coins.
bool gift::button_live() const {
  const GiftPhase p = phase();
  return p == GiftPhase::closed || p == GiftPhase::collected;
}

void gift::layout() {
  World& w = world();
  const View& v = w.view;
  const Sprite& size = w.sprites.get(kOpenRow.sprite);
  const double bw = kArtScale * size.w, bh = kArtScale * size.h;
  const double cx = view_centre_x(v), bottom = v.bottom();
  button_.place(cx - bw / 2, bottom - bh, size);
  button_.set_area({cx - bw / 2 + kButtonSideMargin, bottom - bh + kButtonEdgeMargin,
                    cx + bw / 2 - kButtonSideMargin, bottom - kButtonEdgeMargin});
}

void gift::screen_step() {
  World& w = world();
  const bool live = button_live();
  if (button_.enabled() != live) button_.set_enabled(live);
  if (!button_.follow(w.input, w.touch_x(), w.touch_y())) return;
  if (phase() == GiftPhase::closed) {
    open();
  } else {
    done();
  }
}

// The tap on the closed box. Everything the gift changes is saved here in one commit, before
// a single coin has landed, so closing the app now loses nothing and grants nothing twice,
// and the gift is never used up without its coins.
void gift::open() {
  World& w = world();
  ValueMap& data = dataMap();
  SaveStore::Together one_commit(game().save);
  w.audio.play(kSndGift);
  open_box = 1;

  const DateTime next = datetime_plus_minutes(w.clock.now(), gift_addtime);
  schedule_next_gift_notice();
  data.set(kKeyGiftTime, next);
  data.set(kKeyGiftCount, gift_count + 1);
  game().save.save_dataMap();

  // The shown balance stays: the flying coins bring it up to the saved one.
  grant_flying(w, coingift_value);
}

void gift::schedule_next_gift_notice() {
  World& w = world();
  if (dataMap().number(kKeyAlerts) != 1 || !w.services.notifications) return;
  w.services.notifications->schedule(datetime_plus_minutes(w.clock.now(), gift_addtime),
                                     std::string(kNotificationTitle), std::string(kGiftReadyText),
                                     std::string(kGiftReadyTag));
}

// The done tap: the game-over screen comes back with its gift banner counting down.
void gift::done() {
  World& w = world();
  remove_coin_display(w);
  hand_back(kCollected);
}

// Back before the tap: nothing was saved and the gift stays ready.
void gift::on_back() {
  remove_coin_display(world());
  close();
}

// --- drawing ---

void gift::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cx = view_centre_x(v), cy = view_centre_y(v);
  d.alpha = 1;
  switch (phase()) {
    case GiftPhase::closed:
      d.sprite(w.sprites.get(kSprBox), 0, cx, cy);
      break;
    case GiftPhase::opening:
      d.sprite(w.sprites.get(kSprBoxOpening), std::floor(box_index + kBoxTolerance), cx, cy);
      break;
    case GiftPhase::coins_flying:
    case GiftPhase::collected:
      draw_result_band(d);
      d.sprite(w.sprites.get(kSprAmount), gift_value, cx, cy);
      d.sprite(w.sprites.get(kSprSparkle), sparkle_frame_, cx, cy);
      break;
  }
  if (button_live()) {
    button_.draw(d, w.sprites.get(button_sprite));
  }
}

void gift::draw_result_band(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cy = view_centre_y(v);
  const double top = cy - kBandAbove, bottom = cy + kBandBelow;
  d.alpha = kBandAlpha;
  d.rect(v.left(), top, v.w, bottom - top, kBandBlack);
  d.alpha = 1;
  d.rect(v.left(), top - kStripeHeight, v.w, kStripeHeight, kBandStripe);
  d.rect(v.left(), bottom, v.w, kStripeHeight, kBandStripe);
  const Sprite& stars = w.sprites.get(kSprStars);
  for (int i = 0; i < kStarTiles; ++i) {
    d.sprite_stretched(stars, star_index, v.left() + kStarTileStep * i, top, kArtScale * stars.w,
                       kArtScale * stars.h);
  }
}

// Over everything the screen draws, the back button included.
void gift::screen_draw_over(Draw& d) {
  if (flash == 0) return;
  const View& v = world().view;
  d.alpha = flash_alpha;
  d.rect(v.left(), v.top(), v.w, v.h, kWhite);
  d.alpha = 1;
}

// --- dumps ---

void gift::describe(FieldWriter& out) const {
  out.field("gift_count", gift_count);
  out.field("gift_addtime", gift_addtime);
  out.field("gift_value", gift_value);
  out.field("coingift_value", coingift_value);
  out.field("open_box", open_box);
  out.field("box_opened", box_opened);
  out.field("box_index", box_index);
  out.field("flash", flash);
  out.field("flash_alpha", flash_alpha);
  out.field("add_coins", add_coins);
  out.field("button_index", button_index);
  out.field("backkey_index", back_look);
  out.field("button_sprite", button_sprite);
  out.field("star_index", star_index);
}

}  // namespace mc
