#include "economy/lucky_info.h"

#include <cmath>
#include <variant>

#include "economy/store.h"
#include "text/text.h"
#include "ui/depths.h"

namespace mc {

namespace {

// Over the cat select screen, under the purchase overlay and the curtains. No back
// button and no tint of its own: the cat select screen's stay in view around it.
constexpr int kLuckyInfoDepth = depths::kOverScreen;
constexpr ScreenSpec kSpec{.depth = kLuckyInfoDepth};

constexpr std::string_view kSprPanel = "spr_bck_info";
constexpr std::string_view kSprSparkle = "spr_wincoins_sparkle";
constexpr std::string_view kSprJump = "spr_jumpcat_50";
constexpr ButtonRow kPricedRow{.sprite = "spr_catselectbutton_blank"};
constexpr ButtonRow kPlainRow{.sprite = "spr_catselectbutton_offline"};

constexpr std::string_view kKeyLuckyPrice = "iap_price_2";

// The panel: frame 0, then frames 1 and 2 laid over it.
constexpr std::array<ButtonOverlay, 2> kPanelOverlays = {{{1, 0.6}, {2, 0.3}}};

// The grey box across the panel, under the cat.
constexpr double kGreyBoxWidth = 510, kGreyBoxTop = 70, kGreyBoxBottom = 180;
constexpr Color kGrey{128, 128, 128};
constexpr double kGreyAlpha = 0.7;

constexpr double kAnimationStep = 0.2;  // sparkle and jump, frames per frame
constexpr int kJumpFrames = 11;         // 0..10, then round again
// The sparkle and the jumping cat are centred on the grey box.

struct PanelText {
  std::string_view text;
  double from_top;  // > 0: below the panel's top; < 0: above its bottom
};
constexpr PanelText kTexts[] = {
    {"LUCKY", 30},
    {"EARN COINS FASTER", -240},
    {"BONUS 1000 COINS", -210},
};

constexpr double kButtonAboveBottom = 25;
constexpr double kPriceDrop = 30, kPricePressedDrop = 5;


// Gives an empty string for a missing key and for a value of another type, such as a number, so
// the caller needs no check.
std::string text_of(const Value* v) {
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

}  // namespace

lucky_info::lucky_info(bool store_usable)
    : Screen(kSpec), buy_button_(kPricedRow, buy_index), store_usable_(store_usable) {}

void lucky_info::on_create() {
  World& w = world();
  price = text_of(dataMap().find(kKeyLuckyPrice));  // 0 until the store has answered once
  price_x = text_pricereturnx(price);
  priced = w.services.network && w.services.network->online() ? 1 : 0;
  if (priced == 0) buy_button_ = Button(kPlainRow, buy_index);
  layout();
}

void lucky_info::layout() {
  World& w = world();
  const View& v = w.view;
  const Sprite& panel = w.sprites.get(kSprPanel);
  const Sprite& face = w.sprites.get(buy_button_.row().sprite);
  const double bottom = view_centre_y(v) + kArtScale * panel.h / 2.0;
  const double bw = kArtScale * face.w, bh = kArtScale * face.h;
  buy_button_.place(view_centre_x(v) - bw / 2, bottom - kButtonAboveBottom - bh, face);
}

void lucky_info::every_step() {
  sparkle_index += kAnimationStep;
  jump_index += kAnimationStep;
  if (jump_index >= kJumpFrames) jump_index = 0;
  if (!below(world(), true)) destroy();  // the screen it belongs to is gone (a run started)
}

void lucky_info::screen_step() {
  World& w = world();
  if (!w.input.touch_held()) {
    buy_button_.let_go();
    return;
  }
  buy_button_.track(w.touch_x(), w.touch_y());
  if (buy_button_.held()) buy();
}

void lucky_info::buy() {
  World& w = world();
  StoreService* store = w.services.store;
  if (!below(w, true) || !store || !store->available() || !store_usable_ || below_waiting(w)) return;
  tell_below(w, ScreenNote{&kName, kAskedToBuy, kPurchaseWaitFrames});
  store->buy(std::string(kLuckyProductId));
}

void lucky_info::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cx = view_centre_x(v), cy = view_centre_y(v);
  const Sprite& panel = w.sprites.get(kSprPanel);
  const double pw = kArtScale * panel.w, ph = kArtScale * panel.h;
  const double top = cy - ph / 2, bottom = cy + ph / 2;
  const double alpha = d.alpha;
  d.sprite_stretched(panel, 0, cx - pw / 2, top, pw, ph);
  for (const ButtonOverlay& o : kPanelOverlays) {
    d.alpha = alpha * o.alpha;
    d.sprite_stretched(panel, o.frame, cx - pw / 2, top, pw, ph);
  }
  d.alpha = alpha * kGreyAlpha;
  d.rect(cx - kGreyBoxWidth / 2, top + kGreyBoxTop, kGreyBoxWidth, kGreyBoxBottom - kGreyBoxTop, kGrey);
  d.alpha = alpha;

  const Sprite& sparkle = w.sprites.get(kSprSparkle);
  const Sprite& jump = w.sprites.get(kSprJump);
  const double box_middle = top + (kGreyBoxTop + kGreyBoxBottom) / 2;
  d.sprite(sparkle, std::floor(sparkle_index), cx, box_middle);
  d.sprite(jump, std::floor(jump_index), cx, box_middle);

  const Sprite& font = w.sprites.get(kSprFontPanel);
  for (const PanelText& t : kTexts) {
    const double y = t.from_top > 0 ? top + t.from_top : bottom + t.from_top;
    text_all(d, std::floor(cx - centring_width(TextRoutine::text_all, t.text.size()) / 2), y, t.text, font);
  }

  buy_button_.draw(d, w.sprites.get(buy_button_.row().sprite));
  if (priced == 1) {
    const HitRect& a = buy_button_.area();
    text_price(d, cx - price_x, a.t + kPriceDrop + (buy_button_.held() ? kPricePressedDrop : 0), price,
               w.sprites.get(kSprFontPrice));
  }
}

void lucky_info::describe(FieldWriter& out) const {
  out.field("price", price);
  out.field("price_x", price_x);
  out.field("priced", priced);
  out.field("buy_index", buy_index);
  out.field("sparkle_index", sparkle_index);
  out.field("jump_index", jump_index);
}

}  // namespace mc
