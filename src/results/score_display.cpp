#include "results/score_display.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "boot/curtains.h"
#include "cats/cat_lookup.h"
#include "game/kinds.h"
#include "platform/draw.h"
#include "results/achievements.h"
#include "results/game_over_buttons.h"
#include "run/mastercontrol.h"
#include "services/share.h"
#include "text/text.h"

namespace mc {

namespace {

// Drawn over the course and the HUD, under the overlays opened from here and the curtains.
constexpr int kScoreDisplayDepth = -100;

// --- timing, in frames ---
constexpr int kStartDelay = 30;     // before the slide-in and before input is taken
constexpr int kFirstBlink = 60;
constexpr int kBlinkEvery = 20;
constexpr int kRewardWait = 420;    // give up on a video that never reports showing
constexpr double kShakeFrameStep = 1.0 / 4;
constexpr double kLoadIconFrameStep = 1.0 / 8;

// --- the slide-in ---
constexpr double kSlideStep = 25;        // banner texts and buttons, and the strip
constexpr double kBandOpenStep = 2;
constexpr double kBandOpen = 40;         // half height of an open band
constexpr double kContentFullAt = 30;    // band half height from which contents are at full

// --- looks ---
constexpr double kBandAlpha = 0.9;
constexpr double kContentDimAlpha = 0.9;
constexpr double kAdsOffInfoAlpha = 0.7;
constexpr double kLoadIconAlpha = 0.7;
constexpr double kStripShadeAlpha = 0.3;  // strip frame 6
constexpr double kStripLightAlpha = 0.2;  // strip frame 7
constexpr int kStripShadeFrame = 6;
constexpr int kStripLightFrame = 7;
constexpr int kButtonHeld = 2;            // banner button frame offset while held

constexpr Color kBandGiftReady{46, 162, 191};
constexpr Color kBandEarnCoins{255, 209, 71};
constexpr Color kBandCatBox{255, 160, 64};
constexpr Color kBandRed{196, 73, 67};  // gift after opening, coins to go, countdown, ads off
constexpr Color kBlack{0, 0, 0};

constexpr std::string_view kSprStripIos = "spr_gameover_buttons_ios";
constexpr std::string_view kSprStripOther = "spr_gameover_buttons";
constexpr std::string_view kSprHighscoreShake = "spr_highscore_shake";
constexpr std::string_view kSprLoadIcon = "spr_loadicon";

constexpr int kHighscoreFrames = 7;  // highscore_index is drawn from 0 to this

// --- layout, from the view's edges and centre ---
// The run score stands where the HUD showed it during the run: centred (nudged right a
// little) a fifth of the way down; the best score above it, the new-best animation below.
constexpr double kScoreGlyphW = 50;
constexpr double kScoreNudgeX = 5;
constexpr double kScoreRowDivisor = 5;
constexpr double kScoreRaiseY = 25;
constexpr double kTopScoreAdvance = 20;  // per character of "top N", for placing it
constexpr double kTopScoreNudgeX = -5;
constexpr double kTopScoreRaiseY = 60;
constexpr double kHighscoreShakeDropY = 60;
// Banner contents, from the band's centre line. Offer texts end at two thirds of the
// view's width; the texts without a button are centred, each nudged by its own amount.
constexpr double kBannerLetterW = 25;
constexpr double kBannerTextRaiseY = 10;
constexpr double kOfferTextColumn = 4.0 / 6.0;
constexpr double kEarnedNudgeX = 12;
constexpr double kCoinsToGoNudgeX = 15;
constexpr double kCountdownNudgeX = 20;
constexpr double kAdsOffInfoNudgeX = 15;
// The strip stands this far above the view's bottom edge once slid in.
constexpr double kStripBottomGap = 10;
// The coin balance ends near the top-right corner and grows to the left.
constexpr double kCoinDigitAdvance = 40;
constexpr double kCoinRightInset = 25 + 45;  // from the view's right edge, digits excluded
constexpr double kCoinTopInset = 20;

constexpr std::string_view kEarnedText = "EARNED 20 COINS";
constexpr std::string_view kCoinsToGoText = " COINS TO GO";
struct InfoLine {
  std::string_view text;
  double dy;  // from the view's centre
};
constexpr auto kAdsOffInfo = std::to_array<InfoLine>({
    {"BUY ANY CAT TO", -45},
    {"TURN OFF INTERSTITIAL", -20},
    {"ADS. REWARD ADS WILL", 5},
    {"REMAIN AVAILABLE.", 30},
});
constexpr double kAdsOffBoxTop = -55, kAdsOffBoxBottom = 60;

// Overlays from other folders, known here through the kind registry only: the screen hides
// or stands aside while they exist.
Kind gift_overlay() {
  static const Kind k = kind_named("gift");
  return k;
}
Kind cat_box_overlay() {
  static const Kind k = kind_named("unlockcat");
  return k;
}
Kind cat_select_overlay() {
  static const Kind k = kind_named("catselect_mastercontrol");
  return k;
}
Kind flying_coins() {
  static const Kind k = kind_named("catcoin_bigsmall");
  return k;
}

std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }

// One row per banner: its fields on the screen, its button and offer text, its band.
struct BannerRow {
  Banner kind;
  std::string_view chosen_name, y_name, draw_name;
  int score_display::*chosen;
  double score_display::*y;
  int score_display::*draw;
  int score_display::*index;  // null: no button
  std::string_view button;    // sprite of its button
  std::string_view offer;     // text beside the button
  Color band;
};
const auto kBannerRows = std::to_array<BannerRow>({
    {Banner::award, "award_banner", "award_banner_y", "draw_award_banner",
     &score_display::award_banner, &score_display::award_banner_y, &score_display::draw_award_banner,
     &score_display::award_index, "spr_button_gift", "FREE GIFT", kBandGiftReady},
    {Banner::rewardad, "rewardad_banner", "rewardad_banner_y", "draw_rewardad_banner",
     &score_display::rewardad_banner, &score_display::rewardad_banner_y,
     &score_display::draw_rewardad_banner, &score_display::rewardad_index, "spr_videoad",
     "EARN COINS", kBandEarnCoins},
    {Banner::winprize, "winprize_banner", "winprize_banner_y", "draw_winprize_banner",
     &score_display::winprize_banner, &score_display::winprize_banner_y,
     &score_display::draw_winprize_banner, &score_display::winprize_index, "spr_button_winprize",
     "OPEN CAT BOX", kBandCatBox},
    {Banner::ctogo, "ctogo_banner", "ctogo_banner_y", "draw_ctogo_banner",
     &score_display::ctogo_banner, &score_display::ctogo_banner_y, &score_display::draw_ctogo_banner,
     nullptr, "", "", kBandRed},
    {Banner::timetogo, "timetogo_banner", "timetogo_banner_y", "draw_timetogo_banner",
     &score_display::timetogo_banner, &score_display::timetogo_banner_y,
     &score_display::draw_timetogo_banner, nullptr, "", "", kBandRed},
    {Banner::adsoff, "adsoff_banner", "adsoff_banner_y", "draw_adsoff_banner",
     &score_display::adsoff_banner, &score_display::adsoff_banner_y,
     &score_display::draw_adsoff_banner, &score_display::adsoff_index, "spr_button_smallinfo",
     "TURN OFF ADS", kBandRed},
});
static_assert(kBannerRows.size() == kBannerCount, "one row per banner");

const BannerRow& row(Banner b) { return kBannerRows[size_t(b)]; }

}  // namespace

