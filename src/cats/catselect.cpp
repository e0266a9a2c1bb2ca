#include "cats/catselect.h"

#include <cmath>

#include "ui/curtains.h"
#include "cats/cat_card.h"
#include "core/cat_lookup.h"
#include "economy/lucky_info.h"
#include "economy/purchase_cat.h"
#include "menus/credits.h"
#include "platform/services.h"
#include "services/share.h"
#include "text/text.h"
#include "ui/depths.h"

namespace mc {

namespace {

// Over the game-over screen (-100), under the curtains (-1000).
constexpr int kCatselectDepth = depths::kScreen;
constexpr double kFrameRate = kGameFrameRate;  // the screen runs at the game's own rate
constexpr ScreenSpec kSpec{.depth = kCatselectDepth, .tint = Tint::blue, .back = &kBackButtonRow};

// The bottom button: one face per BottomFace, in that order. Every face is laid over with
// the choose face's own overlay frames, so the four read as one button.
constexpr std::string_view kSprChooseFace = "spr_catselectbutton_play";
constexpr ButtonRow kFaceRows[] = {
    {.sprite = kSprChooseFace},
    {.sprite = "spr_catselectbutton_lucky"},
    {.sprite = "spr_catselectbutton_blank"},
    {.sprite = "spr_catselectbutton_offline"},
};
static_assert(std::size(kFaceRows) == size_t(BottomFace::offline) + 1, "one row per face");

// The share faces keep frame 2 for "disabled", so their overlays are frames 3 and 4.
constexpr std::array<ButtonOverlay, 2> kShareOverlays = {{{3, 0.3}, {4, 0.2}}};
constexpr ButtonRow kShareIosRow{.sprite = "spr_button_catselect_share", .disabled = 2, .overlays = kShareOverlays};
constexpr ButtonRow kShareOtherRow{.sprite = "spr_button_catselect_share_android", .disabled = 2,
                                   .overlays = kShareOverlays};
constexpr ButtonRow kCreditsRow{.sprite = "spr_button_tinycredits"};

constexpr std::string_view kSprBanner = "spr_banner_red";
constexpr std::string_view kSndBlip = "snd_blip";

// The carousel anchor: the centred icon's top-left at rest; the portrait hangs from it.
constexpr double kIconLift = 52.5;
constexpr double kPortraitLeft = 62.5, kPortraitLift = 100;
// The displayed name: centred by counting 40 pixels a character, 215 above the centre.
constexpr double kNameLift = 215;

// The bottom button stands 10 above the view's bottom; its area leaves 10 at the sides and
// the bottom and 30 at the top of the drawn face.
constexpr double kBottomGap = 10;
constexpr double kBottomAreaInset = 10, kBottomAreaTopInset = 30;
constexpr double kPriceAboveBottom = 90;
constexpr double kPricePressedDrop = 5;

// The top-right corner: the share button 15 in from the edges, its area ending 10 above its
// picture's bottom; the partner credits button left of it, as large as the share button.
constexpr double kCornerMargin = 15;
constexpr double kShareAreaBottomCut = 10;
constexpr double kCreditsLeftFromRight = 190, kCreditsAreaRightFromRight = 105;
constexpr double kCreditsAreaBottom = 85;

// The banner: the ribbon at 90 % with its shine at 60 %, the word and the count on it.
constexpr double kBannerTop = 120, kBannerTextLeft = 25, kBannerTextTop = 130, kBannerCountTop = 170;
constexpr double kBannerAlpha = 0.9, kBannerShineAlpha = 0.6;

constexpr std::string_view kStoreUnavailable = "Store is not available";

struct TintOf {
  CatTint cat;
  Tint screen;
};
constexpr TintOf kTints[] = {{CatTint::blue, Tint::blue}, {CatTint::gold, Tint::gold}, {CatTint::pink, Tint::pink}};


std::string_view tint_name(CatTint t) {
  return t == CatTint::blue ? "blue" : t == CatTint::gold ? "gold" : "pink";
}

}  // namespace

// The game-over screen is off under this one; the fresh screen stands over it in turn.
void catselect_mastercontrol::replace_with_fresh() { replace_with<catselect_mastercontrol>(); }

void catselect_mastercontrol::close_lucky_panel() {
  World& w = world();
  if (lucky_info* panel = w.find_first<lucky_info>()) panel->destroy();
  release_hold();
  back_look = 0;
}

void catselect_mastercontrol::on_note(const ScreenNote& n) {
  if (n.from == &lucky_info::kName && n.what == lucky_info::kAskedToBuy) purchase_wait = int(n.value);
  if (n.from == &purchase_cat::kName && n.what == purchase_cat::kBack) replace_with_fresh();
  if (n.from == &purchase_cat::kName && n.what == purchase_cat::kPlay) destroy();  // the run that follows is a new one
}

void catselect_mastercontrol::on_back() {
  if (world().exists<lucky_info>()) {
    close_lucky_panel();
    return;
  }
  close();
}

catselect_mastercontrol::catselect_mastercontrol()
    : Screen(kSpec),
      faces_{Button(kFaceRows[0], button_index), Button(kFaceRows[1], button_index),
             Button(kFaceRows[2], button_index), Button(kFaceRows[3], button_index)},
      share_button_(kShareOtherRow, share_index),
      credits_button_(kCreditsRow, credit_index) {}

void catselect_mastercontrol::on_create() {
  World& w = world();
  if (w.services.on_ios) share_button_ = Button(kShareIosRow, share_index);
  open_store();

  w.set_frame_rate(kFrameRate);
  owned = read_owned_flags(game().save.purchaseMap);
  wx = std::floor(view_centre_x(w.view) - kIconSize / 2);
  hy = std::floor(view_centre_y(w.view) - kIconLift);
  const double saved = chosen_cat_sprite(dataMap());
  carousel.multiply = character_select_returnmultiply(saved);
  centred = open_centred(owned, carousel.multiply, saved);
  count_main = group_count_text(owned, CatGroup::main);
  count_furlow = group_count_text(owned, CatGroup::furlow);
  credit_visible = carousel.multiply < cat_row(kLuckyProduct).offset ? 1 : 0;
  layout();
}

void catselect_mastercontrol::open_store() {
  World& w = world();
  StoreService* store = w.services.store;
  const bool online = w.services.network && w.services.network->online();
  iap_is_active = store && store->available() && online ? 1 : 0;
  if (iap_is_active == 0) return;  // nothing is asked and nothing saved; the prices stay empty
  const PriceTexts texts = fetch_and_cache_prices(*store, dataMap(), &w.log, [this] { game().save.save_dataMap(); });
  prices = shown_prices(texts, w.services.on_ios);
}

// Placed afresh each frame: the view may move under the screen.
void catselect_mastercontrol::layout() {
  World& w = world();
  const View& v = w.view;
  const Sprite& face = w.sprites.get(kSprChooseFace);
  const double fw = kArtScale * face.w, fh = kArtScale * face.h;
  const double bx = view_centre_x(v) - fw / 2, by = v.bottom() - (fh + kBottomGap);
  for (Button& b : faces_) {
    b.place(bx, by, face);
    b.set_area({bx + kBottomAreaInset, by + kBottomAreaTopInset, bx + fw - kBottomAreaInset,
                v.bottom() - kBottomGap - kBottomAreaInset});
  }
  const Sprite& share_face = w.sprites.get(kShareIosRow.sprite);  // both faces are this size
  const double sw = kArtScale * share_face.w, sh = kArtScale * share_face.h;
  const double sx = v.right() - sw - kCornerMargin, sy = v.top() + kCornerMargin;
  share_button_.place(sx, sy, share_face);
  share_button_.set_area({sx, sy, sx + sw, sy + sh - kShareAreaBottomCut});
  const double kx = v.right() - kCreditsLeftFromRight;
  credits_button_.place(kx, sy, share_face);
  credits_button_.set_area({kx, sy, v.right() - kCreditsAreaRightFromRight, v.top() + kCreditsAreaBottom});
}

void catselect_mastercontrol::on_async(const AsyncEvent& e) {
  // Every answer of the store ends the wait for a purchase; what it means (a cat bought, a
  // purchase cancelled) is the store handler's business.
  if (e.source == kStoreEventSource) purchase_wait = 0;
}

Button& catselect_mastercontrol::bottom_button() { return faces_[size_t(face)]; }

// Runs also while a purchase is pending: the carousel still moves and the share button still
// shares; the bottom button and the partner credits only act when no purchase is pending.
void catselect_mastercontrol::every_step() {
  carousel_tick(carousel);
  banner_tick(centred);
  if (purchase_wait > 0) --purchase_wait;
  // The lucky-cat panel and the partner credits hold this screen while they stand; the
  // purchase overlay switches it off altogether.
  if (!held()) {
    if (centre_step(centred, owned, game().cat_names, carousel.multiply)) world().audio.play(kSndBlip);
    set_faces();
    step_partner_credits();
  }
  if (!held() && !step_carousel_and_bottom_button()) return;
  if (partner_credits_open()) return;  // the share button and the banner wait for them
  step_share();
  banner_slide(centred);
}

bool catselect_mastercontrol::partner_credits_open() const { return world().exists<furlow_credit>(); }

void catselect_mastercontrol::set_faces() {
  const bool displayed_owned = centred.displayed != 0 && centred.iap_active == 0;
  face = bottom_face(displayed_owned, carousel.multiply, iap_is_active == 1);
  share = displayed_owned ? 1 : 0;
  // Only on a change: enabling resets the look, which the touch may be holding.
  if (share_button_.enabled() != (share == 1)) share_button_.set_enabled(share == 1);
}

void catselect_mastercontrol::step_partner_credits() {
  World& w = world();
  credit_visible = carousel.multiply < cat_row(kFirstFurlowCatProduct).offset + kSlotHalfBand ? 1 : 0;
  if (credit_visible == 0) return;
  if (!credits_button_.follow(w.input, w.touch_x(), w.touch_y()) || waiting()) return;
  open_holding<furlow_credit>(*this);
  carousel_drop_drag(carousel);
}

bool catselect_mastercontrol::step_carousel_and_bottom_button() {
  World& w = world();
  carousel_fling_step(carousel);
  carousel_drag_step(carousel);
  carousel_clamp(carousel);
  Button& bottom = bottom_button();
  if (w.input.touch_held()) {
    carousel_hold(carousel, w.touch_x());
    bottom.track(w.touch_x(), w.touch_y());
    y_price = bottom.held() ? kPricePressedDrop : 0;
  }
  if (!w.input.touch_released()) return true;
  carousel_release(carousel);
  const bool acts = bottom.releases_at(w.touch_x(), w.touch_y());
  bottom.let_go();
  if (!acts) return true;
  y_price = 0;
  if (waiting()) return true;
  return press_bottom_button();
}

bool catselect_mastercontrol::press_bottom_button() {
  World& w = world();
  if (centred.displayed == 0) return true;  // no cat shown yet: nothing to choose or buy
  if (centred.iap_active == 0) {
    choose_displayed_cat();
    return false;
  }
  if (lucky_centred(carousel.multiply)) {
    // Also with the store unusable: the panel itself tells the player what the cat is.
    open_holding<lucky_info>(*this, iap_is_active == 1);
    return true;
  }
  StoreService* store = w.services.store;
  if (store && store->available()) {
    if (iap_is_active == 1) {  // usable now but not at opening: the offline face, no buy
      store->buy(centred.iap_product);
      purchase_wait = kPurchaseWaitFrames;
    }
    return true;
  }
  if (w.services.message_box) w.services.message_box->show(std::string(kStoreUnavailable));
  return true;
}

void catselect_mastercontrol::choose_displayed_cat() {
  // On a band edge no cat's band holds multiply; the cat shown (name and face) is the one
  // the player meant, so its sprite number is stored.
  int sprite = character_select_slot(carousel.multiply);
  if (sprite == 0) sprite = cat_row(centred.displayed).sprite;
  dataMap().set(kKeyCharacterSelect, double(sprite));
  game().save.save_dataMap();
  world().create<goto_room>(0, 0);
  destroy();  // the game-over screen stays off: the run that follows is a new one
}

void catselect_mastercontrol::step_share() {
  World& w = world();
  if (share == 1 && share_button_.follow(w.input, w.touch_x(), w.touch_y())) share_card();
}

void catselect_mastercontrol::share_card() {
  World& w = world();
  const std::filesystem::path file = picture_path(game(), kCardPictureFile);
  const CatCard card{purchasecat_sprite(centred.iap_product), centred.cat_name, centred.yscale};
  if (!compose_cat_card(w, file, card)) return;
  share_picture(w, file, share_anchor(x, y, kShareAnchorWidth, kShareAnchorHeight));
}

Tint catselect_mastercontrol::tint() const {
  for (const TintOf& t : kTints)
    if (t.cat == centred.colour) return t.screen;
  return kSpec.tint;
}

void catselect_mastercontrol::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  for (const CatRow& row : kCats) {
    d.sprite_stretched(w.sprites.get(caticon_sprite_name(row.product)), centred.icon[size_t(row.product - 1)],
                       icon_left(wx, row.product, carousel.multiply), hy, kIconSize, kIconSize);
  }
  d.sprite_stretched(w.sprites.get(portrait_sprite_name(centred.large_sprite)), centred.large_index,
                     wx - kPortraitLeft, hy - kPortraitLift, kPortraitSize, kPortraitSize);

