// The camera-bottom marker: an invisible object whose y is where the view's bottom edge sits.
#pragma once
#include "core/game.h"

namespace mc {

class camera_bottom : public GameObject<camera_bottom> {
 public:
  static constexpr std::string_view kName = "camera_bottom";
};

}  // namespace mc
