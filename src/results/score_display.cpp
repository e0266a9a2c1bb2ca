#include "results/score_display.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/curtains.h"
#include "core/cat_lookup.h"
#include "cats/catselect.h"
#include "economy/cat_box.h"
#include "economy/coins.h"
#include "economy/flying_coins.h"
#include "economy/gift.h"
#include "menus/settings.h"
#include "platform/draw.h"
#include "results/game_over_buttons.h"
#include "results/leaderboards.h"
#include "results/run_booking.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"
#include "services/share.h"
#include "text/text.h"
#include "ui/depths.h"

namespace mc {

namespace {

// Drawn over the course and the HUD, under the overlays opened from here and the curtains;
// no tint and no back: the game-over screen is left by its strip.
constexpr ScreenSpec kSpec{.depth = depths::kGameOver};

// --- timing, in frames ---
constexpr int kStartDelay = 30;     // before the slide-in and before input is taken
constexpr int kFirstBlink = 60;
constexpr int kBlinkEvery = 20;
constexpr int kRewardWait = 420;    // give up on a video that never reports showing
constexpr double kShakeFrameStep = 1.0 / 4;
constexpr int kGiftRestartDelay = 2;  // the slide-in after the free gift closed
constexpr int kRewardFailedDelay = 1;

// --- looks ---
constexpr double kBandAlpha = 0.9;
constexpr double kContentDimAlpha = 0.9;
constexpr double kAdsOffInfoAlpha = 0.7;
constexpr double kStripShadeAlpha = 0.3;  // strip frame 6
constexpr double kStripLightAlpha = 0.2;  // strip frame 7
constexpr int kStripShadeFrame = 6;
constexpr int kStripLightFrame = 7;
constexpr int kBannerButtonHeld = 2;      // banner button frames: 0 and 1 up, 2 and 3 held (blink)

constexpr Color kBandGiftReady{46, 162, 191};
constexpr Color kBandEarnCoins{255, 209, 71};
constexpr Color kBandCatBox{255, 160, 64};
constexpr Color kBandRed{196, 73, 67};  // gift after opening, coins to go, countdown, ads off
constexpr Color kBlack{0, 0, 0};

constexpr std::string_view kSprStripIos = "spr_gameover_buttons_ios";
constexpr std::string_view kSprStripOther = "spr_gameover_buttons";
constexpr std::string_view kSprHighscoreShake = "spr_highscore_shake";

constexpr int kHighscoreFrames = 7;  // highscore_index is drawn from 0 to this

// --- layout, from the view's edges and centre ---
// The run score stands where the HUD showed it during the run (run/mastercontrol.h's
// anchors); the best score above its row, the new-best animation below.
constexpr double kTopScoreNudgeX = -5;
constexpr double kTopScoreRaiseY = 60;
constexpr double kHighscoreShakeDropY = 60;
// Banner contents, from the band's centre line. Offer texts end at two thirds of the
// view's width; the texts without a button are centred, each nudged by its own amount.
constexpr double kBannerTextRaiseY = 10;
constexpr double kOfferTextColumn = 4.0 / 6.0;
constexpr double kEarnedNudgeX = 12;
constexpr double kCoinsToGoNudgeX = 15;
constexpr double kCountdownNudgeX = 20;
constexpr double kAdsOffInfoNudgeX = 15;
// The strip stands this far above the view's bottom edge once slid in.
constexpr double kStripBottomGap = 10;
// The coin balance ends near the top-right corner and grows to the left.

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

std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }

// The banner buttons: no overlays; the blink is added to the look when drawn.
constexpr ButtonRow kGiftButton{.sprite = "spr_button_gift", .held = kBannerButtonHeld, .overlays = kNoOverlays};
constexpr ButtonRow kVideoButton{.sprite = "spr_videoad", .held = kBannerButtonHeld, .overlays = kNoOverlays};
constexpr ButtonRow kCatBoxButton{.sprite = "spr_button_winprize", .held = kBannerButtonHeld, .overlays = kNoOverlays};
constexpr ButtonRow kAdsOffButton{.sprite = "spr_button_smallinfo", .held = kBannerButtonHeld, .overlays = kNoOverlays};

}  // namespace

