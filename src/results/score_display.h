// The game-over screen and the marker it leaves while it draws the score itself.
#pragma once
#include "game/game.h"

namespace mc {

class score_display : public GameObject<score_display> {
 public:
  static constexpr std::string_view kName = "score_display";
};

class scoredisplayexists : public GameObject<scoredisplayexists> {
 public:
  static constexpr std::string_view kName = "scoredisplayexists";
};

}  // namespace mc
