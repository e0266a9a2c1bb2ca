/*
 * Writes a played game as a text script: a header of # lines with the replay command, then one
 * line per input event or change of display size, led by the number of the frame it belongs to.
 * The constructor writes the header, before_frame has to be called ahead of a frame with that
 * frame's number and input, and finish adds the frame count to use for N.
 */
#include "game/session_recorder.h"

#include <string>
#include <string_view>

#include "platform/number_text.h"

namespace mc {

namespace {

// Indexed by e.type in write_event, so the order must follow the values of InputEvent's touch
// types.
constexpr std::string_view kTouchNames[] = {"touch_down", "touch_move", "touch_up"};

// The shortest text that reads back as the same number, so positions replay exactly.
std::string exact(double v) { return shortest_number(v); }

void write_event(std::ostream& out, long long frame, const InputEvent& e) {
  out << frame << " ";
  if (e.type == InputEvent::key_down || e.type == InputEvent::key_up) {
    out << (e.type == InputEvent::key_down ? "key_press " : "key_release ") << kKeyNames[size_t(e.key)];
  } else {
    out << kTouchNames[e.type] << " " << exact(e.x) << " " << exact(e.y);
  }
  out << "\n";
}

}  // namespace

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
  // Written only when the size has changed, and ahead of the frame's input, so the script names
  // the new size before the touches made on it.
  if (display_w != display_w_ || display_h != display_h_) {
    display_w_ = display_w;
    display_h_ = display_h;
    out_ << next << " display " << display_w << "x" << display_h << "\n";
  }
  for (const InputEvent& e : pushed) write_event(out_, next, e);
}

void SessionRecorder::finish(long long last) {
  out_ << "# ended after frame " << last << " (N = " << last << ")\n";
  out_.flush();
}

}  // namespace mc
