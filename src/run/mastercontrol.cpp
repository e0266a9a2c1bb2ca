#include "run/mastercontrol.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/curtains.h"
#include "economy/coins.h"
#include "platform/draw.h"
#include "run/camera_bottom.h"
#include "save/save_defaults.h"
#include "text/text.h"

namespace mc {

namespace {

constexpr std::array<std::string_view, 4> kMusicTracks = {"snd_music_1", "snd_music_2",
                                                         "snd_music_3", "snd_music_4"};
constexpr int kMusicTimer = 0;
// The ad network should report that the interstitial was hidden or failed; if it never
// does, the run is let go after this long instead of waiting forever.
constexpr int kAdWaitTimer = 1;
constexpr int kAdWaitTimeoutFrames = int(30 * kGameFrameRate);  // 30 seconds

constexpr double kCoinFadePerFrame = 0.0125; // 80 frames from full to nothing
constexpr double kCoverFadePerFrame = 0.025; // the grey cover is gone after 40 frames
constexpr double kInterstitialCountdown = 15;
constexpr double kInterstitialStep = 0.5;    // so the ad shows on the run's 31st frame
constexpr double kWaterfallClockStep = 0.25;
constexpr Color kCoverGrey{192, 192, 192};
constexpr std::string_view kSndClick = "snd_button_1";  // any touch that begins

// HUD layout, from the view's edges. The score is centred (nudged right a little) a fifth of
// the way down; the coin count ends near the top-right corner and grows to the left.
constexpr double kScoreNudgeX = 5;
constexpr double kScoreRowDivisor = 5;       // the score's row: a fifth of the view's height...
constexpr double kScoreRaiseY = 25;          // ...less this
constexpr double kCoinRightInset = 25 + 45;  // from the view's right edge, digits excluded
constexpr double kCoinTopInset = 20;

std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }


}  // namespace

void setup_view_and_rendering(World& w) {
  w.apply_view_for_display();
  if (camera_bottom* cb = w.find_first<camera_bottom>()) w.view.y = cb->y - w.view.h;
}

void mastercontrol::on_create() {
  World& w = world();
  Globals& g = globals();
  depth = kDepth;
  setup_view_and_rendering(w);

  coins_value = dataMap().number(kKeyCatCoins);
  coins_alpha = 1;
  wait = kCoinShowFrames;
  blue_alpha = 1;
  value = kInterstitialCountdown;
  g.climb_count = 0;
  g.paused = 1;
  g.touch = 0;
  g.waterfall_index = 0;
  g.interstitial += 1;

  const bool ads_on = dataMap().number(kKeyAdsOff, data_default(kKeyAdsOff)) == 0;
  if (ads_on && g.interstitial >= kInterstitialEvery && w.services.network &&
      w.services.network->online()) {
    g.interstitial = 0;
    show_interstitial = 1;
    ad_pause = 1;
    g.touch = 1;  // no course piece may take the touch while the ad is due
    set_timer(kAdWaitTimer, kAdWaitTimeoutFrames);
  } else {
    show_interstitial = 0;
    ad_pause = 0;
  }

  // Every run lays a different course (and opens with its own track: seeded before the draw).
  w.random.randomize();
  w.audio.set_master(sound_volume(dataMap()));
  start_track(w.random.irandom(int(kMusicTracks.size()) - 1));
}

void mastercontrol::start_track(int index) {
  World& w = world();
  track_ = index;
  music_name = std::string(kMusicTracks[size_t(index)]);
  music = w.audio.play(music_name);
  set_timer(kMusicTimer, int(w.audio.length_seconds(music_name) * w.frame_rate()));
}

void mastercontrol::on_timer(int n) {
  if (n == kAdWaitTimer) {
    // Still held for the ad: it was never shown or never reported back, or it was given back
    // before it was due, which clears ad_pause but leaves show_interstitial set, and then the
    // first touch could never start the run.
    if (give_run_back()) world().log.write("ads: no word from the interstitial, the run goes on");
    return;
  }
  if (n != kMusicTimer) return;
  // One of the three other tracks: the one just played is never chosen.
  int next = world().random.irandom(int(kMusicTracks.size()) - 2);
  if (next >= track_) ++next;
  start_track(next);
}

