// Scenario scripts for headless runs: one command a line, "FRAME COMMAND ARGS...", applied
// before frame FRAME runs (frames count from 1); '#' starts a comment. Touch positions are
// view coordinates. The whole script is parsed before the run starts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/services.h"

namespace mc {

struct ScenarioCommand {
  enum Type {
    input, online, game_services, signed_in, store_available, store_price, store_purchase,
    clock_advance, async_event, display, share_result, dialog_ok
  };
  long long frame = 0;
  Type type = input;
  InputEvent event;     // input
  bool on = true;       // online, game_services, signed_in, store_available
  std::string product;  // store_price, store_purchase: the product id ...
  std::string price;    // ... and its price text (store_price)
  double index = 0;     // store_purchase: the purchase's index ...
  double status = 0;    // ... and its status
  double seconds = 0;   // clock_advance
  int display_w = 0, display_h = 0;  // display: the window's new size in pixels
  AsyncEvent async;     // async_event: a service answer, delivered at the start of the frame
  ShareOutcome share;   // share_result: how the share sheet ended
  int line = 0;
};

// Reads "WxH" (each 1 to kMaxDisplaySide); false when it does not.
inline constexpr int kMaxDisplaySide = 100000;
bool parse_display_size(std::string_view text, int& w, int& h);

struct ScenarioParse {
  std::vector<ScenarioCommand> commands;  // in frame order, ties in line order
  std::string error;                      // "script:LINE: what is wrong", empty when good
};

ScenarioParse parse_scenario(const std::string& text);

// A script longer than this is refused unread: a real script is a few kilobytes, and a
// device or a huge file must not take all memory.
inline constexpr uintmax_t kMaxScriptBytes = uintmax_t(16) << 20;

// Reads the script file at `path` whole into `text`. Refuses anything but a regular file
// (a folder, a device, a pipe) and files over kMaxScriptBytes; the error says which
// ("script: PATH is a folder, not a script file"), empty when the text was read.
std::string read_script_file(const std::string& path, std::string& text);

}  // namespace mc