// What the rows of the game-over screen's tables do; a friend of the screen, so that the
// actions reach it.
struct ScoreDisplayRows {
  static void open_gift(score_display& s) { open_over<gift>(s); }
  static void open_cat_box(score_display& s) { open_over<unlockcat>(s); }
  static void turn_off_ads(score_display& s) { s.adsoff_button = 1; }
  static void ask_for_video(score_display& s) {
    World& w = s.world();
    s.globals().reward_loaded = 0;
    if (w.services.ads) w.services.ads->show_rewarded();
    w.audio.set_master(0);
    s.rewardad_wait = 1;
    ++s.rewards_due_;
    s.set_timer(score_display::kRewardWaitTimer, kRewardWait);
  }

  static void play(score_display& s) { s.world().create<goto_room>(0, 0); }
  static void open_catselect(score_display& s) { open_over<catselect_mastercontrol>(s); }
  static void share(score_display& s) { s.share_run_picture(); }
  static void open_settings(score_display& s) { open_over<settings>(s); }
  static void open_leaderboards(score_display& s) { open_over<leaderboards>(s); }

  static void gift_collected(score_display& s, double) { s.gift_closed(); }
  static void cat_box_left(score_display& s, double coins) { s.cat_box_closed(coins); }

  // The texts of a banner that offers nothing, centred with their own nudges.
  static double half_width(std::string_view t) { return centring_width(TextRoutine::text_all, t.size()) / 2; }
  static void say_earned(score_display& s, Draw& d, double text_y, const Sprite& font) {  // the video has paid
    text_all_on_plate(d, s.centre_x() - half_width(kEarnedText) + kEarnedNudgeX, text_y, kEarnedText, font,
                      kBannerLetterPlate, kLetterPlateAlpha);
  }
  static void say_coins_to_go(score_display& s, Draw& d, double text_y, const Sprite& font) {
    const std::string t = whole(kCatBoxPrice - s.dataMap().number(kKeyCatCoins)) + std::string(kCoinsToGoText);
    text_all(d, s.centre_x() - std::floor(half_width(t)) + kCoinsToGoNudgeX - s.displace, text_y, t, font);
  }
  // The gift once opened, and the time to go: counts down to the next gift.
  static void say_countdown(score_display& s, Draw& d, double text_y, const Sprite& font) {
    const double half = std::floor(half_width(s.countdown_text_) - kCountdownNudgeX);
    text_all(d, s.centre_x() - half - s.displace, text_y, s.countdown_text_, font);
  }
};

