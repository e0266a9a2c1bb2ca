// The depths of everything drawn over the course, back to front (a larger depth is drawn
// first, ties in creation order). The course's own pieces keep theirs beside their families
// (wall::kDepth and those derived from it); docs/ARCHITECTURE.md quotes both.
#pragma once

namespace mc::depths {

inline constexpr int kHud = -10;        // the run's score and coin count
inline constexpr int kGameOver = -100;  // the game-over screen
inline constexpr int kLesson = -101;    // the first-run lesson: over the run and the game-over screen
// The screens opened from the game-over screen: gift, cat box, settings, credits,
// leaderboards, cat select.
inline constexpr int kScreen = -500;
inline constexpr int kFlyingCoins = kScreen - 10;  // over the screen that let them fly
inline constexpr int kCoinCounter = kScreen - 20;  // over the flying coins
// Over a screen of that row: the partner credits (over the credits), the lucky-cat panel
// (over cat select).
inline constexpr int kOverScreen = -600;
inline constexpr int kPurchase = -700;    // the purchase overlay, over cat select and its panel
inline constexpr int kDeathFlash = -900;  // over the course, the HUD and the game-over screen
inline constexpr int kCurtains = -1000;

}  // namespace mc::depths
