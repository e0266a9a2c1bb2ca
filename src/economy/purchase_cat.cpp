#include "economy/purchase_cat.h"

#include <algorithm>
#include <cmath>

#include "ui/curtains.h"
#include "cats/cat_card.h"
#include "core/cat_lookup.h"
#include "results/achievements.h"
#include "services/share.h"
#include "text/text.h"
#include "ui/depths.h"

namespace mc {

namespace {

// Over the cat select screen and its lucky-cat panel, under the curtains.
constexpr int kPurchaseCatDepth = depths::kPurchase;
constexpr ScreenSpec kSpec{.depth = kPurchaseCatDepth, .tint = Tint::blue, .back = &kBackButtonWideRow};

constexpr std::string_view kSprLogo = "spr_goto_logo";
constexpr std::string_view kSprStars = "spr_star_bck";
constexpr std::string_view kSndGift = "snd_gift";
constexpr ButtonRow kPlayRow{.sprite = "spr_catselectbutton_play"};
constexpr ButtonRow kShareIosRow{.sprite = "spr_button_smallshare"};
constexpr ButtonRow kShareOtherRow{.sprite = "spr_button_smallshare_android"};

// The slide, the pause, the rise and the reveal.
constexpr double kSlideFrom = 800, kSlideStep = 25;
constexpr int kPauseTimer = 0, kPauseFrames = 30;
constexpr double kRiseTo = 75, kRiseStep = 2;
constexpr double kFlashStep = 0.025;
constexpr double kStarStep = 0.5;
constexpr double kLogoLift = 41;  // where every curtain shows the logo

// The cat on the band: frame 8, 30 above the view's centre (the lucky cat 10 lower).
constexpr int kCatFrame = 8;
constexpr double kCatLift = 30;
constexpr double kLuckyCatDrop = 10;
constexpr double kNameLift = 180, kCaptionDrop = 70;
constexpr std::string_view kCaption = "unlocked";

// The result band: black at 60 % from 70 above to 50 below the centre, an orange stripe on
// each edge, the star strip across it in six tiles.
constexpr double kBandAbove = 70, kBandBelow = 50;
constexpr double kBandAlpha = 0.6;
constexpr double kStripe = 10;
constexpr Color kBlack{0, 0, 0};
constexpr Color kOrange{255, 160, 64};
constexpr int kStarTiles = 6;
constexpr double kStarTileStep = 100;

// The bottom row: the share button's right edge and the Play button's left edge meet 5 left
// of the centre, both 10 above the view's bottom; each area leaves 20 on its outer side and
// 5 at the top.
constexpr double kRowSplit = 5, kRowGap = 10, kOuterInset = 20, kTopInset = 5;


}  // namespace

purchase_cat::purchase_cat(std::string bought)
    : Screen(kSpec),
      product(std::move(bought)),
      play_button_(kPlayRow, play_index),
      share_button_(kShareOtherRow, share_index) {}

void purchase_cat::on_create() {
  World& w = world();
  if (w.services.on_ios) share_button_ = Button(kShareIosRow, share_index);
  share_button_spr = std::string(share_button_.row().sprite);
  x_displace = kSlideFrom;
  sprite = purchasecat_sprite(product);
  if (sprite == 0) {
    // Only a granted product opens the overlay; anything else would show no cat at all.
    w.log.write("purchase_cat: no bought cat to present ('" + product + "')");
    close();
    return;
  }
  cat_name = purchasecat_returnname(game().cat_names, product);
  yscale = getcat_returnname(game().cat_names, product).yscale.value_or(0);
  lucky_y = sprite == kLuckyCatSprite ? kLuckyCatDrop : 0;
  // The bought cat is the chosen one at once, whichever way the overlay is left.
  dataMap().set(kKeyCharacterSelect, double(sprite));
  game().save.save_dataMap();
  // The lucky cat can only be bought, so a purchase often completes the first group.
  checkachievement_allcats(w.services, game().settings.android_game_services, game().save.purchaseMap);
}

void purchase_cat::on_timer(int n) {
  if (n == kPauseTimer) rise_true = 1;
}

void purchase_cat::every_step() {
  star_index += kStarStep;
  if (x_displace > 0) x_displace = std::max(0.0, x_displace - kSlideStep);
  // `rise_trigger` makes the arrival fire once; without it the sound and the timer would restart
  // on every later step, as x_displace stays 0. From 800 in steps of 25, arrival is on step 32.
  if (x_displace == 0 && rise_trigger == 0) {
    rise_trigger = 1;
    world().audio.play(kSndGift);
    set_timer(kPauseTimer, kPauseFrames);
  }
  // The clamp matters because 75 is not a multiple of 2: 37 steps give 74 and the 38th stops at
  // exactly 75, which the reveal test below waits for.
  if (rise_true == 1 && y_displace < kRiseTo) y_displace = std::min(kRiseTo, y_displace + kRiseStep);
  // The fade stands before the reveal test, so the step that starts the flash leaves it at full
  // white; it then fades over about 40 steps.
  if (flash == 1 && flash_alpha > 0) flash_alpha = std::max(0.0, flash_alpha - kFlashStep);
  if (y_displace >= kRiseTo && flash == 0) {
    flash = 1;
    flash_alpha = 1;
  }
}

void purchase_cat::layout() {
  World& w = world();
  const View& v = w.view;
  const Sprite& play = w.sprites.get(kPlayRow.sprite);
  const Sprite& share = w.sprites.get(share_button_.row().sprite);
  const double cx = view_centre_x(v), b = v.bottom();
  const double pw = kArtScale * play.w, ph = kArtScale * play.h, sw = kArtScale * share.w;
  const double top = b - ph - kRowGap;
  play_button_.place(cx - kRowSplit, top, play);
  play_button_.set_area({cx - kRowSplit, top + kTopInset, cx - kRowSplit + pw - kOuterInset, b - kRowGap});
  share_button_.place(cx - kRowSplit - sw, top, share);
  share_button_.set_area({cx - kRowSplit - sw + kOuterInset, top + kTopInset, cx - kRowSplit, b - kRowGap});
}

void purchase_cat::screen_step() {
  if (flash == 0) return;  // nothing answers before the reveal
  World& w = world();
  const double tx = w.touch_x(), ty = w.touch_y();
  if (play_button_.follow(w.input, tx, ty)) {
    play();
    return;
  }
  if (share_button_.follow(w.input, tx, ty)) share();
}

void purchase_cat::play() {
  World& w = world();
  dataMap().set(kKeyCharacterSelect, double(sprite));
  game().save.save_dataMap();
  w.create<goto_room>(0, 0);
  hand_back(kPlay);
}

void purchase_cat::share() {
  World& w = world();
  const std::filesystem::path file = picture_path(game(), kCardPictureFile);
  // The card must be written to the file before it can be shared; if composing fails, nothing is
  // shared and the overlay stays as it was.
  if (!compose_cat_card(w, file, CatCard{sprite, cat_name, yscale})) return;
  share_picture(w, file, share_anchor(x, y, kShareAnchorWidth, kShareAnchorHeight));
}

void purchase_cat::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cx = view_centre_x(v), cy = view_centre_y(v);
  if (flash == 0) {
    d.sprite(w.sprites.get(kSprLogo), 0, cx - x_displace, cy - kLogoLift - y_displace);
    return;
  }
  const double alpha = d.alpha;
  const double band_top = cy - kBandAbove, band_h = kBandAbove + kBandBelow;
  d.alpha = alpha * kBandAlpha;
  d.rect(v.left(), band_top, v.w, band_h, kBlack);
  d.alpha = alpha;
  d.rect(v.left(), band_top, v.w, kStripe, kOrange);
  d.rect(v.left(), band_top + band_h - kStripe, v.w, kStripe, kOrange);
  const Sprite& stars = w.sprites.get(kSprStars);
  for (int i = 0; i < kStarTiles; ++i) {
    d.sprite_stretched(stars, std::floor(star_index), v.left() + i * kStarTileStep, band_top,
                       kArtScale * stars.w, band_h);
  }