namespace {
using Rows = ScoreDisplayRows;

// One row per banner: the names the dumps give its state, its button and offer text, its
// band, the field whose 1 takes the offer away (null: never offered), what a press does,
// and what the banner says once it offers nothing (null: nothing).
struct BannerRow {
  Banner kind;
  std::string_view chosen_name, y_name, draw_name;
  const ButtonRow* button;  // null: no button
  std::string_view offer;   // text beside the button
  Color band;
  int score_display::*offer_taken;
  void (*press)(score_display&);
  void (*say)(score_display&, Draw&, double text_y, const Sprite& font);
};
constexpr auto kBannerRows = std::to_array<BannerRow>({
    {Banner::award, "award_banner", "award_banner_y", "draw_award_banner", &kGiftButton, "FREE GIFT", kBandGiftReady,
     &score_display::award_return, &Rows::open_gift, &Rows::say_countdown},
    {Banner::rewardad, "rewardad_banner", "rewardad_banner_y", "draw_rewardad_banner", &kVideoButton, "EARN COINS",
     kBandEarnCoins, &score_display::rewardad_return, &Rows::ask_for_video, &Rows::say_earned},
    // Once the cat box has left too few coins there is nothing more to offer or say.
    {Banner::winprize, "winprize_banner", "winprize_banner_y", "draw_winprize_banner", &kCatBoxButton,
     "OPEN CAT BOX", kBandCatBox, &score_display::unlockcat_return, &Rows::open_cat_box, nullptr},
    {Banner::ctogo, "ctogo_banner", "ctogo_banner_y", "draw_ctogo_banner", nullptr, "", kBandRed, nullptr, nullptr,
     &Rows::say_coins_to_go},
    {Banner::timetogo, "timetogo_banner", "timetogo_banner_y", "draw_timetogo_banner", nullptr, "", kBandRed, nullptr,
     nullptr, &Rows::say_countdown},
    {Banner::adsoff, "adsoff_banner", "adsoff_banner_y", "draw_adsoff_banner", &kAdsOffButton, "TURN OFF ADS",
     kBandRed, &score_display::adsoff_button, &Rows::turn_off_ads, nullptr},
});
static_assert(kBannerRows.size() == kBannerCount, "one row per banner");

// The strip: five cells of one picture (`buttons_spr`), sharing its look: frame 0 up,
// frame N while button N is held. The screen draws the picture itself.
struct StripRow {
  ButtonRow cell;
  void (*press)(score_display&);
};
constexpr StripRow strip_cell(StripButton b, void (*press)(score_display&)) {
  ButtonRow r;
  r.held = b;
  return {r, press};
}
constexpr auto kStripRows = std::to_array<StripRow>({
    strip_cell(strip_play, &Rows::play),
    strip_cell(strip_catselect, &Rows::open_catselect),
    strip_cell(strip_share, &Rows::share),
    strip_cell(strip_settings, &Rows::open_settings),
    strip_cell(strip_leaderboards, &Rows::open_leaderboards),
});
static_assert(kStripRows.size() == kStripButtonCount, "one row per strip button");

// What the overlays opened from here hand back as they close.
struct NoteRow {
  Kind from;
  int what;
  void (*act)(score_display&, double value);
};
constexpr auto kNoteRows = std::to_array<NoteRow>({
    {&gift::kName, gift::kCollected, &Rows::gift_collected},
    {&unlockcat::kName, unlockcat::kLeftAfterBox, &Rows::cat_box_left},
});

// The dumps list the button looks of the banners that have one under these names.
constexpr auto kBannerIndexNames = std::to_array<std::string_view>(
    {"award_index", "rewardad_index", "winprize_index", "", "", "adsoff_index"});
static_assert(kBannerIndexNames.size() == kBannerCount, "one name per banner");

}  // namespace

// --- creation ---

score_display::score_display() : Screen(kSpec) {}

void score_display::on_create() {
  World& w = world();
  w.create<scoredisplayexists>(0, 0);
  buttons_spr = std::string(w.services.on_ios ? kSprStripIos : kSprStripOther);
  highscore_index = w.random.irandom(kHighscoreFrames);

  const RunBooking booked = book_run(w, game(), globals().climb_count);
  high_score = booked.high_score;
  high_scoreTRUE = booked.new_best;
  ctogo_no = booked.coins_to_go;

  set_timer(kStartTimer, kStartDelay);
  set_timer(kLightTimer, kFirstBlink);
  choose_and_place_banners();
  mouse_start = w.input.touch_held() ? 1 : 0;
}

void score_display::choose_and_place_banners() {
  World& w = world();
  auto chance = [&w](int n) { return w.random.irandom(n - 1) == 0; };
  BannerChoiceInput in;
  settle_gift_time(game());
  in.gift_ready = dataMap().number("gift_time") < w.clock.now();
  in.coins = coin_counter();
  in.rewarded_ready = w.services.network && w.services.network->online() &&
                      globals().reward_loaded == 1;
  const BannerSet chosen = choose_banners(in, chance);
  const BannerLayout layout = place_banners(chosen, high_scoreTRUE == 1,
                                            dataMap().number(kKeyAdsOff, data_default(kKeyAdsOff)) != 0, chance);
  apply_layout(banners, layout);
  banner_ydisplace = layout.banner_ydisplace;
}

double score_display::coin_counter() const { return balance(world()); }

