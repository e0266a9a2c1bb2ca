#include "boot/boot.h"

#include <array>
#include <variant>

#include "boot/tembric_boot.h"
#include "economy/store.h"
#include "platform/datetime.h"
#include "save/save_defaults.h"

namespace mc {

namespace {

constexpr int kFirstSoldProduct = 2;  // product 1 is every player's from the start
constexpr int kAdNetworkMode = 0;
// Shown when another copy of the game already has the save folder open.
constexpr std::string_view kSavingOffNotice =
    "Meow Climb is already open on this device. Progress made here will not be saved.";
// Shown when a save of the coins or cats could not be read: the game plays on, saving none
// of them, and the next launch that can read the file has everything back.
constexpr std::string_view kProgressUnsavedNotice =
    "Your saved coins and cats could not be read. Progress made now cannot be saved.";

// The Furlow group's free week, announced once per install. Each fires at noon local time.
struct FurlowNotification {
  int year, month, day;
  std::string_view text;
  std::string_view tag;
};
constexpr int kFurlowHour = 12;
constexpr std::array<FurlowNotification, 3> kFurlowWeek = {{
    {2017, 4, 10, "Unlock Furlow cats Rolo, Jelly and Sparky free this week!", "furlow_1"},
    {2017, 4, 17, "Unlock Furlow cats Rey, Ziggy and Ren free this week!", "furlow_2"},
    {2017, 4, 24, "Unlock Furlow cats Mowgli, Raksha and Albus free this week!", "furlow_3"},
}};

// True when the key holds exactly this number. An absent key (or a text) is no value, which
// is not 0: a save that somehow lacks "furlow_push" schedules nothing rather than guessing.
bool holds(const ValueMap& m, std::string_view key, double want) {
  const Value* v = m.find(key);
  const double* d = v ? std::get_if<double>(v) : nullptr;
  return d && *d == want;
}

void sign_in_if_wanted(Game& game) {
  GameServices* gs = game.world.services.game_services;
  if (gs && holds(game.save.achMap, "achievementlogin", 1) && !gs->signed_in()) gs->sign_in();
}

void schedule_furlow_week(Game& game) {
  ValueMap& data = game.save.dataMap;
  NotificationService* n = game.world.services.notifications;
  if (!n || !holds(data, kKeyAlerts, 1) || !holds(data, "furlow_push", 0)) return;
  for (const FurlowNotification& f : kFurlowWeek) {
    n->schedule(datetime_from_parts(f.year, f.month, f.day, kFurlowHour, 0, 0),
                std::string(kNotificationTitle), std::string(f.text), std::string(f.tag));
  }
  data.set("furlow_push", 1.0);
  game.save.save_dataMap();
}

}  // namespace

std::vector<std::string> store_product_ids() {
  std::vector<std::string> ids;
  for (int p = kFirstSoldProduct; p <= kProductCount; ++p) ids.push_back(product_key(p));
  return ids;
}

void iap_activate(Game& game) {
  if (StoreService* store = game.world.services.store) store->activate(store_product_ids());
  game.g.iap_activated = 1;
}

void ads_activate(Game& game) {
  game.g.ads_activated = 1;
  if (AdService* ads = game.world.services.ads) ads->init(game.settings.ad_publisher_id, kAdNetworkMode);
  game.g.ad_loaded = 0;
  game.g.reward_loaded = 0;
}

void boot::on_create() {
  Game& g = game();
  World& w = world();
  g.save.load_or_create(w.clock.now());
  if (w.services.message_box) {
    if (g.save.saving_off())
      w.services.message_box->show(std::string(kSavingOffNotice));
    else if (g.save.economy_held())
      w.services.message_box->show(std::string(kProgressUnsavedNotice));
  }

  // Offline, both wait for the network retry of a later room start.
  const bool online = w.services.network && w.services.network->online();
  g.g.iap_activated = 0;
  if (online) iap_activate(g);
  g.g.ads_activated = 0;
  g.g.ad_loaded = 0;
  g.g.reward_loaded = 0;
  if (online) ads_activate(g);

  g.g.interstitial = 0;
  sign_in_if_wanted(g);
  schedule_furlow_week(g);
  w.goto_room("room_logo");
}

// The store may answer before the play room stands: the answer waits for its handler.
void boot::on_async(const AsyncEvent& e) { keep_early_store_answer(game(), e); }

// The splash follows in the next frame and starts from this very picture.
void boot::on_draw(Draw& d) { draw_maker_logo_anim(d, world(), 0); }

}  // namespace mc
