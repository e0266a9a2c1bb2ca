/*
 * Plays a store on the desktop, from a settings file to a drawn dialog and the events that answer
 * it. load_settings feeds each line to apply_setting, which sets prices, availability and the
 * network switch. buy fills pending_ and starts a countdown, tick turns that into asking_, and
 * click passes the choice to answer, which records the purchase and queues its event. restore
 * replays the remembered products through the same records and events. The constructor reads no
 * settings.
 */
#include "platform/store_sandbox.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <tuple>

#include "platform/outside_text.h"
#include "platform/overlay_text.h"

namespace mc {

namespace {

using overlay::draw_text;
using overlay::fill;
using overlay::kGlyphH;

constexpr int kSettingsCheckFrames = 60;  // how often the settings file is looked at

// The defaults: dollars, a regular cat at 0.99, the lucky cat dearer, and the Furlow tiers
// of three cats each (the first tier free, as in the Furlow week: its price reads "free",
// as a store names a product that costs nothing, rather than "$0.00").
constexpr const char* kDefaultSettings =
    "# The desktop store sandbox. Read again whenever this file is saved.\n"
    "# available 0|1   the store answers at all\n"
    "# online 0|1      the device has a network connection\n"
    "# price PRODUCT TEXT, or price * TEXT for every product not named\n"
    "available 1\n"
    "online 1\n"
    "price * $0.99\n"
    "price vok.cat.50 $1.99\n"
    "price vok.cat.51 free\n"
    "price vok.cat.52 free\n"
    "price vok.cat.53 free\n"
    "price vok.cat.54 $0.99\n"
    "price vok.cat.55 $0.99\n"
    "price vok.cat.56 $0.99\n"
    "price vok.cat.57 $1.49\n"
    "price vok.cat.58 $1.49\n"
    "price vok.cat.59 $1.49\n"
    "price vok.cat.60 $1.99\n"
    "price vok.cat.61 $1.99\n"
    "price vok.cat.62 $1.99\n";

constexpr Color kPanel{34, 36, 52}, kBorder{236, 236, 236}, kText{255, 255, 255};
constexpr Color kBuyColour{62, 156, 84}, kCancelColour{178, 70, 70};
constexpr int kDialogMaxW = 84, kDialogH = 46, kEdge = 4, kButtonH = 11;
// Rows from the dialog's top: the buttons end at 31 + 11 = 42, which leaves kEdge (4) of the 46
// rows below them.
constexpr int kTitleTop = 4, kProductTop = 13, kPriceTop = 21, kButtonsTop = 31;

}  // namespace

SandboxStore::SandboxStore(World& world, LocalNetwork& network, std::filesystem::path folder)
    : LocalStore(world.log),
      world_(world),
      network_(network),
      settings_(folder, kSettingsFile, world.log, "store sandbox"),
      purchases_(folder, kPurchasesFile, world.log, "store sandbox") {}

void SandboxStore::load_settings() {
  std::string text;
  StandinFile::Read got = settings_.read(text);
  if (got == StandinFile::Read::missing) {
    if (!settings_.write(kDefaultSettings)) log().write("store sandbox: " + std::string(kSettingsFile) + " not written; using the defaults");
    // Reading back what was just written sends a new file down the same path as an old one. If the
    // write failed, this read is not ok either and the built-in text is parsed instead.
    got = settings_.read(text);
  }
  if (got != StandinFile::Read::ok) text = kDefaultSettings;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in a log line matches the one an editor
    // shows.
    ++n;
    // The cut is made at a '#' anywhere in the line, so a price text cannot contain one.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::vector<std::string> words;
    for (std::string w; ls >> w;) words.push_back(w);
    if (!words.empty()) apply_setting(words, n);
  }
  std::error_code ec;
  settings_time_ = std::filesystem::last_write_time(settings_.path(), ec);
  log().write(std::string("store sandbox: settings read from ") + kSettingsFile);
}

// Expects at least one word, which load_settings ensures by skipping blank lines.
void SandboxStore::apply_setting(const std::vector<std::string>& w, int line) {
  const std::string where = std::string(kSettingsFile) + ":" + std::to_string(line) + ": ";
  const bool switch_word = w.size() == 2 && (w[1] == "0" || w[1] == "1");
  if (w[0] == "available" && switch_word) {
    set_available(w[1] == "1");
  } else if (w[0] == "online" && switch_word) {
    network_.set_online(w[1] == "1");
  } else if (w[0] == "price" && w.size() >= 3) {
    std::string text;
    // The line was split at blanks, so the price is joined again from the third word on with
    // single spaces: "price vok.cat.50 1.99   USD" gives "1.99 USD".
    for (size_t i = 2; i < w.size(); ++i) text += (i > 2 ? " " : "") + w[i];
    text = bounded_text(std::move(text), "store sandbox: " + where + "the price", &log());
    if (w[1] == "*") set_default_price(text);
    else set_price(w[1], text);
  } else {
    log().write("store sandbox: " + where + "not understood, skipped");
  }
}

