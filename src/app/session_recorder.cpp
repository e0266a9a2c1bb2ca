/*
 * Writes a game as text lines: a commented header with the replay command, then one line per input
 * event or display change, each led by its frame number. Lines leave in the order of the calls and
 * nothing is sorted or held back, so before_frame() must be called in frame order. The recorder
 * remembers just the last display size; the stream belongs to the caller and must outlive it.
 * Apart from that, a guarded copy of the save folder can be made for the replay to start from.
 */
#include "app/session_recorder.h"

#include <string>
#include <string_view>
#include <system_error>

#include "platform/number_text.h"

namespace mc {

namespace {

// Indexed by the event's type, so the order here must match the touch values of InputEvent.
constexpr std::string_view kTouchNames[] = {"touch_down", "touch_move", "touch_up"};

// The shortest text that reads back as the same number, so positions replay exactly.
std::string exact(double v) { return shortest_number(v); }

// A touch_down at (12.5, 40.25) seen by frame 7 becomes "7 touch_down 12.5 40.25".
void write_event(std::ostream& out, long long frame, const InputEvent& e) {
  out << frame << " ";
  if (e.type == InputEvent::key_down || e.type == InputEvent::key_up) {
    out << (e.type == InputEvent::key_down ? "key_press " : "key_release ") << kKeyNames[size_t(e.key)];
  } else {
    out << kTouchNames[e.type] << " " << exact(e.x) << " " << exact(e.y);
  }
  out << "\n";
}

namespace fs = std::filesystem;

// The path as the file system resolves it (links followed as far as they exist), so that two
// spellings of one folder compare equal.
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? p.lexically_normal() : r;
}

// True when `inner` is `outer` or lies somewhere inside it.
bool within(const fs::path& inner, const fs::path& outer) {
  // Whole path parts are compared, not characters: /a/saves2 is not within /a/saves.
  auto i = inner.begin(), o = outer.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the empty last part of a path ending in '/'
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

std::string copy_saves_for_recording(const fs::path& saves, const fs::path& copy, const fs::path& recording) {
  const fs::path from = resolved(saves), to = resolved(copy), file = resolved(recording);
  // Equal paths pass either test; nested ones need both, since either folder may be the outer one.
  if (within(to, from) || within(from, to))
    return "the copy of the saves " + copy.string() + " would overwrite the save folder being played from (" +
           saves.string() + "); record under another name, or play from a copy of those saves";
  if (within(file, from))
    return "the recording " + recording.string() + " would be written into the save folder " + saves.string();
  std::error_code ec;
  // An empty folder already there is accepted, while a plain file of that name is refused.
  if (fs::exists(to, ec) && !(fs::is_directory(to, ec) && fs::is_empty(to, ec)))
    return copy.string() + " already exists and holds files (an earlier recording's saves?); it is never "
           "emptied: move it away or record under another name";
  fs::create_directories(to, ec);
  if (ec) return "cannot make " + copy.string() + ": " + ec.message();
  // The copy folder has been made by now and stays empty.
  if (!fs::exists(from, ec)) return "";  // a fresh install: nothing saved yet
  fs::copy(from, to, fs::copy_options::recursive, ec);
  return ec ? "cannot copy the saves into " + copy.string() + ": " + ec.message() : "";
}

SessionRecorder::SessionRecorder(std::ostream& out, const RecordingStart& start)
    : out_(out), display_w_(start.display_w), display_h_(start.display_h) {
  out_ << "# Meow Climb recording. Replay with:\n"
       << "# meowclimb --headless --display " << start.display_w << "x" << start.display_h
       << " --seed " << start.seed << " --clock " << format_datetime(start.clock)
       << (start.autopilot ? " --autopilot" : "") << (start.ios ? " --ios" : "")
       << (start.lesson ? " --lesson" : "")
       << " --script THIS_FILE --frames N\n";
}

void SessionRecorder::before_frame(long long next, int display_w, int display_h,
                                   const std::vector<InputEvent>& pushed) {
  // The header already names the starting size, so only a later change is written, ahead of the
  // same frame's events.
  if (display_w != display_w_ || display_h != display_h_) {
    display_w_ = display_w;
    display_h_ = display_h;
    out_ << next << " display " << display_w << "x" << display_h << "\n";
  }
  for (const InputEvent& e : pushed) write_event(out_, next, e);
}

// The frame count is known only now, so the N left open in the header is given here.
void SessionRecorder::finish(long long last) {
  out_ << "# ended after frame " << last << " (N = " << last << ")\n";
  out_.flush();
}

}  // namespace mc