// --- creation: booking the run ---

void score_display::on_create() {
  World& w = world();
  depth = kScoreDisplayDepth;
  w.create<scoredisplayexists>(0, 0);
  buttons_spr = std::string(w.services.on_ios ? kSprStripIos : kSprStripOther);
  highscore_index = w.random.irandom(kHighscoreFrames);

  book_run();

  set_timer(kStartTimer, kStartDelay);
  set_timer(kLightTimer, kFirstBlink);
  choose_and_place_banners();
  mouse_start = w.input.touch_held() ? 1 : 0;
}

// Best score, totals, game services, coin balance, in that order: achMap is saved after the
// totals and again after posting, dataMap once the balance is in.
void score_display::book_run() {
  World& w = world();
  Game& g = game();
  const double score = globals().climb_count;

  const double best = dataMap().number("high_score");
  if (score > best) {  // a tie is no new best
    dataMap().set("high_score", score);
    high_score = score;
    high_scoreTRUE = 1;
  } else {
    high_score = best;
    high_scoreTRUE = 0;
  }

  ValueMap& ach = g.save.achMap;
  ach.set("ach_totalclimbs", ach.number("ach_totalclimbs") + score);
  ach.set("ach_totalfalls", ach.number("ach_totalfalls") + 1);
  g.save.save_achMap();

  if (GameServices* gs = w.services.game_services; gs && gs->available()) {
    post_run_results(*gs, w.services.on_ios, g.settings.android_game_services, ach, score);
    g.save.save_achMap();
  }

  dataMap().set("cat_coins", coin_counter());
  g.save.save_dataMap();
  ctogo_no = kCatBoxPrice - dataMap().number("cat_coins");
}