// --- what other families tell the screen ---

void score_display::gift_closed() {
  award_return = 1;
  slide.restart();
  set_timer(kStartTimer, kGiftRestartDelay);
}

void score_display::cat_box_closed(double saved_coins) {
  if (saved_coins >= kCatBoxPrice) return;  // enough for another box: the banner stays
  unlockcat_return = 1;
  banners[size_t(Banner::winprize)].draw = 0;
}

void score_display::rewarded_video_showing() { rewardad_wait_return = 1; }

void score_display::rewarded_video_failed() {
  rewards_due_ = std::max(0, rewards_due_ - 1);  // no result follows a video that never showed
  rewardad_wait_return = 0;
  set_timer(kRewardWaitTimer, kRewardFailedDelay);
}

void score_display::rewarded_video_paid() {
  rewards_due_ = std::max(0, rewards_due_ - 1);
  rewardad_return = 1;
  end_reward_wait();
}

void score_display::rewarded_video_unpaid() {
  rewards_due_ = std::max(0, rewards_due_ - 1);
  end_reward_wait();
}

// The wait is over: the screen answers again and the sound comes back as the setting asks.
void score_display::end_reward_wait() {
  rewardad_wait = 0;
  rewardad_wait_return = 0;
  world().audio.set_master(sound_volume(dataMap()));
}

// --- events ---

void score_display::on_timer(int n) {
  switch (n) {
    case kStartTimer:
      slide.start_displace = 1;
      break;
    case kLightTimer:
      banner_light = 1 - banner_light;
      set_timer(kLightTimer, kBlinkEvery);
      break;
    case kRewardWaitTimer:
      // The video never said it was showing: stop waiting and bring the sound back.
      if (rewardad_wait_return == 0) end_reward_wait();
      break;
    default:
      break;
  }
}

// Also while a video is showing: the share notice does not wait for the screen.
void score_display::every_step() {
  shake_frame_ += kShakeFrameStep;
  announce_finished_share(world());
}