bool mastercontrol::give_run_back() {
  if (ad_pause == 0 && show_interstitial == 0) return false;
  ad_pause = 0;
  show_interstitial = 0;
  globals().touch = 0;
  world().audio.set_master(sound_volume(dataMap()));
  return true;
}

void mastercontrol::on_key_pressed(Key k) {
  if (k == Key::up) globals().climb_count += 1;
}

void mastercontrol::on_step() {
  World& w = world();
  Globals& g = globals();

  g.waterfall_index += kWaterfallClockStep;

  if (!game().game_over.standing(w)) {
    blue_alpha = std::max(0.0, blue_alpha - kCoverFadePerFrame);
    if (value > 0) {
      value -= kInterstitialStep;
    } else {
      value = 0;
      if (show_interstitial == 1 && ad_pause == 1) {
        w.audio.set_master(0);
        show_interstitial = 0;
        g.ad_loaded = 0;
        if (w.services.ads) w.services.ads->show_interstitial();
      }
    }
  }

  if (show_interstitial == 0 && ad_pause == 0 && g.paused == 1 && w.input.touch_held()) {
    g.paused = 0;  // the run starts
    g.touch = 0;
  }

  if (g.paused == 1) {
    wait = kCoinShowFrames;
    coins_alpha = 1;
  } else if (coins_alpha > 0 && wait < 0) {
    coins_alpha = std::max(0.0, coins_alpha - kCoinFadePerFrame);
  }
  wait -= 1;

  if (w.input.touch_began()) w.audio.play(kSndClick);

  // Desktop test keys: space runs the score and the balance up.
  if (w.input.key_held(Key::space)) {
    test_key_coin(w);
    g.climb_count += 1;
  }
}

void mastercontrol::on_draw(Draw& d) {
  World& w = world();
  const View& v = w.view;
  d.alpha = 1;
  if (!game().game_over.shows_score(w) && !title_logo_standing(w)) {
    const std::string score = whole(globals().climb_count);
    const HudPlace at = hud_score_place(v, score.size());
    text(d, at.x, at.y, score, w.sprites.get(kSprFontScore));
  }
  d.alpha = coins_alpha;
  draw_coin_counter(d, w, coins_value);
  d.alpha = blue_alpha;
  d.rect(v.left(), v.top(), v.w, v.h, kCoverGrey);
  d.alpha = 1;
}

double hud_score_row(const View& v) { return v.top() + v.h / kScoreRowDivisor; }

HudPlace hud_score_place(const View& v, size_t digits) {
  return {v.left() + v.w / 2.0 - centring_width(TextRoutine::text, digits) / 2 + kScoreNudgeX,
          hud_score_row(v) - kScoreRaiseY};
}

HudPlace hud_coins_place(const View& v, size_t digits) {
  return {v.right() - kCoinRightInset - centring_width(TextRoutine::text_coins, digits), v.top() + kCoinTopInset};
}

void draw_coin_counter(Draw& d, World& w, double coins) {
  const std::string digits = whole(coins);
  const HudPlace at = hud_coins_place(w.view, digits.size());
  text_coins(d, at.x, at.y, "*" + digits + "$", w.sprites.get(kSprFontCoins));
}

void mastercontrol::describe(FieldWriter& out) const {
  out.field("coins_value", coins_value);
  out.field("coins_alpha", coins_alpha);
  out.field("wait", wait);
  out.field("blue_alpha", blue_alpha);
  out.field("value", value);
  out.field("show_interstitial", show_interstitial);
  out.field("ad_pause", ad_pause);
  out.field("music", double(music));
  out.field("music_name", music_name);
}

}  // namespace mc
