/*
 * Turns script text into a frame-ordered list of commands by way of one table, kCommands, whose
 * rows pair a word parser with the action to run later. parse_scenario splits each line into
 * words, parse_command finds the row by name, and the row's parser fills a ScenarioCommand. The
 * parsers see only the words and that command, not the targets, so a bad line is reported before
 * any action runs. Errors travel as texts, with an empty string for success. read_script_file
 * stands before all this and fetches the text under a size limit.
 */
#include "platform/scenario.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ad_events.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "platform/services_local.h"
#include "platform/world.h"

namespace mc {

namespace {

// The whole text must be the number: for "12x" from_chars stops at the x, short of the end, and
// the result is false although out already holds 12. Empty text, a leading blank or plus sign, and
// a value too large for long long fail too.
bool to_long(std::string_view s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool to_double(const std::string& s, double& out) { return parse_number(s, out); }

using Words = std::vector<std::string>;

// "" when the line holds n arguments after the name, else the error.
std::string want(const Words& w, size_t n) {
  // The name itself is in w, so w must not be empty: the subtraction would wrap around on a size
  // of 0. parse_scenario sees to that by refusing a line with nothing after the frame.
  if (w.size() - 1 == n) return "";
  return w[0] + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
}

std::string parse_touch(const Words& w, ScenarioCommand& c, InputEvent::Type type) {
  if (std::string e = want(w, 2); !e.empty()) return e;
  c.event.type = type;
  // When Y fails, X is already stored in c; that does no harm, since parse_scenario drops the
  // command on any error.
  if (!to_double(w[1], c.event.x) || !to_double(w[2], c.event.y)) return w[0] + ": X and Y must be numbers";
  return "";
}

std::string parse_key(const Words& w, ScenarioCommand& c, InputEvent::Type type) {
  if (std::string e = want(w, 1); !e.empty()) return e;
  c.event.type = type;
  if (!key_from_name(w[1], c.event.key)) return "unknown key '" + w[1] + "' (backspace, right, space, up)";
  return "";
}

std::string parse_switch(const Words& w, ScenarioCommand& c) {
  if (std::string e = want(w, 1); !e.empty()) return e;
  // Compared as text, so "01" or "true" is refused rather than read as a number.
  if (w[1] != "0" && w[1] != "1") return w[0] + " takes 0 or 1";
  c.on = w[1] == "1";
  return "";
}

// The words from `first` on, joined by blanks.
std::string joined(const Words& w, size_t first) {
  std::string out;
  for (size_t i = first; i < w.size(); ++i) out += (i > first ? " " : "") + w[i];
  return out;
}

std::string parse_event(const Words& w, ScenarioCommand& c) {
  // Values that read as numbers are numbers, the rest texts.
  if (w.size() < 2) return "event takes a source and KEY=VALUE pairs";
  c.async.source = w[1];
  for (size_t i = 2; i < w.size(); ++i) {
    // The first '=' splits the pair, so "a=b=c" sets a to "b=c". An empty key is refused.
    const size_t eq = w[i].find('=');
    if (eq == std::string::npos || eq == 0) return "event: '" + w[i] + "' is not KEY=VALUE";
    const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
    double number = 0;
    if (to_double(value, number)) c.async.data.set(key, number);
    else c.async.data.set(key, value);
  }
  return "";
}

std::string parse_ad_event(const Words& w, ScenarioCommand& c) {
  if (std::string e = want(w, 2); !e.empty()) return e;
  double value = 0;
  if (!to_double(w[2], value)) return "ad_event: VALUE must be a number";
  c.async.source = kAdEventSource;
  // The script gives only the suffix; the prefix is put on here, so the event carries the full
  // type name.
  c.async.data.set("type", std::string(kAdEventPrefix) + w[1]);
  c.async.data.set("value", value);
  return "";
}

std::string parse_store_price(const Words& w, ScenarioCommand& c) {
  if (w.size() < 3) return "store_price takes a product and a price text";
  c.product = w[1];
  // The words were split at white space, so a run of several blanks inside the price comes out as
  // one.
  c.price = joined(w, 2);
  return "";
}

std::string parse_store_event(const Words& w, ScenarioCommand& c) {
  if (std::string e = want(w, 2); !e.empty()) return e;
  double type = 0, index = 0;
  if (!to_double(w[1], type) || !to_double(w[2], index)) return "store_event: TYPE and INDEX must be numbers";
  c.async.source = kStoreEventSource;
  c.async.data.set("type", type);
  c.async.data.set("index", index);
  return "";
}

std::string parse_store_purchase(const Words& w, ScenarioCommand& c) {
  if (std::string e = want(w, 3); !e.empty()) return e;
  if (!to_double(w[1], c.index) || !to_double(w[2], c.status)) return "store_purchase: INDEX and STATUS must be numbers";
  c.product = w[3];
  return "";
}

std::string parse_share_result(const Words& w, ScenarioCommand& c) {
  if (w.size() < 3) return "share_result takes COMPLETED (0 or 1), ACTIVITY and an optional NAME";
  if (w[1] != "0" && w[1] != "1") return "share_result: COMPLETED must be 0 or 1";
  long long activity = 0;
  // Checked while still a long long, because the cast to int below would change a value outside
  // int's range.
  if (!to_long(w[2], activity) || activity < INT_MIN || activity > INT_MAX)
    return "share_result: ACTIVITY must be a whole number";
  c.share.completed = w[1] == "1";
  c.share.activity = int(activity);
  // With no NAME, w has three words and joined returns an empty string.
  c.share.activity_name = joined(w, 3);
  return "";
}

std::string parse_clock_advance(const Words& w, ScenarioCommand& c) {
  if (std::string e = want(w, 1); !e.empty()) return e;
  if (!to_double(w[1], c.seconds) || c.seconds < 0) return "clock_advance takes seconds >= 0";
  return "";
}

std::string parse_display(const Words& w, ScenarioCommand& c) {
  if (std::string e = want(w, 1); !e.empty()) return e;
  if (!parse_display_size(w[1], c.display_w, c.display_h)) return "display takes WxH, e.g. 1080x1920";
  return "";
}

// Gives want the signature a table row needs, for a command that takes no arguments.
std::string parse_nothing(const Words& w, ScenarioCommand&) { return want(w, 0); }

void push_input(const ScenarioCommand& c, ScenarioTargets& t) { t.world.input.push(c.event); }
// Shared by event, ad_event and store_event: their parsers have already built the whole
// AsyncEvent, so nothing is left but to queue it.
void deliver(const ScenarioCommand& c, ScenarioTargets& t) { t.world.queue_async(c.async); }

// Parsed commands keep pointers to these rows, which is sound because the array lives as long as
// the program. The lambdas capture nothing, as they must to become the plain function pointers of
// a row; what they need comes in through the command and the targets. The row order is the order
// scenario_commands hands out.
constexpr auto kCommands = std::to_array<ScenarioCommandRow>({
    {"touch_down", [](const Words& w, ScenarioCommand& c) { return parse_touch(w, c, InputEvent::touch_down); },
     &push_input, "touch_down X Y", "the finger goes down at view coordinates (pixels from the view's top-left)"},
    {"touch_move", [](const Words& w, ScenarioCommand& c) { return parse_touch(w, c, InputEvent::touch_move); },
     &push_input, "touch_move X Y", "the held finger moves"},
    {"touch_up", [](const Words& w, ScenarioCommand& c) { return parse_touch(w, c, InputEvent::touch_up); },
     &push_input, "touch_up X Y", "the finger is lifted"},
    {"key_press", [](const Words& w, ScenarioCommand& c) { return parse_key(w, c, InputEvent::key_down); },
     &push_input, "key_press NAME", "the key goes down: `backspace` (the device's back key), `right`, `space`, `up`"},
    {"key_release", [](const Words& w, ScenarioCommand& c) { return parse_key(w, c, InputEvent::key_up); },
     &push_input, "key_release NAME", "the key comes up"},
    {"online", &parse_switch, [](const ScenarioCommand& c, ScenarioTargets& t) { t.network.set_online(c.on); },
     "online 0\\|1", "network reachability (default 1); on frame 1 it holds from the launch on"},
    {"game_services", &parse_switch,
     [](const ScenarioCommand& c, ScenarioTargets& t) { t.game_services.set_available(c.on); }, "game_services 0\\|1",
     "the game services are available (default 0)"},
    {"clock_advance", &parse_clock_advance,
     [](const ScenarioCommand& c, ScenarioTargets& t) { t.world.clock.advance(c.seconds); }, "clock_advance SECONDS",
     "moves the game's clock on"},
    {"store_available", &parse_switch,
     [](const ScenarioCommand& c, ScenarioTargets& t) { t.store.set_available(c.on); }, "store_available 0\\|1",
     "the store can be used (default 1)"},
    {"store_price", &parse_store_price,
     [](const ScenarioCommand& c, ScenarioTargets& t) { t.store.set_price(c.product, c.price); },
     "store_price PRODUCT TEXT...",
     "the price text the store gives for a product (default \"$0.99\" for every product the game registers; the "
     "words after the product are joined by blanks)"},
    {"store_event", &parse_store_event, &deliver, "store_event TYPE INDEX",
     "the store's asynchronous answer (`type`, `index`), delivered at the start of the frame; the game then asks the "
     "store for that purchase's details (an answer that comes before the play room stands, during start-up or the "
     "splash, is kept and taken once on the play room's first frame)"},
    {"store_purchase", &parse_store_purchase,
     [](const ScenarioCommand& c, ScenarioTargets& t) { t.store.set_purchase(c.index, c.status, c.product); },
     "store_purchase INDEX STATUS PRODUCT",
     "the details the store gives for purchase INDEX (status 0 = completed); put it on the same frame as its "
     "`store_event` or before"},
    // As the window does on a resize: the size changes now, the view at the next fit.
    {"display", &parse_display,
     [](const ScenarioCommand& c, ScenarioTargets& t) {
       // Both sides come from parse_display_size, so they lie between 1 and kMaxDisplaySide here.
       t.world.display_w = c.display_w;
       t.world.display_h = c.display_h;
     },
     "display WxH",
     "the window was resized to W x H pixels: the display the game sees changes from this frame on, and the view "
     "follows when the next run fits it (as in the window)"},
    {"ad_event", &parse_ad_event, &deliver, "ad_event SUFFIX VALUE",
     "the ad network's event `adnetwork_SUFFIX` with a number VALUE (1 or 0 for the load, show and reward events), "
     "delivered at the start of the frame, e.g. `ad_event interstitial_hidden 1`"},
    {"signed_in", &parse_switch,
     [](const ScenarioCommand& c, ScenarioTargets& t) { t.game_services.set_signed_in(c.on); }, "signed_in 0\\|1",
     "the game services' sign-in answer; once a script uses it, a sign-in the game starts waits for it (without it, "
     "sign-in succeeds at once)"},
    {"share_result", &parse_share_result,
     [](const ScenarioCommand& c, ScenarioTargets& t) { t.share.finish(c.share); },
     "share_result COMPLETED ACTIVITY [NAME...]",
     "the share sheet has finished: COMPLETED 0 or 1, ACTIVITY a whole number (4 is Mail), NAME the service's own "
     "name for the target"},
    {"dialog_ok", &parse_nothing, [](const ScenarioCommand&, ScenarioTargets& t) { t.message_box.answer(); },
     "dialog_ok", "the player presses OK on the message box's front message"},
    {"event", &parse_event, &deliver, "event SOURCE KEY=VALUE...",
     "any other service answer delivered at the start of the frame; values that read as numbers are numbers, the "
     "rest texts"},
});

// Parses one command's words (after the frame); returns an error text or "".
std::string parse_command(const Words& w, ScenarioCommand& c) {
  for (const ScenarioCommandRow& row : kCommands) {
    if (w[0] != row.name) continue;
    // Set before the row's parser runs; apply_scenario_command calls through this pointer without
    // a null check, so a command must pass through here before it is applied.
    c.row = &row;
    return row.parse(w, c);
  }
  return "unknown command '" + w[0] + "'";
}

}  // namespace

std::span<const ScenarioCommandRow> scenario_commands() { return kCommands; }

bool parse_display_size(std::string_view text, int& w, int& h) {
  // "1080x1920" splits at index 4 into 1080 and 1920. "10x20x30" fails, because "20x30" is not
  // wholly a number.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  long long a = 0, b = 0;
  if (!to_long(text.substr(0, x), a) || !to_long(text.substr(x + 1), b)) return false;
  // The bounds are checked before the casts to int, and w and h are written only on success, so a
  // caller keeps its old size when the text is refused.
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
    // Cuts at the first '#' wherever it stands, so no argument, not even a price or an event
    // value, can contain one.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::vector<std::string> words;
    // Splitting at white space also drops the carriage return that getline leaves on lines ending
    // in CR LF, which matters since the script file is read in binary mode.
    for (std::string word; ls >> word;) words.push_back(word);
    // Blank and comment-only lines are skipped after line_no has counted them, so error texts
    // still point at the right line of the script.
    if (words.empty()) continue;
    // One bad line voids the script: the commands parsed so far are cleared, so a result with an
    // error holds none of them.
    auto fail = [&](const std::string& what) {
      out.commands.clear();
      out.error = "script:" + std::to_string(line_no) + ": " + what;
      return out;
    };
    ScenarioCommand c;
    c.line = line_no;
    if (!to_long(words[0], c.frame) || c.frame < 1) return fail("the frame must be a whole number from 1");
    if (words.size() < 2) return fail("a command must follow the frame");
    // With the frame gone, words[0] is the command's name and the arguments start at 1, as the row
    // parsers expect.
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
  // The kind of file is settled before it is opened, since opening a pipe can block until
  // something writes to it. status follows symbolic links, so a link to a regular file is
  // accepted.
  const fs::file_status st = fs::status(path, ec);
  if (ec) return shown + ": cannot read (" + ec.message() + ")";
  if (fs::is_directory(st)) return shown + " is a folder, not a script file";
  if (!fs::is_regular_file(st)) return shown + " is not a regular file";
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return shown + ": cannot read (" + ec.message() + ")";
  // Tested before the buffer below is allocated, so an oversized file is refused without reading
  // it.
  if (size > kMaxScriptBytes)
    return shown + " is " + std::to_string(size) + " bytes, more than a script may be (" +
           std::to_string(kMaxScriptBytes) + ")";
  std::ifstream in(path, std::ios::binary);
  if (!in) return shown + ": cannot read";
  // Read at most the limit even if the file grows meanwhile.
  text.resize(size_t(kMaxScriptBytes) + 1);
  // The buffer is one byte longer than the limit: a file of exactly 16777216 bytes passes, while
  // one that has grown beyond that fills the extra byte and is caught below.
  in.read(text.data(), std::streamsize(text.size()));
  // A file shorter than the buffer ends the read with the fail and end-of-file bits set. That is
  // the normal case, so the length comes from gcount and only bad() counts as an error.
  text.resize(size_t(in.gcount()));
  if (in.bad()) return shown + ": cannot read";
  if (text.size() > kMaxScriptBytes) {
    text.clear();
    return shown + " grew past " + std::to_string(kMaxScriptBytes) + " bytes while read";
  }
  return "";
}

}  // namespace mc
