/*
 * Turns calendar fields into a count of seconds and back, going through a day number in both
 * directions. parse_datetime checks the text's shape, then its ranges, and only then hands the
 * fields to datetime_from_parts. format_datetime clamps the time, splits it into days and a
 * remainder, and lets civil_from_days recover the date. Both day conversions count years from
 * March in 400-year eras of 146097 days and must share the offset 719468 to remain inverses.
 */
#include "platform/datetime.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace mc {

namespace {
// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, so a leap day falls last and
  // shifts no month after it.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, so 4 * 146097 + 135080 - 719468 =
  // 0.
  return era * 146097 + (long long)doe - 719468;
}

void civil_from_days(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // The corrections keep a leap year's last day in its own year: doe 1460 gives 1459 / 365 = 3,
  // not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}

bool valid_date(int y, int mo, int d) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes the table; February passes with 29 here, and the leap
  // rule below turns that down in common years.
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1]) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(mo == 2 && d == 29 && !leap);
}
}  // namespace

DateTime datetime_from_parts(int year, int month, int day, int hour, int minute, int second) {
  return double(days_from_civil(year, unsigned(month), unsigned(day))) * 86400.0 + hour * 3600.0 +
         minute * 60.0 + second;
}

DateTime datetime_plus_minutes(DateTime t, double minutes) { return t + minutes * 60.0; }

double datetime_span_hours(DateTime a, DateTime b) { return (b - a) / 3600.0; }

namespace {
// "YYYY-MM-DDTHH:MM:SS": 'd' marks a digit, any other character must be itself.
constexpr std::string_view kDateTimePattern = "dddd-dd-ddTdd:dd:dd";

// The number the digits text[at, at + n) form; the pattern has checked they are digits.
int digits_at(const std::string& text, size_t at, size_t n) {
  int v = 0;
  for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
  return v;
}
}  // namespace

bool parse_datetime(const std::string& text, DateTime& out) {
  if (text.size() != kDateTimePattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kDateTimePattern[i] == 'd' ? !digit : text[i] != kDateTimePattern[i]) return false;
  }
  const int y = digits_at(text, 0, 4), mo = digits_at(text, 5, 2), d = digits_at(text, 8, 2),
            h = digits_at(text, 11, 2), mi = digits_at(text, 14, 2), s = digits_at(text, 17, 2);
  if (!valid_date(y, mo, d) || h > 23 || mi > 59 || s > 59) return false;
  out = datetime_from_parts(y, mo, d, h, mi, s);
  return true;
}

std::string format_datetime(DateTime t) {
  // A clock far off (or a time from a damaged save) is written as the nearest of years
  // 0000 and 9999: the conversions below would overflow past them.
  static const DateTime kFirst = datetime_from_parts(0, 1, 1, 0, 0, 0);
  static const DateTime kLast = datetime_from_parts(9999, 12, 31, 23, 59, 59);
  if (!(t >= kFirst)) t = kFirst;  // also NaN
  if (t > kLast) t = kLast;
  long long secs = static_cast<long long>(std::floor(t));
  // Rounds toward minus infinity so the remainder stays within 0..86399: -1 second gives day -1
  // and 86399, which is 23:59:59 on 1969-12-31.
  long long days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  long long rem = secs - days * 86400;
  int y, m, d;
  civil_from_days(days, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, int(rem / 3600),
                int(rem / 60 % 60), int(rem % 60));
  return buf;
}

DateTime local_now() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0.
  return datetime_from_parts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                             tm.tm_sec);
}

}  // namespace mc