void score_display::choose_and_place_banners() {
  World& w = world();
  auto chance = [&w](int n) { return w.random.irandom(n - 1) == 0; };
  BannerChoiceInput in;
  in.gift_ready = dataMap().number("gift_time") < w.clock.now();
  in.coins = coin_counter();
  in.rewarded_ready = w.services.network && w.services.network->online() &&
                      globals().reward_loaded == 1;
  const BannerSet chosen = choose_banners(in, chance);
  const BannerLayout layout = place_banners(chosen, high_scoreTRUE == 1,
                                            dataMap().number("ads_off") != 0, chance);
  for (const BannerRow& r : kBannerRows) {
    const bool on = layout.chosen[size_t(r.kind)];
    this->*r.chosen = on ? 1 : 0;
    this->*r.draw = on ? 1 : 0;
    this->*r.y = layout.y[size_t(r.kind)];
  }
  banner_ydisplace = layout.banner_ydisplace;
}

double score_display::coin_counter() const {
  if (const mastercontrol* run = world().find_first<mastercontrol>()) return run->coins_value;
  return dataMap().number("cat_coins");
}

// --- events ---

void score_display::on_async(const AsyncEvent& e) {
  // Also while a video is showing: the notice does not wait for the screen.
  const std::string notice = share_completion_notice(e);
  if (!notice.empty() && world().services.message_box) world().services.message_box->show(notice);
}

void score_display::on_timer(int n) {
  switch (n) {
    case kStartTimer:
      start_displace = 1;
      break;
    case kLightTimer:
      banner_light = 1 - banner_light;
      set_timer(kLightTimer, kBlinkEvery);
      break;
    case kRewardWaitTimer:
      // The video never said it was showing: stop waiting and bring the sound back.
      if (rewardad_wait_return == 0) {
        rewardad_wait = 0;
        if (dataMap().number("sound") == 1) world().audio.set_master(1);
      }
      break;
    default:
      break;
  }
}

void score_display::on_step() {
  World& w = world();
  shake_frame_ += kShakeFrameStep;
  loadicon_frame_ += kLoadIconFrameStep;

  if (rewardad_wait == 1) return;  // the video is showing: the screen stands still
  slide_in();
  if (!exists_kind(w, gift_overlay())) handle_touch();
  if (exists_kind(w, cat_box_overlay()) || exists_kind(w, cat_select_overlay())) {
    w.set_active(*this, false);
  }
}

// Last before drawing, so the banners settle on the coins and the gift time that the frame
// draws, whoever changed them during the frame.
void score_display::on_end_step() {
  if (shown()) settle_banners();
}

// The screen goes with the play room; nothing of the finished run plays on into the next.
void score_display::on_room_end() { world().audio.stop_all(); }

void score_display::slide_in() {
  if (start_displace != 1) return;
  if (buttons_displace > 0) buttons_displace = std::max(0.0, buttons_displace - kSlideStep);
  displace = std::max(0.0, displace - kSlideStep);
  if (banner_displace < kBandOpen) banner_displace = std::min(kBandOpen, banner_displace + kBandOpenStep);
}