void SandboxStore::buy(const std::string& product) {
  LocalStore::buy(product);
  // One purchase at a time, since pending_ holds a single product: delay_ covers the wait before
  // the dialog and asking_ the dialog itself. A refused request gets a log line but no store
  // event.
  if (asking_ || delay_ > 0) {
    log().write("store sandbox: already asking about " + pending_ + "; " + product + " refused");
    return;
  }
  pending_ = product;
  // Taken now, so a settings file read again while the dialog stands does not change the price
  // shown in it.
  pending_price_ = price(product);
  delay_ = kAskDelayFrames;
}

void SandboxStore::tick() {
  // The test for a running delay comes first, so an idle store stays at 0 and does not open a
  // dialog. With kAskDelayFrames at 30, the 30th tick after buy opens it.
  if (delay_ > 0 && --delay_ == 0) asking_ = true;
  if (++frames_ % kSettingsCheckFrames != 0) return;
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(settings_.path(), ec);
  // Any difference counts, so a file put back with an older time is read too. When the time cannot
  // be had, as for a deleted file, the current settings stay.
  if (!ec && t != settings_time_) load_settings();
}

void SandboxStore::answer(bool bought) {
  if (!asking_) return;
  // Cleared first, so a second answer to the same dialog returns above and queues nothing.
  asking_ = false;
  const double index = next_purchase_index();
  // The event carries only the index, so the purchase must be stored under it before the event is
  // queued.
  set_purchase(index, bought ? kStatusBought : kStatusCancelled, pending_);
  if (bought) remember(pending_);
  log().write("store sandbox: " + pending_ + (bought ? " bought" : " cancelled"));
  AsyncEvent e{std::string(kStoreEventSource), {}};
  e.data.set("type", kPurchaseEventType);
  e.data.set("index", index);
  world_.queue_async(std::move(e));
  pending_.clear();
}

void SandboxStore::restore() {
  LocalStore::restore();
  for (const std::string& product : remembered()) {
    // Each product gets an index and a record of its own, so the events queued here can be handled
    // one by one later.
    const double index = next_purchase_index();
    set_purchase(index, kStatusBought, product);
    AsyncEvent e{std::string(kStoreEventSource), {}};
    e.data.set("type", kRestoreEventType);
    e.data.set("index", index);
    world_.queue_async(std::move(e));
  }
}

void SandboxStore::remember(const std::string& product) {
  std::vector<std::string> known = remembered();
  // A product bought twice is kept once, so a restore reports it once.
  if (std::find(known.begin(), known.end(), product) != known.end()) return;
  known.push_back(product);
  std::string text;
  // The whole list is written, because a write replaces the file and does not append to it.
  for (const std::string& p : known) text += p + "\n";
  if (!purchases_.write(text)) log().write("store sandbox: cannot remember the purchase of " + product);
}

// The products bought here before; a line that is no product of a store (too long, or with
// blanks) is skipped.
std::vector<std::string> SandboxStore::remembered() const {
  std::vector<std::string> out;
  std::string text;
  if (purchases_.read(text) != StandinFile::Read::ok) return out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line.size() > kMaxOutsideTextBytes || line.find_first_of(" \t\r") != std::string::npos) {
      world_.log.write("store sandbox: " + std::string(kPurchasesFile) + ": a line that names no product, skipped");
      continue;
    }
    out.push_back(line);
  }
  return out;
}

// Used by both click and draw_over, so the boxes hit are the boxes drawn. For a 120 x 90 frame the
// dialog is 84 wide at (18, 22), and its buttons are 36 wide at x 22 and 62.
SandboxStore::Layout SandboxStore::layout(int fw, int fh) {
  Layout l;
  l.dialog.w = std::min(fw - 2 * kEdge, kDialogMaxW);
  l.dialog.h = kDialogH;
  l.dialog.x = (fw - l.dialog.w) / 2;
  l.dialog.y = (fh - l.dialog.h) / 2;
  const int bw = (l.dialog.w - 3 * kEdge) / 2;
  l.buy = {l.dialog.x + kEdge, l.dialog.y + kButtonsTop, bw, kButtonH};
  l.cancel = {l.dialog.x + 2 * kEdge + bw, l.dialog.y + kButtonsTop, bw, kButtonH};
  return l;
}

void SandboxStore::click(int px, int py, int fw, int fh) {
  if (!asking_) return;
  const Layout l = layout(fw, fh);
  if (l.buy.contains(px, py)) answer(true);
  else if (l.cancel.contains(px, py)) answer(false);
}

void SandboxStore::draw_over(Canvas& f) const {
  if (!asking_) return;
  const Layout l = layout(f.w(), f.h());
  const Box& d = l.dialog;
  // A box one pixel larger on every side goes down first; the panel painted over it leaves the
  // border.
  fill(f, {d.x - 1, d.y - 1, d.w + 2, d.h + 2}, kBorder);
  fill(f, d, kPanel);
  const int cx = d.x + d.w / 2;
  draw_text(f, cx, d.y + kTitleTop, "Sandbox store", kText);
  draw_text(f, cx, d.y + kProductTop, pending_, kText);
  draw_text(f, cx, d.y + kPriceTop, pending_price_, kText);
  for (const auto& [box, colour, word] : {std::tuple{l.buy, kBuyColour, "Buy"}, std::tuple{l.cancel, kCancelColour, "Cancel"}}) {
    fill(f, box, colour);
    draw_text(f, box.x + box.w / 2, box.y + (box.h - kGlyphH) / 2, word, kText);
  }
}

}  // namespace mc