  // The face, then the choose face's overlay frames on the same rectangle.
  bottom_button().draw(d, w.sprites.get(kFaceRows[size_t(face)].sprite), w.sprites.get(kSprChooseFace));

  const double name_x =
      std::floor(view_centre_x(v) - centring_width(TextRoutine::text_bubble, centred.cat_name.size()) / 2);
  text_bubble(d, name_x, view_centre_y(v) - kNameLift - centred.yscale, centred.cat_name, w.sprites.get(kSprFontBubble));

  share_button_.draw(d, w.sprites.get(share_button_.row().sprite));
  if (iap_is_active == 1 && face == BottomFace::price) {
    const ShownPrice& p = price_at(prices, carousel.multiply);
    text_price(d, view_centre_x(v) - p.offset, v.bottom() - kPriceAboveBottom + y_price, p.text,
               w.sprites.get(kSprFontPrice));
  }
}

void catselect_mastercontrol::screen_draw_over(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const Sprite& ribbon = w.sprites.get(kSprBanner);
  const double bl = v.left() + centred.banner_x, bt = view_centre_y(v) + kBannerTop;
  const double alpha = d.alpha;
  d.alpha = alpha * kBannerAlpha;
  d.sprite_stretched(ribbon, 0, bl, bt, kArtScale * ribbon.w, kArtScale * ribbon.h);
  d.alpha = alpha * kBannerShineAlpha;
  d.sprite_stretched(ribbon, 1, bl, bt, kArtScale * ribbon.w, kArtScale * ribbon.h);
  d.alpha = alpha;
  const bool original = centred.banner_text == CatBanner::original;
  text_all(d, bl + kBannerTextLeft, view_centre_y(v) + kBannerTextTop, banner_text_of(centred.banner_text),
           w.sprites.get(kSprFontBanner));
  text_all(d, bl + kBannerTextLeft, view_centre_y(v) + kBannerCountTop, original ? count_main : count_furlow,
           w.sprites.get(kSprFontPanel));
  if (credit_visible == 1) credits_button_.draw(d, w.sprites.get(kCreditsRow.sprite));
}