void score_display::handle_touch() {
  World& w = world();
  const Input& in = w.input;
  const bool coins_flying = exists_kind(w, flying_coins());
  const double tx = w.touch_x(), ty = w.touch_y();

  if (in.touch_held() && start_displace == 1 && !coins_flying) {
    for (const BannerRow& r : kBannerRows) {
      if (!r.index || this->*r.draw != 1) continue;
      const Sprite& b = w.sprites.get(r.button);
      const HitRect area = banner_button_area(w.view, b.w, b.h, this->*r.y, banner_ydisplace, displace);
      this->*r.index = area.contains(tx, ty) ? kButtonHeld : 0;
    }
    button_index = strip_button_at(w.view, tx, ty);
  }

  if (!in.touch_released() || w.exists<goto_room>()) return;
  if (mouse_start == 1) {
    // The finger that steered the cat into the end of the run.
    mouse_start = 0;
  } else if (start_displace == 1 && !coins_flying) {
    act_on_release(tx, ty);
  }
  button_index = 0;
  // The finger is gone, so no banner button stays held.
  for (const BannerRow& r : kBannerRows) {
    if (r.index) this->*r.index = 0;
  }
}

bool score_display::offers_button(Banner b) const {
  switch (b) {
    case Banner::award: return award_return == 0;
    case Banner::rewardad: return rewardad_return == 0;
    case Banner::winprize: return unlockcat_return == 0;
    case Banner::adsoff: return adsoff_button == 0;
    case Banner::ctogo:
    case Banner::timetogo: return false;
  }
  return false;
}

void score_display::act_on_release(double x, double y) {
  World& w = world();
  for (const BannerRow& r : kBannerRows) {
    if (!r.index || this->*r.draw != 1 || !offers_button(r.kind)) continue;
    const Sprite& b = w.sprites.get(r.button);
    if (banner_button_area(w.view, b.w, b.h, this->*r.y, banner_ydisplace, displace).contains(x, y)) {
      press_banner(r.kind);
    }
  }
  press_strip(strip_button_at(w.view, x, y));
}

void score_display::press_banner(Banner b) {
  World& w = world();
  switch (b) {
    case Banner::rewardad:
      globals().reward_loaded = 0;
      if (w.services.ads) w.services.ads->show_rewarded();
      w.audio.set_master(0);
      rewardad_wait = 1;
      set_timer(kRewardWaitTimer, kRewardWait);
      break;
    case Banner::adsoff:
      adsoff_button = 1;
      break;
    case Banner::award:     // opens the free gift overlay, not in the game yet
    case Banner::winprize:  // opens the cat box overlay, not in the game yet
    case Banner::ctogo:
    case Banner::timetogo:
      break;
  }
}

void score_display::press_strip(int button) {
  switch (button) {
    case strip_play:
      world().create<goto_room>(0, 0);
      break;
    case strip_share:
      share_run_picture();
      break;
    // Cat select, settings and leaderboards switch this screen off and open their overlay;
    // until those overlays are in the game the buttons do nothing (switching off with no
    // overlay to switch the screen back on would strand the player).
    case strip_catselect:
    case strip_settings:
    case strip_leaderboards:
    default:
      break;
  }
}

void score_display::share_run_picture() {
  World& w = world();
  const std::filesystem::path file = picture_path(game(), kRunPictureFile);
  if (screenshot_create == 0) {
    const bool furlow = is_furlow_catselect(chosen_cat_sprite(dataMap()));
    if (!compose_run_picture(w, file, furlow)) return;
    screenshot_create = 1;
  }
  share_picture(w, file, share_anchor(x, y, width, height));
}

// --- what the next draw shows ---

bool score_display::shown() const {
  const World& w = world();
  return active() && !exists_kind(w, cat_box_overlay()) && !exists_kind(w, gift_overlay()) &&
         !w.exists<goto_room>();
}

bool score_display::content_drawn(Banner b) const {
  if (start_displace != 1 || this->*row(b).draw != 1) return false;
  return b != Banner::award || banner_displace >= kContentFullAt;
}

// The banner changes that happen as a banner's content is drawn: coins that arrived turn
// coins to go into an open-cat-box offer, a gift that is ready again brings its button back,
// and the countdown is fixed the first time a banner shows it.
void score_display::settle_banners() {
  if (content_drawn(Banner::ctogo) && coin_counter() >= kCatBoxPrice) {
    draw_ctogo_banner = 0;
    ctogo_banner = 0;
    winprize_banner = 1;
    draw_winprize_banner = 1;
    winprize_banner_y = ctogo_banner_y;
  }
  if (content_drawn(Banner::award) && award_return == 1) {
    if (dataMap().number("gift_time") < world().clock.now()) award_return = 0;
    else ensure_countdown();
  }
  if (content_drawn(Banner::timetogo)) ensure_countdown();
}

