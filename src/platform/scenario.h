// Scenario scripts for headless runs: one command a line, "FRAME COMMAND ARGS...", applied
// before frame FRAME runs (frames count from 1); '#' starts a comment. Touch positions are
// view coordinates. The whole script is parsed before the run starts.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/services.h"

namespace mc {

class World;
class LocalNetwork;
class LocalGameServices;
class LocalStore;
class LocalShare;
class LocalMessageBox;
struct ScenarioCommandRow;

// One parsed line: its command's row and the arguments it read.
struct ScenarioCommand {
  long long frame = 0;
  const ScenarioCommandRow* row = nullptr;
  InputEvent event;     // touch_*, key_*
  bool on = true;       // online, game_services, signed_in, store_available
  std::string product;  // store_price, store_purchase: the product id ...
  std::string price;    // ... and its price text (store_price)
  double index = 0;     // store_purchase: the purchase's index ...
  double status = 0;    // ... and its status
  double seconds = 0;   // clock_advance
  int display_w = 0, display_h = 0;  // display: the window's new size in pixels
  AsyncEvent async;     // event, ad_event, store_event: a service answer, delivered at the start of the frame
  ShareOutcome share;   // share_result: how the share sheet ended
  int line = 0;

  std::string_view name() const;
};

// What the commands act on: the runtime and the scripted stand-ins of the services.
struct ScenarioTargets {
  World& world;
  LocalNetwork& network;
  LocalGameServices& game_services;
  LocalStore& store;
  LocalShare& share;
  LocalMessageBox& message_box;
};

// One row per command: its name, what the line must hold after it (returns an error text
// or ""), what it does, and its line in docs/SCENARIOS.md's table (usage and meaning, as
// the table shows them; a test holds the two together).
struct ScenarioCommandRow {
  std::string_view name;
  std::string (*parse)(const std::vector<std::string>& words, ScenarioCommand& c);  // words[0] is the name
  void (*act)(const ScenarioCommand& c, ScenarioTargets& t);
  std::string_view usage;
  std::string_view meaning;
};

// Every command, in the order docs/SCENARIOS.md lists them.
std::span<const ScenarioCommandRow> scenario_commands();

// Does what the command says.
inline void apply_scenario_command(const ScenarioCommand& c, ScenarioTargets& t) { c.row->act(c, t); }
inline std::string_view ScenarioCommand::name() const { return row ? row->name : std::string_view(); }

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
