// The keys of the four saved maps with their fresh-install defaults, and the upgrades that
// bring a save from an older build up to date. One row per key; the order of a table is the
// order the keys are created in (and listed in the file).
//
// Date-times are numbers: seconds since 1970-01-01T00:00:00 in local wall-clock time (no
// time zone), as the runtime's clock gives them.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/valuemap.h"

namespace mc {

// Where a fresh default comes from: the row's number, or the date-time of the first start.
enum class FreshFrom { value, now };

struct KeyDefault {
  std::string_view key;
  double value;
  FreshFrom from = FreshFrom::value;
};

inline constexpr double kFirstCatSprite = 102;  // sprite of "vok.cat.51", owned from the start

// Keys read in more than one place, named once.
inline constexpr std::string_view kKeySound = "sound";
inline constexpr std::string_view kKeyAdsOff = "ads_off";
inline constexpr std::string_view kKeyGiftTime = "gift_time";
inline constexpr std::string_view kKeyGiftCount = "gift_count";
inline constexpr std::string_view kKeyCatCoins = "cat_coins";
inline constexpr std::string_view kKeyUnlockcatCount = "unlockcat_count";
inline constexpr std::string_view kKeyHighScore = "high_score";
inline constexpr std::string_view kKeyAlerts = "alerts";

inline constexpr std::array<KeyDefault, 17> kDataMapDefaults = {{
    {"character_select", kFirstCatSprite},  // sprite number of the cat played with
    {kKeyHighScore, 0},                     // best run score
    {kKeyCatCoins, 20},                     // coin balance
    {kKeyGiftTime, 0, FreshFrom::now},      // next free gift may open once this has passed
    {kKeyGiftCount, 0},                     // free gifts opened
    {"iap_price_1", 0},                     // price text of "vok.cat.2" (0 until the store answers)
    {"iap_price_2", 0},                     // price text of "vok.cat.50", the lucky cat
    {"iap_price_3", 0},                     // price text of "vok.cat.51"; also the upgrade marker
    {"iap_price_4", 0},                     // price text of "vok.cat.54"
    {"iap_price_5", 0},                     // price text of "vok.cat.57"
    {"iap_price_6", 0},                     // price text of "vok.cat.60"
    {"1000_coins", 0},                      // 1 once the lucky cat's 1000 coins were paid
    {kKeySound, 1},                         // 1 = sound on
    {kKeyAlerts, 1},                        // 1 = local notifications allowed
    {kKeyUnlockcatCount, 0},                // cat-box duplicates since the last pity win
    {kKeyAdsOff, 0},                        // 1 = no interstitials
    {"furlow_push", 0},                     // 1 once the Furlow-week notifications were scheduled
}};

// "ach_25" is not created here: it comes into being with its first write.
inline constexpr std::array<KeyDefault, 10> kAchMapDefaults = {{
    {"achievementlogin", 1},  // 1 = sign in to the game services at start-up
    {"ach_totalclimbs", 0},   // sum of all run scores ("TOTAL JUMPS")
    {"ach_totalfalls", 0},    // runs ended ("TOTAL FALLS")
    {"ach_10000", 0},         // posted flags for the achievements
    {"ach_unlock50", 0},
    {"ach_50", 0},
    {"ach_100", 0},
    {"ach_150", 0},
    {"ach_200", 0},
    {"ach_250", 0},
}};

// 1 once the player has got through the first-run lesson (or skipped it). Not created on a
// fresh install, so the maps of a fresh save are those of a build without the lesson: it
// comes into being with its first write, and a save without it reads this default.
inline constexpr KeyDefault kLessonDoneDefault{"lesson_done", 0};
inline constexpr std::string_view kKeyLessonDone = kLessonDoneDefault.key;

// The fresh-install default of a dataMap key: what a reader takes when the key is absent.
constexpr double data_default(std::string_view key) {
  for (const KeyDefault& d : kDataMapDefaults) {
    if (d.key == key) return d.value;
  }
  return 0;  // absent map keys read as no value
}
static_assert(data_default(kKeyAdsOff) == 0 && data_default(kKeySound) == 1);

// The master volume the "sound" setting asks for: full with sound on, silence otherwise.
// Every place that sets the volume from the setting uses this.
double sound_volume(const ValueMap& dataMap);

// A dataMap without this key predates the Furlow cats.
inline constexpr std::string_view kDataMapUpgradeMarker = "iap_price_3";
// Added (only when absent) to such a save, in this order ...
inline constexpr std::array<KeyDefault, 5> kDataMapUpgradeAdds = {{
    {"iap_price_3", 0},
    {"iap_price_4", 0},
    {"iap_price_5", 0},
    {"iap_price_6", 0},
    {"furlow_push", 0},
}};
// ... and then set, replacing what was there.
inline constexpr std::array<KeyDefault, 1> kDataMapUpgradeSets = {{
    {"character_select", kFirstCatSprite},
}};

// The product maps (purchaseMap, purchaseMapR) hold "vok.cat.1" ... "vok.cat.62", 1 or 0.
inline constexpr int kProductCount = 62;
inline constexpr int kFirstFurlowProduct = 51;  // products 51..62 came with the Furlow cats
// Owned on a fresh install (purchaseMap) and marked on a fresh install (purchaseMapR).
inline constexpr std::array<int, 2> kFreshOwnedProducts = {1, kFirstFurlowProduct};
inline constexpr std::array<int, 1> kFreshReportedProducts = {1};
// A product map that lacks the first Furlow product gains 51..62, with 51 set to this and
// the rest to 0.
inline constexpr double kUpgradeFirstFurlowValue = 1;

// "vok.cat.N": the store product id, and the key of its flag in the product maps.
std::string product_key(int product);

// Adds a table's keys with their defaults, in table order; `now` is the date-time of this
// start (for FreshFrom::now rows).
void add_defaults(ValueMap& map, std::span<const KeyDefault> table, double now);

// Adds all products 1..62: 1 for the listed ones, 0 for the rest.
void add_product_defaults(ValueMap& map, std::span<const int> owned);

// The upgrades; each returns whether the map needed it (and was changed).
bool upgrade_dataMap(ValueMap& dataMap);
bool upgrade_product_map(ValueMap& products);

}  // namespace mc