void score_display::ensure_countdown() {
  if (time_get == 1) return;
  const GiftCountdown c = gift_countdown(dataMap().number("gift_time"), world().clock.now());
  time_get = 1;
  timer_hour = c.hours;
  timer_minute = c.minutes;
  countdown_text_ = c.text;
}

// --- drawing ---

void score_display::on_draw(Draw& d) {
  if (!shown()) return;
  World& w = world();
  const View& v = w.view;
  const double cx = v.left() + v.w / 2.0;
  d.alpha = 1;

  const double score_row = v.top() + v.h / kScoreRowDivisor;
  const std::string score = whole(globals().climb_count);
  text(d, cx - double(score.size()) * kScoreGlyphW / 2 + kScoreNudgeX, score_row - kScoreRaiseY,
       score, w.sprites.get(kSprFontScore));
  const std::string top = "top " + whole(high_score);
  text_topscore(d, cx - kTopScoreAdvance * double(top.size()) + kTopScoreNudgeX,
                score_row - kTopScoreRaiseY, top, w.sprites.get(kSprFontTopscore));

  if (high_scoreTRUE == 1) {
    const Sprite& shake = w.sprites.get(kSprHighscoreShake);
    d.sprite_stretched(shake, std::floor(shake_frame_) + highscore_index, cx - kArtScale * shake.w / 2,
                       score_row + kHighscoreShakeDropY, kArtScale * shake.w, kArtScale * shake.h);
  }

  if (start_displace == 1) {
    draw_bands(d);
    draw_banner_contents(d);
  }
  draw_strip(d);

  const std::string coins = whole(coin_counter());
  text_coins(d, v.right() - kCoinRightInset - kCoinDigitAdvance * double(coins.size()),
             v.top() + kCoinTopInset, "*" + coins + "$", w.sprites.get(kSprFontCoins));

  if (rewardad_wait == 1) {
    const Sprite& icon = w.sprites.get(kSprLoadIcon);
    d.alpha = kLoadIconAlpha;
    d.sprite_stretched(icon, std::floor(loadicon_frame_), cx - kArtScale * icon.w / 2,
                       v.top() + v.h / 2.0 - kArtScale * icon.h / 2, kArtScale * icon.w,
                       kArtScale * icon.h);
    d.alpha = 1;
  }
}

void score_display::draw_bands(Draw& d) {
  const View& v = world().view;
  const double cy = v.top() + v.h / 2.0;
  for (const BannerRow& r : kBannerRows) {
    if (this->*r.draw != 1) continue;
    if (r.kind == Banner::winprize && unlockcat_return == 1) continue;
    if (r.kind == Banner::adsoff && adsoff_button == 1) {
      d.alpha = kAdsOffInfoAlpha;
      d.rect(v.left(), cy + kAdsOffBoxTop, v.w, kAdsOffBoxBottom - kAdsOffBoxTop, kBlack);
      continue;
    }
    const Color c = r.kind == Banner::award && award_return == 1 ? kBandRed : r.band;
    const double centre = cy + this->*r.y - banner_ydisplace;
    d.alpha = kBandAlpha;
    d.rect(v.left(), centre - banner_displace, v.w, 2 * banner_displace, c);
  }
  d.alpha = 1;
}

