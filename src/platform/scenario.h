// Scenario scripts for headless runs: one command a line, "FRAME COMMAND ARGS...", applied
// before frame FRAME runs (frames count from 1); '#' starts a comment. Touch positions are
// view coordinates. The whole script is parsed before the run starts.
#pragma once
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/services.h"

namespace mc {

struct ScenarioCommand {
  enum Type {
    input, online, game_services, store_available, store_price, store_purchase, clock_advance, async_event
  };
  long long frame = 0;
  Type type = input;
  InputEvent event;     // input
  bool on = true;       // online, game_services, store_available
  std::string product;  // store_price, store_purchase: the product id ...
  std::string price;    // ... and its price text (store_price)
  double index = 0;     // store_purchase: the purchase's index ...
  double status = 0;    // ... and its status
  double seconds = 0;   // clock_advance
  AsyncEvent async;     // async_event: a service answer, delivered at the start of the frame
  int line = 0;
};

struct ScenarioParse {
  std::vector<ScenarioCommand> commands;  // in frame order, ties in line order
  std::string error;                      // "script:LINE: what is wrong", empty when good
};

ScenarioParse parse_scenario(const std::string& text);

}  // namespace mc
