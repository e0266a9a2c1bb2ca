// The game's shared state: the globals that outlive room changes, the four save maps and
// the build settings. Every game object reaches it through GameObject::game().
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/game_over.h"
#include "platform/fields.h"
#include "platform/instance.h"
#include "platform/services.h"
#include "platform/world.h"
#include "save/save_store.h"

namespace mc {

// The rooms' fixed size (the course scrolls through the play room instead of growing it).
inline constexpr int kPlayRoomWidth = 540;
inline constexpr int kPlayRoomHeight = 960;

// Course classes (Instance::groups), so that "every solid piece, the cat, every marker, the
// generator, every coin and every scenery piece" is one query. An instance may be in several.
enum Group : uint32_t {
  group_wall = 1u << 0,                 // solid: the cat bounces on it, dies rising into it
  group_noncollision_scroll = 1u << 1,  // scenery
  group_marker = 1u << 2,               // gap markers
  group_coin = 1u << 3,                 // coins
  group_scrolled = 1u << 4,             // moved down by the scrolls
};

// Every local notification of the game carries this title (the start-up's Furlow-week ones,
// the free gift's).
inline constexpr std::string_view kNotificationTitle = "Meow Meow!";

// Globals of the run and of the service state. Flags are 0 or 1.
struct Globals {
  double climb_count = 0;      // the run's score
  int paused = 1;              // 1 until the first held touch of a run
  int touch = 0;               // 1 while some course piece owns the touch
  int interstitial = 0;        // entries into the play room since launch
  double waterfall_index = 0;  // the water pictures' animation clock
  int ad_loaded = 0;
  int reward_loaded = 0;
  int ads_activated = 0;
  int iap_activated = 0;
};

// Lists every global by its name, for dumps.
void describe_globals(const Globals& g, FieldWriter& out);

// Google Play Games ids, one per leaderboard and achievement (the iOS ids are the game's own,
// in results/achievements.cpp). Placeholders until the game is registered with the service.
struct AndroidGameServiceIds {
  std::string leaderboard = "android_leaderboard_placeholder";
  std::string ach_25 = "android_ach_25_placeholder";
  std::string ach_50 = "android_ach_50_placeholder";
  std::string ach_100 = "android_ach_100_placeholder";
  std::string ach_150 = "android_ach_150_placeholder";
  std::string ach_200 = "android_ach_200_placeholder";
  std::string ach_250 = "android_ach_250_placeholder";
  std::string ach_10000 = "android_ach_10000_placeholder";
  std::string ach_unlock50 = "android_ach_unlock50_placeholder";
};

// Build settings: values a release build sets, kept out of the code paths that use them.
struct GameSettings {
  // The ad network's publisher id: a 32-character lower-case hexadecimal string.
  std::string ad_publisher_id = "00000000000000000000000000000000";
  AndroidGameServiceIds android_game_services;
  // The credits screens' web buttons: the game's site and the Furlow partner's. The URL
  // opener opens these two addresses and no other.
  std::string game_web_url = "https://www.tembricgames.com/meowclimb";
  std::string partner_web_url = "https://www.furlowcats.com";
  // Named under "MADE WITH" on the credits screen, in capitals (the panel font has no
  // lower case).
  std::string runtime_name = "TEMBRIC 2D RUNTIME";
};

struct Game : SharedState {
  Game(World& w, const std::filesystem::path& save_folder, FileOps* save_file_ops = nullptr)
      : world(w), save(save_folder, &w.log, save_file_ops) {}

  World& world;
  SaveStore save;
  Globals g;
  GameSettings settings;
  CatNames cat_names;  // read from the assets at start-up
  // The window and the page teach a new player the rule in the first runs (run/lesson.h);
  // the headless runner only with --lesson, so its runs from a fresh save stay as they were.
  bool lesson_offered = false;
  // The store's answers that came before the play room and its handler stood (a store hands
  // over pending purchases right after the products are registered, during the splash); the
  // handler takes them when it is created (economy/store.h).
  std::vector<AsyncEvent> early_store_answers;
  // The game-over screen's hooks for the families below it (core/game_over.h).
  GameOverSeat game_over;
};

// The game's shared state, which the game puts beside the runtime at start-up.
inline Game& game_of(const World& w) { return static_cast<Game&>(*w.shared); }

// Base of the game's objects: an Object with access to the game's shared state.
template <class T>
class GameObject : public Object<T> {
 protected:
  Game& game() const { return game_of(Instance::world()); }
  Globals& globals() const { return game().g; }
  ValueMap& dataMap() const { return game().save.dataMap; }
};

}  // namespace mc
