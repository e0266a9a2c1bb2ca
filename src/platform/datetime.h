// Date-times as the game stores them: seconds since 1970-01-01 00:00:00 in local
// wall-clock time (no time zone), kept as a double so they sit in the save maps as numbers.
#pragma once
#include <string>

namespace mc {

using DateTime = double;

DateTime datetime_from_parts(int year, int month, int day, int hour, int minute, int second);
DateTime datetime_plus_minutes(DateTime t, double minutes);
// (b - a) in hours.
double datetime_span_hours(DateTime a, DateTime b);
// Parses "YYYY-MM-DDTHH:MM:SS"; false when malformed or out of range.
bool parse_datetime(const std::string& text, DateTime& out);
std::string format_datetime(DateTime t);
// The machine's local time now.
DateTime local_now();

// The game's clock: real local time on the desktop; in a headless run it starts at the
// given moment and advances by one frame's time per frame.
class Clock {
 public:
  void set_manual(DateTime start) { manual_ = true; now_ = start; }
  bool manual() const { return manual_; }
  DateTime now() const { return manual_ ? now_ : local_now(); }
  void advance(double seconds) { if (manual_) now_ += seconds; }

 private:
  bool manual_ = false;
  DateTime now_ = 0;
};

}  // namespace mc
