#include "services/ads.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "boot/boot.h"
#include "economy/coins.h"
#include "economy/flying_coins.h"
#include "platform/ad_events.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"

namespace mc {

namespace {

constexpr int kRewardFlyingCoins = 20;  // one flying coin per coin paid
static_assert(kRewardFlyingCoins == kRewardedVideoCoins);

// What an event's "value" must be for its routine to run.
enum class Needs { nothing, truth, number };

bool online(const Game& game) {
  NetworkService* n = game.world.services.network;
  return n && n->online();
}

std::string number_text(double v) {
  return v == std::floor(v) && std::fabs(v) < 1e15 ? std::to_string(static_cast<long long>(v)) : std::to_string(v);
}

// --- the event routines -------------------------------------------------------------------

void log(Game& game, const std::string& line) { game.world.log.write(line); }

// The interstitial is over (hidden, or it never showed): the held run waits for its first
// touch again.
void give_run_back(Game& game) {
  mastercontrol* run = game.world.find_first<mastercontrol>();
  if (!run || !run->give_run_back()) log(game, "ads: no run is held for an interstitial");
}

void ads_interstitial_loaded(Game& game, double ok) {
  if (ok != 0) game.g.ad_loaded = 1;
  log(game, ok != 0 ? "Ad loaded!" : "Ad failed to load!");
}

void ads_interstitial_shown(Game& game, double ok) {
  if (ok != 0) {
    log(game, "Ad showed!!!!!!!!!!!!!!");
    return;
  }
  give_run_back(game);
  log(game, "Ad failed to show!");
}

void ads_interstitial_hidden(Game& game, double) {
  log(game, "Ad hidden!");
  give_run_back(game);
}

void ads_interstitial_clicked(Game& game, double) { log(game, "Ad clicked!"); }

void ads_reward_loaded(Game& game, double ok) {
  if (ok != 0) game.g.reward_loaded = 1;
  log(game, ok != 0 ? "Reward loaded!" : "Reward failed to load!");
}

// The game-over screen's earn-coins banner asked for the video (core/game_over.h): the
// showing routines answer only its wait, so a stray or repeated event finds nothing to do,
// and the result pays while it is due, also after the wait gave up on it (the network never
// said the video was showing): a watched video pays all the same, exactly once, since the
// result clears what was due.
void ads_reward_shown(Game& game, double ok) {
  const GameOverSeat& screen = game.game_over;
  if (ok != 0) {
    log(game, "Reward showed!");
    if (screen.waiting_for_video(game.world)) screen.tell_video(game.world, VideoNews::showing);
    return;
  }
  log(game, "Reward failed to show!");
  if (screen.video_result_due(game.world)) screen.tell_video(game.world, VideoNews::failed);
  ads_preload(game);  // the next tap should find a video
}

// Watched to the end: 20 coins saved at once, flying into the shown balance one by one.
void pay_reward(Game& game) {
  World& w = game.world;
  grant_flying(w, kRewardedVideoCoins);
  scatter_flying_coins(w, kRewardFlyingCoins);
  game.game_over.tell_video(w, VideoNews::paid);  // the banner says so; the sound comes back
  log(game, "Reward OK!");
}

void ads_reward_result(Game& game, double watched) {
  if (!game.game_over.video_result_due(game.world)) {
    log(game, "ads: a reward with no game-over screen waiting for a video; nothing paid");
    return;
  }
  if (watched != 0) {
    pay_reward(game);
  } else {
    log(game, "NO Reward!");
    game.game_over.tell_video(game.world, VideoNews::unpaid);  // offered again, the sound back
  }
  ads_preload(game);  // the next video, for the banner that offers it again
}

void ads_reward_hidden(Game& game, double) { log(game, "Reward hidden!"); }
void ads_reward_clicked(Game& game, double) { log(game, "Reward clicked!"); }
void ads_banner_clicked(Game& game, double) { log(game, "Banner clicked!"); }

void ads_offer_reward(Game& game, double coins) {
  log(game, coins > 0 ? "Offer Wall Reward OK! +" + number_text(coins) : "Offer Wall No Any Reward");
}

void ads_offer_loaded(Game& game, double ok) {
  log(game, ok != 0 ? "Offer Wall was loaded and shown!" : "Offer Wall failed to load!");
}

void ads_offer_closed(Game& game, double) { log(game, "Offer Wall closed!"); }
void ads_offer_reward_error(Game& game, double) { log(game, "Offer Wall Reward error!"); }

struct AdEventRow {
  std::string_view suffix;
  Needs needs;
  void (*routine)(Game&, double value);  // null: the network's own business
};
constexpr auto kAdEvents = std::to_array<AdEventRow>({
    {ad_event::reward, Needs::truth, ads_reward_result},
    {ad_event::ad_loaded, Needs::truth, ads_interstitial_loaded},
    {ad_event::ad_shown, Needs::truth, ads_interstitial_shown},
    {ad_event::ad_hidden, Needs::nothing, ads_interstitial_hidden},
    {ad_event::ad_clicked, Needs::nothing, ads_interstitial_clicked},
    {ad_event::reward_loaded, Needs::truth, ads_reward_loaded},
    {ad_event::reward_shown, Needs::truth, ads_reward_shown},
    {ad_event::reward_hidden, Needs::nothing, ads_reward_hidden},
    {ad_event::reward_clicked, Needs::nothing, ads_reward_clicked},
    {ad_event::banner_loaded, Needs::nothing, nullptr},
    {ad_event::banner_clicked, Needs::nothing, ads_banner_clicked},
    {ad_event::offer_reward, Needs::number, ads_offer_reward},
    {ad_event::offer_loaded, Needs::truth, ads_offer_loaded},
    {ad_event::offer_closed, Needs::nothing, ads_offer_closed},
    {ad_event::offer_reward_error, Needs::nothing, ads_offer_reward_error},
});

// Truth values come as 1 or 0, from some bindings as the texts "true" and "false".
struct TruthText {
  std::string_view text;
  double value;
};
constexpr auto kTruthTexts = std::to_array<TruthText>({{"true", 1}, {"false", 0}});

// The event's value as its routine reads it; nothing when it is absent or unreadable.
std::optional<double> read_value(const ValueMap& data, Needs needs) {
  if (needs == Needs::nothing) return 0.0;
  const Value* v = data.find("value");
  if (!v) return std::nullopt;
  if (const double* d = std::get_if<double>(v)) {
    if (!std::isfinite(*d)) return std::nullopt;
    return needs == Needs::truth ? (*d != 0 ? 1.0 : 0.0) : *d;
  }
  if (needs != Needs::truth) return std::nullopt;
  const std::string& s = std::get<std::string>(*v);
  for (const TruthText& t : kTruthTexts)
    if (s == t.text) return t.value;
  return std::nullopt;
}

std::string value_text(const ValueMap& data) {
  const Value* v = data.find("value");
  if (!v) return "none";
  if (const double* d = std::get_if<double>(v)) return number_text(*d);
  return "'" + std::get<std::string>(*v) + "'";
}

}  // namespace

// --- the objects ----------------------------------------------------------------------------

void boot_network::on_create() {
  Game& g = game();
  if (online(g)) {
    if (g.g.ads_activated == 0) ads_activate(g);
    if (g.g.iap_activated == 0) iap_activate(g);
  }
  destroy();
}

void ads_mastercontrol::on_create() {
  ads_preload(game());
  destroy();
}

void ads_preload(Game& game) {
  AdService* ads = game.world.services.ads;
  if (!ads || !online(game) || game.g.ads_activated != 1) return;
  if (game.g.reward_loaded != 1) ads->load_rewarded();
  const bool ads_on = game.save.dataMap.number(kKeyAdsOff, data_default(kKeyAdsOff)) == 0;
  if (game.g.ad_loaded != 1 && ads_on) ads->load_interstitial();
}

void ads_event(Game& game, const AsyncEvent& e) {
  const Value* type_value = e.data.find("type");
  const std::string* type = type_value ? std::get_if<std::string>(type_value) : nullptr;
  if (!type) {
    log(game, "ads: event without a type, ignored");
    return;
  }
  log(game, "ads: event " + *type + " value " + value_text(e.data));
  if (!type->starts_with(kAdEventPrefix)) {
    log(game, "ads: '" + *type + "' is not the ad network's event, ignored");
    return;
  }
  const std::string_view suffix = std::string_view(*type).substr(kAdEventPrefix.size());
  for (const AdEventRow& row : kAdEvents) {
    if (row.suffix != suffix) continue;
    const std::optional<double> value = read_value(e.data, row.needs);
    if (!value) {
      log(game, "ads: " + *type + " without a readable value, ignored");
    } else if (row.routine) {
      row.routine(game, *value);
    }
    return;
  }
  log(game, "ads: unknown event '" + *type + "', ignored");
}

}  // namespace mc
