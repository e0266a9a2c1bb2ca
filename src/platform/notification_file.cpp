/*
 * Mirrors a list of scheduled notifications in a file and turns the due ones into banners. load
 * fills pending_, schedule adds to it, and deliver_due moves what is due into waiting_, from which
 * tick feeds the banner one at a time. Only pending_ is saved, so a notification still in waiting_
 * does not survive the end of the program.
 */
#include "platform/notification_file.h"

#include <algorithm>
#include <sstream>

namespace mc {

namespace {

constexpr char kSeparator = '\t';
constexpr const char* kFileHeader = "# Meow Climb's pending notifications: time, tag, title, text (tab separated)";

// Tabs and line breaks would break the line apart: a text keeps them as blanks.
std::string one_field(std::string s) {
  // A tab left in a text would give load a fifth field, and it drops a line that does not have
  // exactly four.
  std::replace_if(s.begin(), s.end(), [](char c) { return c == kSeparator || c == '\n' || c == '\r'; }, ' ');
  return s;
}

}  // namespace

NotificationFile::NotificationFile(World& world, std::filesystem::path folder)
    : LocalNotifications(world.log), world_(world), file_(std::move(folder), kFile, world.log, "notifications") {}

void NotificationFile::load() {
  pending_.clear();
  std::string text;
  if (file_.read(text) != StandinFile::Read::ok) return;
  std::istringstream in(text);
  const DateTime now = world_.clock.now();
  int line_no = 0;
  bool dropped = false;
  for (std::string line; std::getline(in, line);) {
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream ls(line);
    for (std::string f; std::getline(ls, f, kSeparator);) fields.push_back(f);
    Scheduled n;
    if (fields.size() != 4 || !parse_datetime(fields[0], n.when)) {
      world_.log.write(std::string("notifications: ") + kFile + ":" + std::to_string(line_no) + ": not understood, dropped");
      dropped = true;
      continue;
    }
    n.tag = fields[1];
    n.title = fields[2];
    n.text = fields[3];
    if (n.when <= now) {
      world_.log.write("notifications: " + n.tag + " came due while the game was closed");
      dropped = true;
      continue;
    }
    pending_.push_back(std::move(n));
  }
  // Rewriting removes the dropped lines, so they are not logged again at the next load; a file
  // with nothing to drop is left alone.
  if (dropped) save();
}

void NotificationFile::schedule(DateTime when, const std::string& title, const std::string& text,
                                const std::string& tag) {
  LocalNotifications::schedule(when, title, text, tag);
  if (when <= world_.clock.now()) {
    world_.log.write("notifications: " + tag + " lies in the past; not kept");
    return;
  }
  // Removing the earlier entry before adding the new one keeps a rescheduled notification from
  // coming up twice.
  std::erase_if(pending_, [&](const Scheduled& n) { return n.tag == tag; });
  pending_.push_back({when, one_field(title), one_field(text), one_field(tag)});
  save();
}

void NotificationFile::deliver_due() {
  const DateTime now = world_.clock.now();
  auto due = [&](const Scheduled& n) { return n.when <= now; };
  // Leaves early so that the file is not rewritten at every look.
  if (std::none_of(pending_.begin(), pending_.end(), due)) return;
  for (const Scheduled& n : pending_) {
    if (!due(n)) continue;
    world_.log.write("notifications: " + n.tag + " is due: " + n.title + " " + n.text);
    waiting_.push_back(n);
  }
  // Uses the same moment as the loop above, so exactly the notifications copied to waiting_ leave
  // pending_, even if the clock moves on meanwhile.
  std::erase_if(pending_, due);
  save();
}

void NotificationFile::tick() {
  banner_.tick();
  // With 60 the first look comes on the 60th tick, the next on the 120th.
  if (++frames_ % kCheckEveryFrames == 0) deliver_due();
  // busy_ is tested before it is called, because calling an empty std::function throws.
  if (waiting_.empty() || banner_.shown() || (busy_ && busy_())) return;
  const Scheduled& n = waiting_.front();
  banner_.say(n.text, n.title);
  world_.log.write("notifications: banner for " + n.tag);
  // Comes last because n refers to the front element; the banner has made its own copies by now.
  waiting_.pop_front();
}

void NotificationFile::save() const {
  std::ostringstream out;
  out << kFileHeader << "\n";
  for (const Scheduled& n : pending_)
    out << format_datetime(n.when) << kSeparator << n.tag << kSeparator << n.title << kSeparator << n.text << "\n";
  file_.write(out.str());
}

}  // namespace mc
