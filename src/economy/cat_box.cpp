#include "economy/cat_box.h"

#include <cmath>

#include "ui/curtains.h"
#include "cats/cat_card.h"
#include "core/cat_lookup.h"
#include "core/catalogue.h"
#include "economy/cat_box_draw.h"
#include "economy/cat_box_reveal.h"
#include "economy/coins.h"
#include "platform/draw.h"
#include "results/achievements.h"
#include "run/mastercontrol.h"  // draw_coin_counter
#include "save/save_defaults.h"
#include "services/share.h"
#include "text/text.h"

namespace mc {

namespace {

constexpr ScreenSpec kSpec{.depth = kCatBoxDepth, .tint = Tint::blue, .back = &kBackButtonRow};

constexpr int kBlinkEvery = 20;
constexpr double kStarFrameStep = 0.5;
constexpr std::string_view kSndGift = "snd_gift";

constexpr std::string_view kUnlocked = "unlocked";
constexpr std::string_view kTryAgain = "try again";

// --- buttons ---
constexpr ButtonRow kBuyRow{.sprite = "spr_100coins"};
constexpr ButtonRow kPlayRow{.sprite = "spr_catselectbutton_play"};
// The again button keeps 1 and 3 for its lit faces (its look plus the blink) and 4 for
// "disabled", so its overlays are frames 5 and 6.
constexpr ButtonRow kAgainRow{.sprite = "spr_100coins_smaller", .held = 2, .disabled = 4,
                              .overlays = {{{5, 0.3}, {6, 0.2}}}};
constexpr ButtonRow kShareIosRow{.sprite = "spr_button_smallshare"};
constexpr ButtonRow kShareOtherRow{.sprite = "spr_button_smallshare_android"};

// The bottom row stands this far above the view's bottom; every area there runs from 5
// below a button's top down to the drawn bottom.
constexpr double kBottomGap = 10;
constexpr double kAreaTopInset = 5;
// Play's and again's areas leave this much of the picture at each side; again stands one
// Play width right of the centre, pulled in so that its area ends 20 short of that.
constexpr double kSideInset = 10;
// The share button stands at the left edge; its area starts 10 in and ends 20 short of
// its width from the edge.
constexpr double kShareLeft = 5;
constexpr double kShareAreaLeft = 10, kShareAreaRightCut = 20;

// --- the coin counter: its left edge moves left by one digit's advance per digit ---

// --- the result band, from the view's centre ---
constexpr double kBandTop = -70, kBandBottom = 50;
constexpr double kBandAlpha = 0.6;
constexpr double kStripeHeight = 10;
constexpr Color kBlack{0, 0, 0};
constexpr Color kStripeOrange{255, 160, 64};
constexpr std::string_view kSprStars = "spr_star_bck";
constexpr int kStarTiles = 6;
constexpr double kStarTileSpacing = 100;
// Captions: the name above the band, the result below it, centred by counting 40 pixels a
// character plus 5.
constexpr double kNameLift = 180;
constexpr double kCaptionDrop = 70;

double drawn_w(const Sprite& s) { return kArtScale * s.w; }
double drawn_h(const Sprite& s) { return kArtScale * s.h; }

double centred_caption_x(const View& v, std::string_view text) {
  return std::floor(view_centre_x(v) - centring_width(TextRoutine::text_bubble, text.size()) / 2);
}

std::string_view phase_name(CatBoxPhase p) {
  switch (p) {
    case CatBoxPhase::waiting: return "waiting";
    case CatBoxPhase::opening: return "opening";
    case CatBoxPhase::reveal: return "reveal";
    case CatBoxPhase::result: return "result";
    case CatBoxPhase::closing: return "closing";
  }
  return "";
}

}  // namespace

unlockcat::unlockcat()
    : Screen(kSpec),
      buy_(kBuyRow, coin100_index),
      play_(kPlayRow, play_index),
      again_(kAgainRow, coin100small_index),
      share_(kShareOtherRow, sharesmall_index) {}

void unlockcat::on_create() {
  World& w = world();
  total_cats = owned_cat_count(game().save.purchaseMap);
  const ButtonRow& share_row = w.services.on_ios ? kShareIosRow : kShareOtherRow;
  share_ = Button(share_row, sharesmall_index);
  share_button_spr = std::string(share_row.sprite);
  // One box now must leave the price of another for the again button to start enabled.
  again_.set_enabled(coin_balance() >= 2 * kCatBoxPrice);
  set_timer(kBlinkTimer, kBlinkEvery);
  w.create<unlockcat_box>(0, 0);
  layout();
}

CatBoxPhase unlockcat::phase() const {
  if (closing_) return CatBoxPhase::closing;
  if (cat_centre == 1) return CatBoxPhase::result;
  if (flash == 0) return CatBoxPhase::waiting;
  return world().exists<unlockcat_figure>() ? CatBoxPhase::reveal : CatBoxPhase::opening;
}

double unlockcat::coin_balance() const { return balance(world()); }

void unlockcat::on_timer(int n) {
  switch (n) {
    case kBlinkTimer:
      banner_light = again_.enabled() ? 1 - banner_light : 0;
      set_timer(kBlinkTimer, kBlinkEvery);
      break;
    case kHandBackTimer:
      hand_back();
      break;
    default:
      break;
  }
}

// Placed afresh each frame: the view may move under the screen.
void unlockcat::layout() {
  World& w = world();
  const View& v = w.view;
  const double cx = view_centre_x(v);
  const double bottom = v.bottom() - kBottomGap;
  auto top_of = [&](const Sprite& s) { return bottom - drawn_h(s); };

  const Sprite& buy = w.sprites.get(kBuyRow.sprite);
  const double buy_l = cx - drawn_w(buy) / 2;
  buy_.place(buy_l, top_of(buy), buy);
  buy_.set_area({buy_l, top_of(buy) + kAreaTopInset, buy_l + drawn_w(buy), bottom});

  const Sprite& play = w.sprites.get(kPlayRow.sprite);
  const double play_l = cx - drawn_w(play) / 2;
  play_.place(play_l, top_of(play), play);
  play_.set_area({play_l + kSideInset, top_of(play) + kAreaTopInset, play_l + drawn_w(play) - kSideInset, bottom});

  const Sprite& again = w.sprites.get(kAgainRow.sprite);
  const double again_l = cx + drawn_w(play) - drawn_w(again) / 2 - kSideInset;
  again_.place(again_l, top_of(again), again);
  again_.set_area(
      {again_l + kSideInset, top_of(again) + kAreaTopInset, again_l + drawn_w(again) - kSideInset, bottom});

  const Sprite& share = w.sprites.get(share_.row().sprite);
  share_.place(v.left() + kShareLeft, top_of(share), share);
  share_.set_area({v.left() + kShareAreaLeft, top_of(again) + kAreaTopInset,
                   v.left() + drawn_w(share) - kShareAreaRightCut, bottom});
}

void unlockcat::every_step() {
  star_index += kStarFrameStep;
}

void unlockcat::screen_step() {
  World& w = world();
  const Input& in = w.input;
  const double tx = w.touch_x(), ty = w.touch_y();
  switch (phase()) {
    case CatBoxPhase::waiting:
      if (buy_.follow(in, tx, ty)) open_first();
      break;
    case CatBoxPhase::result:
      // One release acts on at most one button; each still lets go of its held look.
      if (play_.follow(in, tx, ty)) {
        play_with_cat();
        return;
      }
      if (again_.follow(in, tx, ty)) {
        open_again();
        return;
      }
      if (share_.follow(in, tx, ty)) share_card();
      break;
    case CatBoxPhase::opening:
    case CatBoxPhase::reveal:
    case CatBoxPhase::closing:
      break;
  }
}

// Charges a box: true when the balance held its price. Saved with the box's cat, as one
// commit (the caller's SaveStore::Together).
bool unlockcat::pay() {
  if (!charge(world(), kCatBoxPrice)) return false;
  world().audio.play(kSndGift);
  return true;
}

// The big buy button: the coins and the cat they bring reach the disk together.
void unlockcat::open_first() {
  SaveStore::Together one_commit(game().save);
  if (pay()) open_box();
}

// A paid box: the draw, the reveal's name and caption, and the opening starts.
void unlockcat::open_box() {
  World& w = world();
  const BoxPrize prize = draw_box_cat(w.random, game().save, total_cats);
  selected_cat = prize.product;
  selected_catsprite = getcat_returnsprite(prize.product);
  const BoxRevealName name = getcat_returnname(game().cat_names, prize.product);
  unlock_name = name.name;
  if (name.yscale) yscale = *name.yscale;
  unlockedortryagain = std::string(prize.unlocked ? kUnlocked : kTryAgain);
  again_.set_enabled(dataMap().number(kKeyCatCoins) >= kCatBoxPrice);
  if (!again_.enabled()) banner_light = 0;
  flash = 1;
  clicked = 1;
  total_cats = checkachievement_allcats(w.services, game().settings.android_game_services, game().save.purchaseMap);
}

// Another box straight from the result: the last reveal goes and the new box opens at once,
// without the idle shake.
void unlockcat::open_again() {
  SaveStore::Together one_commit(game().save);
  if (!pay()) return;
  clear_reveal();
  open_box();
}

void unlockcat::clear_reveal() {
  remove_reveal();
  flash = 0;
  cat_centre = 0;
  star_index = 0;
  yscale = 0;
  coin100_index = play_index = sharesmall_index = coin100small_index = back_look = 0;
  world().create<unlockcat_box>(0, 0);
}

void unlockcat::remove_reveal() {
  World& w = world();
  w.for_each<unlockcat_figure>([](unlockcat_figure& f) { f.destroy(); });
  w.for_each<unlockcat_box>([](unlockcat_box& b) { b.destroy(); });
}

// The shown cat is chosen, won or not, and a run starts with it; the game-over screen stays
// off, since the run that follows is a new one.
void unlockcat::play_with_cat() {
  dataMap().set(kKeyCharacterSelect, double(selected_catsprite));
  game().save.save_dataMap();
  world().create<goto_room>(0, 0);
  remove_reveal();
  destroy();
}

void unlockcat::share_card() {
  World& w = world();
  const std::filesystem::path file = picture_path(game(), kCardPictureFile);
  const CatCard card{selected_catsprite, unlock_name, yscale};
  if (!compose_cat_card(w, file, card)) return;
  share_picture(w, file, share_anchor(x, y, kShareAnchorWidth, kShareAnchorHeight));
}

void unlockcat::on_back() {
  switch (phase()) {
    case CatBoxPhase::waiting:
      remove_reveal();
      close();
      break;
    case CatBoxPhase::result:
      remove_reveal();
      if (dataMap().number(kKeyCatCoins) < kCatBoxPrice) {
        // The game-over screen takes its banner away one frame on; until then this screen
        // shows nothing and answers nothing.
        closing_ = true;
        set_timer(kHandBackTimer, 1);
      } else {
        hand_back();
      }
      break;
    case CatBoxPhase::opening:  // the box and the cat finish first
    case CatBoxPhase::reveal:
    case CatBoxPhase::closing:
      break;
  }
}

// Tells the game-over screen what the visit left, wakes it and goes.
void unlockcat::hand_back() { Screen::hand_back(kLeftAfterBox, dataMap().number(kKeyCatCoins)); }

// --- drawing ---

void unlockcat::screen_draw(Draw& d) {
  World& w = world();
  d.alpha = 1;
  draw_coin_counter(d, w, coin_balance());
  if (clicked == 0) buy_.draw(d, w.sprites.get(kBuyRow.sprite));
  if (cat_centre == 1) draw_result(d);
}

void unlockcat::draw_result(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cy = view_centre_y(v);
  const double band_top = cy + kBandTop, band_h = kBandBottom - kBandTop;
  d.alpha = kBandAlpha;
  d.rect(v.left(), band_top, v.w, band_h, kBlack);
  d.alpha = 1;
  d.rect(v.left(), band_top, v.w, kStripeHeight, kStripeOrange);
  d.rect(v.left(), band_top + band_h - kStripeHeight, v.w, kStripeHeight, kStripeOrange);
  const Sprite& stars = w.sprites.get(kSprStars);
  const double first = view_centre_x(v) - kStarTileSpacing * kStarTiles / 2;
  for (int k = 0; k < kStarTiles; ++k) {
    d.sprite_stretched(stars, std::floor(star_index), first + kStarTileSpacing * k, band_top, drawn_w(stars),
                       drawn_h(stars));
  }

  const Sprite& bubble = w.sprites.get(kSprFontBubble);
  text_bubble(d, centred_caption_x(v, unlock_name), cy - kNameLift - yscale, unlock_name, bubble);
  text_bubble(d, centred_caption_x(v, unlockedortryagain), cy + kCaptionDrop, unlockedortryagain, bubble);

  share_.draw(d, w.sprites.get(share_.row().sprite));
  play_.draw(d, w.sprites.get(kPlayRow.sprite));
  again_.draw(d, w.sprites.get(kAgainRow.sprite), banner_light);
}

void unlockcat::describe(FieldWriter& out) const {
  out.field("phase", phase_name(phase()));
  out.field("total_cats", total_cats);
  out.field("selected_cat", selected_cat);
  out.field("selected_catsprite", selected_catsprite);
  out.field("unlock_name", unlock_name);
  out.field("unlockedortryagain", unlockedortryagain);
  out.field("yscale", yscale);
  out.field("clicked", clicked);
  out.field("flash", flash);
  out.field("cat_centre", cat_centre);
  out.field("coin100_index", coin100_index);
  out.field("coin100small_index", coin100small_index);
  out.field("play_index", play_index);
  out.field("sharesmall_index", sharesmall_index);
  out.field("backkey_index", back_look);
  out.field("banner_light", banner_light);
  out.field("star_index", star_index);
  out.field("share_button_spr", share_button_spr);
}

}  // namespace mc