  const Sprite& cat = w.sprites.get(cat_sprite_name(sprite));
  const double cw = kArtScale * cat.w, ch = kArtScale * cat.h;
  d.sprite_stretched(cat, kCatFrame, cx - cw / 2, cy - kCatLift + lucky_y - ch / 2, cw, ch);

  const Sprite& bubble = w.sprites.get(kSprFontBubble);
  auto centred = [&](std::string_view t) {
    return std::floor(cx - centring_width(TextRoutine::text_bubble, t.size()) / 2);
  };
  text_bubble(d, centred(cat_name), cy - kNameLift - yscale, cat_name, bubble);
  text_bubble(d, centred(kCaption), cy + kCaptionDrop, kCaption, bubble);

  share_button_.draw(d, w.sprites.get(share_button_.row().sprite));
  play_button_.draw(d, w.sprites.get(kPlayRow.sprite));
}

void purchase_cat::screen_draw_over(Draw& d) {
  if (flash == 0 || flash_alpha <= 0) return;
  const View& v = world().view;
  const double alpha = d.alpha;
  // The white covers the whole view, scaled by the caller's alpha, which is restored afterwards so
  // later drawing does not fade with it.
  d.alpha = alpha * flash_alpha;
  d.rect(v.left(), v.top(), v.w, v.h, Color{255, 255, 255});
  d.alpha = alpha;
}

void purchase_cat::describe(FieldWriter& out) const {
  out.field("product", product);
  out.field("sprite", sprite);
  out.field("cat_name", cat_name);
  out.field("yscale", yscale);
  out.field("lucky_y", lucky_y);
  out.field("x_displace", x_displace);
  out.field("y_displace", y_displace);
  out.field("rise_trigger", rise_trigger);
  out.field("rise_true", rise_true);
  out.field("flash", flash);
  out.field("flash_alpha", flash_alpha);
  out.field("star_index", star_index);
  out.field("share_button_spr", share_button_spr);
  out.field("play_index", play_index);
  out.field("share_index", share_index);
  out.field("backkey_index", back_look);
}

}  // namespace mc
