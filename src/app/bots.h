// Careless players, for looking for runs that can neither go on nor end. Like the
// autopilot they answer with touches only and never change game state themselves, but they
// do not look where the cat goes: one slides rows at random, one slides only the row the
// cat comes down on. Each starts the run with a tap when it finds it waiting, and touches
// nothing once the game-over screen is up, so a run they play either climbs or ends.
// Their choices come from a generator of their own, seeded from the run's seed, so a
// headless run with a bot is as reproducible as any other and the game's own draws are
// untouched.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/random.h"
#include "platform/world.h"

namespace mc {

enum class BotKind {
  random,   // drags at random heights, by random distances, at random moments
  one_row,  // the same drags, always at the height where the cat comes down (the
            // starting ledge's), never at the row above it
};
inline constexpr std::array<std::string_view, 2> kBotNames = {"random", "one-row"};
std::optional<BotKind> bot_from_name(std::string_view name);

class SliderBot {
 public:
  SliderBot(BotKind kind, uint64_t seed);

  // Queues the touches for the frame about to run.
  void plan(World& w);

 private:
  // A drag under way: the finger went down at (x0, y) and reaches x1 on its last frame.
  struct Drag {
    double x0 = 0, x1 = 0, y = 0;
    int frames = 0, done = 0;
  };
  void start_drag(World& w);
  double finger_height(const World& w);

  BotKind kind_;
  Random random_;
  std::optional<Drag> drag_;
  bool finger_down_ = false;
  int wait_ = 0;  // frames before the next drag
};

}  // namespace mc
