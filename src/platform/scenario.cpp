#include "platform/scenario.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ad_events.h"
#include "platform/number_text.h"

namespace mc {

namespace {

bool to_long(std::string_view s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool to_double(const std::string& s, double& out) { return parse_number(s, out); }

struct TouchCommand {
  std::string_view name;
  InputEvent::Type type;
};
constexpr TouchCommand kTouchCommands[] = {
    {"touch_down", InputEvent::touch_down},
    {"touch_move", InputEvent::touch_move},
    {"touch_up", InputEvent::touch_up},
};

// Parses one command's words (after the frame); returns an error text or "".
std::string parse_command(const std::vector<std::string>& w, ScenarioCommand& c) {
  const std::string& name = w[0];
  auto want = [&](size_t n) -> std::string {
    if (w.size() - 1 == n) return "";
    return name + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
  };
  for (const TouchCommand& t : kTouchCommands) {
    if (name != t.name) continue;
    if (std::string e = want(2); !e.empty()) return e;
    c.type = ScenarioCommand::input;
    c.event.type = t.type;
    if (!to_double(w[1], c.event.x) || !to_double(w[2], c.event.y))
      return name + ": X and Y must be numbers";
    return "";
  }
  if (name == "key_press" || name == "key_release") {
    if (std::string e = want(1); !e.empty()) return e;
    c.type = ScenarioCommand::input;
    c.event.type = name == "key_press" ? InputEvent::key_down : InputEvent::key_up;
    if (!key_from_name(w[1], c.event.key))
      return "unknown key '" + w[1] + "' (backspace, right, space, up)";
    return "";
  }
  struct Switch {
    std::string_view name;
    ScenarioCommand::Type type;
  };
  static constexpr Switch kSwitches[] = {
      {"online", ScenarioCommand::online},
      {"game_services", ScenarioCommand::game_services},
      {"signed_in", ScenarioCommand::signed_in},
      {"store_available", ScenarioCommand::store_available},
  };
  for (const Switch& s : kSwitches) {
    if (name != s.name) continue;
    if (std::string e = want(1); !e.empty()) return e;
    if (w[1] != "0" && w[1] != "1") return name + " takes 0 or 1";
    c.type = s.type;
    c.on = w[1] == "1";
    return "";
  }
  if (name == "event") {
    // event SOURCE KEY=VALUE...: values that read as numbers are numbers, the rest texts.
    if (w.size() < 2) return "event takes a source and KEY=VALUE pairs";
    c.type = ScenarioCommand::async_event;
    c.async.source = w[1];
    for (size_t i = 2; i < w.size(); ++i) {
      const size_t eq = w[i].find('=');
      if (eq == std::string::npos || eq == 0) return "event: '" + w[i] + "' is not KEY=VALUE";
      const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
      double number = 0;
      if (to_double(value, number)) c.async.data.set(key, number);
      else c.async.data.set(key, value);
    }
    return "";
  }
  if (name == "ad_event") {
    // ad_event SUFFIX VALUE: the ad network's event with its prefix, value a number (1 or 0
    // for the load, show and reward events, coins for the offer wall's reward).
    if (std::string e = want(2); !e.empty()) return e;
    double value = 0;
    if (!to_double(w[2], value)) return "ad_event: VALUE must be a number";
    c.type = ScenarioCommand::async_event;
    c.async.source = kAdEventSource;
    c.async.data.set("type", std::string(kAdEventPrefix) + w[1]);
    c.async.data.set("value", value);
    return "";
  }
  if (name == "store_price") {
    // store_price PRODUCT TEXT...: the words after the product, joined by blanks.
    if (w.size() < 3) return "store_price takes a product and a price text";
    c.type = ScenarioCommand::store_price;
    c.product = w[1];
    for (size_t i = 2; i < w.size(); ++i) c.price += (i > 2 ? " " : "") + w[i];
    return "";
  }
  if (name == "store_event") {
    // store_event TYPE INDEX: the store's answer, delivered as its asynchronous event.
    if (std::string e = want(2); !e.empty()) return e;
    double type = 0, index = 0;
    if (!to_double(w[1], type) || !to_double(w[2], index)) return "store_event: TYPE and INDEX must be numbers";
    c.type = ScenarioCommand::async_event;
    c.async.source = kStoreEventSource;
    c.async.data.set("type", type);
    c.async.data.set("index", index);
    return "";
  }
  if (name == "store_purchase") {
    // store_purchase INDEX STATUS PRODUCT: the details the store gives for that purchase.
    if (std::string e = want(3); !e.empty()) return e;
    c.type = ScenarioCommand::store_purchase;
    if (!to_double(w[1], c.index) || !to_double(w[2], c.status))
      return "store_purchase: INDEX and STATUS must be numbers";
    c.product = w[3];
    return "";
  }
  if (name == "share_result") {
    // share_result COMPLETED ACTIVITY [NAME...]: the share sheet has finished; the name is
    // the service's own for the target, the words joined by blanks.
    if (w.size() < 3) return "share_result takes COMPLETED (0 or 1), ACTIVITY and an optional NAME";
    if (w[1] != "0" && w[1] != "1") return "share_result: COMPLETED must be 0 or 1";
    long long activity = 0;
    if (!to_long(w[2], activity) || activity < INT_MIN || activity > INT_MAX)
      return "share_result: ACTIVITY must be a whole number";
    c.type = ScenarioCommand::share_result;
    c.share.completed = w[1] == "1";
    c.share.activity = int(activity);
    for (size_t i = 3; i < w.size(); ++i) c.share.activity_name += (i > 3 ? " " : "") + w[i];
    return "";
  }
  if (name == "dialog_ok") {
    // The player presses OK on the message box's front message.
    if (std::string e = want(0); !e.empty()) return e;
    c.type = ScenarioCommand::dialog_ok;
    return "";
  }
  if (name == "clock_advance") {
    if (std::string e = want(1); !e.empty()) return e;
    c.type = ScenarioCommand::clock_advance;
    if (!to_double(w[1], c.seconds) || c.seconds < 0) return "clock_advance takes seconds >= 0";
    return "";
  }
  if (name == "display") {
    // The window was resized: the game sees the new size from this frame on (the view
    // follows it when the next run fits it, as in the window).
    if (std::string e = want(1); !e.empty()) return e;
    c.type = ScenarioCommand::display;
    if (!parse_display_size(w[1], c.display_w, c.display_h))
      return "display takes WxH, e.g. 1080x1920";
    return "";
  }
  return "unknown command '" + name + "'";
}

}  // namespace

bool parse_display_size(std::string_view text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  long long a = 0, b = 0;
  if (!to_long(text.substr(0, x), a) || !to_long(text.substr(x + 1), b)) return false;
  if (a < 1 || b < 1 || a > kMaxDisplaySide || b > kMaxDisplaySide) return false;
  w = int(a);
  h = int(b);
  return true;
}

ScenarioParse parse_scenario(const std::string& text) {
  ScenarioParse out;
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::vector<std::string> words;
    for (std::string word; ls >> word;) words.push_back(word);
    if (words.empty()) continue;
    auto fail = [&](const std::string& what) {
      out.commands.clear();
      out.error = "script:" + std::to_string(line_no) + ": " + what;
      return out;
    };
    ScenarioCommand c;
    c.line = line_no;
    if (!to_long(words[0], c.frame) || c.frame < 1) return fail("the frame must be a whole number from 1");
    if (words.size() < 2) return fail("a command must follow the frame");
    words.erase(words.begin());
    if (std::string e = parse_command(words, c); !e.empty()) return fail(e);
    out.commands.push_back(c);
  }
  std::stable_sort(out.commands.begin(), out.commands.end(),
                   [](const ScenarioCommand& a, const ScenarioCommand& b) { return a.frame < b.frame; });
  return out;
}

std::string read_script_file(const std::string& path, std::string& text) {
  namespace fs = std::filesystem;
  text.clear();
  const std::string shown = "script: " + path;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec) return shown + ": cannot read (" + ec.message() + ")";
  if (fs::is_directory(st)) return shown + " is a folder, not a script file";
  if (!fs::is_regular_file(st)) return shown + " is not a regular file";
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return shown + ": cannot read (" + ec.message() + ")";
  if (size > kMaxScriptBytes)
    return shown + " is " + std::to_string(size) + " bytes, more than a script may be (" +
           std::to_string(kMaxScriptBytes) + ")";
  std::ifstream in(path, std::ios::binary);
  if (!in) return shown + ": cannot read";
  // Read at most the limit even if the file grows meanwhile.
  text.resize(size_t(kMaxScriptBytes) + 1);
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  if (in.bad()) return shown + ": cannot read";
  if (text.size() > kMaxScriptBytes) {
    text.clear();
    return shown + " grew past " + std::to_string(kMaxScriptBytes) + " bytes while read";
  }
  return "";
}

}  // namespace mc