void catselect_mastercontrol::describe(FieldWriter& out) const {
  out.field("multiply", carousel.multiply);
  out.field("touch_1", carousel.touch_1);
  out.field("touch_2", carousel.touch_2);
  out.field("multiply_set", carousel.multiply_set);
  out.field("touch_1_ask", carousel.touch_1_ask);
  out.field("touch_slide", carousel.touch_slide);
  out.field("multiply_slide", carousel.multiply_slide);
  out.field("multiply_slide_value", carousel.multiply_slide_value);
  out.field("multiply_pos_neg", carousel.multiply_pos_neg);
  out.field("cat_name", centred.cat_name);
  out.field("iap_product", centred.iap_product);
  out.field("iap_active", centred.iap_active);
  out.field("large_sprite", centred.large_sprite);
  out.field("large_index", centred.large_index);
  out.field("yscale", centred.yscale);
  out.field("colour", tint_name(centred.colour));
  out.field("banner", centred.banner);
  out.field("banner_x", centred.banner_x);
  out.field("banner_text", banner_text_of(centred.banner_text));
  out.field("banner_hold", centred.banner_hold);
  out.field("wx", wx);
  out.field("hy", hy);
  out.field("iap_is_active", iap_is_active);
  out.field("face", kFaceRows[size_t(face)].sprite);
  out.field("button_index", button_index);
  out.field("y_price", y_price);
  out.field("share", share);
  out.field("share_index", share_index);
  out.field("backkey_index", back_look);
  out.field("credit_visible", credit_visible);
  out.field("credit_index", credit_index);
  out.field("purchase_wait", purchase_wait);
  out.field("purchased_cat_return", purchased_cat_return);
  out.field("terminate", held() ? 1 : 0);
}

}  // namespace mc