void score_display::draw_banner_contents(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cx = v.left() + v.w / 2.0, cy = v.top() + v.h / 2.0;
  const Sprite& font = w.sprites.get(kSprFontBanner);
  auto length = [](std::string_view s) { return double(s.size()); };

  for (const BannerRow& r : kBannerRows) {
    if (!content_drawn(r.kind)) continue;
    const double shift = this->*r.y - banner_ydisplace;
    const double text_y = std::floor(cy - kBannerTextRaiseY + shift);
    d.alpha = r.kind == Banner::award || banner_displace >= kContentFullAt ? 1 : kContentDimAlpha;

    if (r.kind == Banner::adsoff && adsoff_button == 1) {
      d.alpha = kAdsOffInfoAlpha;
      for (const InfoLine& line : kAdsOffInfo) {
        text_all(d, std::floor(cx - kBannerLetterW * length(line.text) / 2) + kAdsOffInfoNudgeX,
                 cy + line.dy, line.text, font);
      }
      continue;
    }
    if (offers_button(r.kind) && r.index) {
      text_all(d, v.left() + v.w * kOfferTextColumn - kBannerLetterW * length(r.offer) - displace,
               text_y, r.offer, font);
      // Lifted by half its native height, not its drawn one, so it hangs below the line.
      const Sprite& b = w.sprites.get(r.button);
      d.sprite_stretched(b, this->*r.index + banner_light,
                         v.right() - kArtScale * b.w - kBannerButtonRightGap - displace,
                         cy - b.h / 2.0 - kBannerButtonLift + shift, kArtScale * b.w,
                         kArtScale * b.h);
      continue;
    }
    switch (r.kind) {
      case Banner::rewardad:  // the video has paid
        text_all(d, cx - kBannerLetterW * length(kEarnedText) / 2 + kEarnedNudgeX, text_y,
                 kEarnedText, font);
        break;
      case Banner::ctogo: {
        const std::string t = whole(kCatBoxPrice - dataMap().number("cat_coins")) + std::string(kCoinsToGoText);
        text_all(d, cx - std::floor(kBannerLetterW * length(t) / 2) + kCoinsToGoNudgeX - displace,
                 text_y, t, font);
        break;
      }
      case Banner::award:  // opened: counts down to the next gift
      case Banner::timetogo: {
        const double half = std::floor(kBannerLetterW * length(countdown_text_) / 2 - kCountdownNudgeX);
        text_all(d, cx - half - displace, text_y, countdown_text_, font);
        break;
      }
      case Banner::winprize:  // the cat box left too few coins: nothing more to offer
      case Banner::adsoff:
        break;
    }
  }
  d.alpha = 1;
}

void score_display::draw_strip(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const Sprite& strip = w.sprites.get(buttons_spr);
  const double sw = kArtScale * strip.w, sh = kArtScale * strip.h;
  const double sx = v.left() + v.w / 2.0 - sw / 2;
  const double sy = v.bottom() - sh - kStripBottomGap + buttons_displace;
  d.alpha = kStripShadeAlpha;
  d.sprite_stretched(strip, kStripShadeFrame, sx, sy, sw, sh);
  d.alpha = kStripLightAlpha;
  d.sprite_stretched(strip, kStripLightFrame, sx, sy, sw, sh);
  d.alpha = 1;
  d.sprite_stretched(strip, button_index, sx, sy, sw, sh);
}

// --- dumps ---

void score_display::describe(FieldWriter& out) const {
  out.field("buttons_spr", buttons_spr);
  out.field("highscore_index", highscore_index);
  out.field("high_score", high_score);
  out.field("high_scoreTRUE", high_scoreTRUE);
  for (const BannerRow& r : kBannerRows) out.field(r.chosen_name, this->*r.chosen);
  for (const BannerRow& r : kBannerRows) out.field(r.y_name, this->*r.y);
  for (const BannerRow& r : kBannerRows) out.field(r.draw_name, this->*r.draw);
  out.field("banner_ydisplace", banner_ydisplace);
  out.field("start_displace", start_displace);
  out.field("displace", displace);
  out.field("buttons_displace", buttons_displace);
  out.field("banner_displace", banner_displace);
  out.field("banner_light", banner_light);
  out.field("button_index", button_index);
  out.field("award_index", award_index);
  out.field("rewardad_index", rewardad_index);
  out.field("winprize_index", winprize_index);
  out.field("adsoff_index", adsoff_index);
  out.field("award_return", award_return);
  out.field("rewardad_wait", rewardad_wait);
  out.field("rewardad_wait_return", rewardad_wait_return);
  out.field("rewardad_return", rewardad_return);
  out.field("unlockcat_return", unlockcat_return);
  out.field("adsoff_button", adsoff_button);
  out.field("mouse_start", mouse_start);
  out.field("screenshot_create", screenshot_create);
  out.field("time_get", time_get);
  out.field("timer_hour", timer_hour);
  out.field("timer_minute", timer_minute);
  out.field("ctogo_no", ctogo_no);
  out.field("width", width);
  out.field("height", height);
}

}  // namespace mc