// Not while a video is showing: the screen stands still.
void score_display::screen_step() {
  World& w = world();
  slide.step();
  if (!w.exists<gift>()) handle_touch();
  // An overlay that did not open over this screen still puts it aside.
  if (w.exists<unlockcat>() || w.exists<catselect_mastercontrol>()) {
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

void score_display::handle_touch() {
  World& w = world();
  const Input& in = w.input;
  const bool coins_flying = w.exists<catcoin_bigsmall>();
  const double tx = w.touch_x(), ty = w.touch_y();

  if (in.touch_held() && start_displace == 1 && !coins_flying) {
    for (size_t i = 0; i < kBannerRows.size(); ++i) {
      if (kBannerRows[i].button && banners[i].draw == 1) banner_button(i).track(tx, ty);
    }
    for (const StripRow& row : kStripRows) strip_button(row.cell).track(tx, ty);
  }

  if (!in.touch_released() || w.exists<goto_room>()) return;
  if (mouse_start == 1) {
    // The finger that steered the cat into the end of the run.
    mouse_start = 0;
  } else if (start_displace == 1 && !coins_flying) {
    act_on_release(tx, ty);
  }
  // The finger is gone, so no button stays held.
  for (const StripRow& row : kStripRows) strip_button(row.cell).let_go();
  for (size_t i = 0; i < kBannerRows.size(); ++i) {
    if (kBannerRows[i].button) banner_button(i).let_go();
  }
}

// A banner's button as it stands this frame: drawn where the slide and its slot put it, its
// area the banner rule's.
Button score_display::banner_button(size_t i) {
  World& w = world();
  const View& v = w.view;
  const ButtonRow& row = *kBannerRows[i].button;
  const Sprite& s = w.sprites.get(row.sprite);
  const double shift = banners[i].y - banner_ydisplace;
  Button b(row, banners[i].index);
  // Lifted by half its native height, not its drawn one, so it hangs below the line.
  b.place(v.right() - kArtScale * s.w - kBannerButtonRightGap - displace,
          v.top() + v.h / 2.0 - s.h / 2.0 - kBannerButtonLift + shift, s);
  b.set_area(banner_button_area(v, s.w, s.h, banners[i].y, banner_ydisplace, displace));
  return b;
}

Button score_display::strip_button(const ButtonRow& row) {
  Button b(row, button_index);
  b.set_area(strip_button_area(world().view, StripButton(row.held)));
  return b;
}

bool score_display::offers_button(Banner b) const {
  const auto taken = kBannerRows[size_t(b)].offer_taken;
  return taken && this->*taken == 0;
}

void score_display::act_on_release(double x, double y) {
  for (size_t i = 0; i < kBannerRows.size(); ++i) {
    const BannerRow& r = kBannerRows[i];
    if (!r.button || banners[i].draw != 1 || !offers_button(r.kind)) continue;
    if (banner_button(i).releases_at(x, y)) r.press(*this);
  }
  for (const StripRow& row : kStripRows) {
    if (strip_button(row.cell).releases_at(x, y)) row.press(*this);
  }
}

void score_display::on_note(const ScreenNote& n) {
  for (const NoteRow& row : kNoteRows) {
    if (row.from == n.from && row.what == n.what) row.act(*this, n.value);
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
  return active() && !w.exists<unlockcat>() && !w.exists<gift>() &&
         !w.exists<goto_room>();
}

bool score_display::content_drawn(Banner b) const {
  if (start_displace != 1 || banners[size_t(b)].draw != 1) return false;
  return b != Banner::award || banner_displace >= kContentFullAt;
}

// The banner changes that happen as a banner's content is drawn: coins that arrived turn
// coins to go into an open-cat-box offer, a gift that is ready again brings its button back,
// and the countdown is fixed the first time a banner shows it.
void score_display::settle_banners() {
  if (content_drawn(Banner::ctogo) && coin_counter() >= kCatBoxPrice) coins_to_go_becomes_cat_box(banners);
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

// The loading icon over all of this while a video is showing comes from the screen base.
void score_display::screen_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const double cx = v.left() + v.w / 2.0;
  d.alpha = 1;

  const double score_row = hud_score_row(v);
  const std::string score = whole(globals().climb_count);
  const HudPlace at = hud_score_place(v, score.size());
  text(d, at.x, at.y, score, w.sprites.get(kSprFontScore));
  const std::string top = "top " + whole(high_score);
  text_topscore(d, cx - centring_width(TextRoutine::text_topscore, top.size()) + kTopScoreNudgeX,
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

  draw_coin_counter(d, w, coin_counter());
}

void score_display::draw_bands(Draw& d) {
  const View& v = world().view;
  const double cy = v.top() + v.h / 2.0;
  for (size_t i = 0; i < kBannerRows.size(); ++i) {
    const BannerRow& r = kBannerRows[i];
    if (banners[i].draw != 1) continue;
    if (r.kind == Banner::winprize && unlockcat_return == 1) continue;
    if (r.kind == Banner::adsoff && adsoff_button == 1) {
      d.alpha = kAdsOffInfoAlpha;
      d.rect(v.left(), cy + kAdsOffBoxTop, v.w, kAdsOffBoxBottom - kAdsOffBoxTop, kBlack);
      continue;
    }
    const Color c = r.kind == Banner::award && award_return == 1 ? kBandRed : r.band;
    const double centre = cy + banners[i].y - banner_ydisplace;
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

  for (size_t i = 0; i < kBannerRows.size(); ++i) {
    const BannerRow& r = kBannerRows[i];
    if (!content_drawn(r.kind)) continue;
    const double shift = banners[i].y - banner_ydisplace;
    const double text_y = std::floor(cy - kBannerTextRaiseY + shift);
    d.alpha = r.kind == Banner::award || banner_displace >= kContentFullAt ? 1 : kContentDimAlpha;

    if (r.kind == Banner::adsoff && adsoff_button == 1) {
      d.alpha = kAdsOffInfoAlpha;
      for (const InfoLine& line : kAdsOffInfo) {
        text_all(d, std::floor(cx - centring_width(TextRoutine::text_all, line.text.size()) / 2) + kAdsOffInfoNudgeX,
                 cy + line.dy, line.text, font);
      }
      continue;
    }
    if (offers_button(r.kind) && r.button) {
      // White letters on the yellow band stand on a plate of their own.
      const double offer_x =
          v.left() + v.w * kOfferTextColumn - centring_width(TextRoutine::text_all, r.offer.size()) - displace;
      if (r.kind == Banner::rewardad) text_all_on_plate(d, offer_x, text_y, r.offer, font, kBannerLetterPlate, kLetterPlateAlpha);
      else text_all(d, offer_x, text_y, r.offer, font);
      banner_button(i).draw(d, w.sprites.get(r.button->sprite), banner_light);
      continue;
    }
    if (r.say) r.say(*this, d, text_y, font);
  }
  d.alpha = 1;
}

double score_display::strip_top() const {
  World& w = world();
  return w.view.bottom() - kArtScale * w.sprites.get(buttons_spr).h - kStripBottomGap;
}

void score_display::draw_strip(Draw& d) {
  World& w = world();
  const View& v = w.view;
  const Sprite& strip = w.sprites.get(buttons_spr);
  const double sw = kArtScale * strip.w, sh = kArtScale * strip.h;
  const double sx = v.left() + v.w / 2.0 - sw / 2;
  const double sy = strip_top() + buttons_displace;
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
  for (size_t i = 0; i < kBannerRows.size(); ++i) out.field(kBannerRows[i].chosen_name, banners[i].chosen);
  for (size_t i = 0; i < kBannerRows.size(); ++i) out.field(kBannerRows[i].y_name, banners[i].y);
  for (size_t i = 0; i < kBannerRows.size(); ++i) out.field(kBannerRows[i].draw_name, banners[i].draw);
  out.field("banner_ydisplace", banner_ydisplace);
  out.field("start_displace", start_displace);
  out.field("displace", displace);
  out.field("buttons_displace", buttons_displace);
  out.field("banner_displace", banner_displace);
  out.field("banner_light", banner_light);
  out.field("button_index", button_index);
  for (size_t i = 0; i < kBannerRows.size(); ++i) {
    if (kBannerRows[i].button) out.field(kBannerIndexNames[i], banners[i].index);
  }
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

namespace {

// The game-over screen, switched on or off (an overlay may stand over it).
score_display* game_over_screen(const World& w) {
  score_display* s = w.find_first<score_display>();
  return s ? s : w.find_switched_off<score_display>();
}

// What the screen does with each word of the network, in VideoNews order.
constexpr void (*kToldVideo[])(score_display&) = {
    [](score_display& s) { s.rewarded_video_showing(); },
    [](score_display& s) { s.rewarded_video_failed(); },
    [](score_display& s) { s.rewarded_video_paid(); },
    [](score_display& s) { s.rewarded_video_unpaid(); },
};

void tell_video(World& w, VideoNews news) {
  if (score_display* s = game_over_screen(w)) kToldVideo[size_t(news)](*s);
}

}  // namespace

GameOverSeat score_display_seat() {
  GameOverSeat seat;
  seat.open = [](World& w) { w.create<score_display>(0, 0); };
  seat.standing = [](const World& w) { return w.exists<score_display>(); };
  seat.shows_score = [](const World& w) { return w.exists<scoredisplayexists>(); };
  seat.strip_top = [](const World& w) -> std::optional<double> {
    const score_display* s = w.find_first<score_display>();
    if (s == nullptr) return std::nullopt;
    return s->strip_top();
  };
  seat.waiting_for_video = [](const World& w) {
    const score_display* s = w.find_first<score_display>();
    return s != nullptr && s->rewardad_wait == 1;
  };
  seat.video_result_due = [](const World& w) {
    const score_display* s = game_over_screen(w);
    return s != nullptr && s->reward_result_due();
  };
  seat.tell_video = tell_video;
  return seat;
}

}  // namespace mc
