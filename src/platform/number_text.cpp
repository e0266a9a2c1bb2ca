#include "platform/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace mc {

namespace {

// 17 significant digits always read back as the same double.
constexpr int kMaxDigits = 17;
// Scientific notation writes at least this many exponent digits ("1e+05").
constexpr int kMinExponentDigits = 2;

// A positive finite number as its significant digits (no trailing zeros) and the power of
// ten of the first one: "15", 3 is 1.5e3.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

bool reads_back_as(const std::string& text, double v) { return std::strtod(text.c_str(), nullptr) == v; }

std::string as_text(uint64_t mantissa, int exponent) {
  return std::to_string(mantissa) + "e" + std::to_string(exponent);
}

// `mantissa` x 10^`scale` as a Decimal.
Decimal normalize(uint64_t mantissa, int scale) {
  Decimal d;
  d.digits = std::to_string(mantissa);
  d.exponent = scale + int(d.digits.size()) - 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The fewest digits that read back as `v` (positive, finite). With that many digits the
// correctly rounded value is the nearest, but next to a power of two the rounding interval
// is lopsided, so a neighbour one unit away may read back where the nearest does not.
Decimal shortest_digits(double v) {
  char buf[64];
  for (int p = 1;; ++p) {  // ends by kMaxDigits, which always read back
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
    // buf is "D.DDDDe+XX": gather the digits and the exponent.
    uint64_t mantissa = 0;
    const char* c = buf;
    for (; *c != 'e'; ++c) {
      if (*c != '.') mantissa = mantissa * 10 + uint64_t(*c - '0');
    }
    const int scale = std::atoi(c + 1) - (p - 1);  // value = mantissa x 10^scale
    if (reads_back_as(buf, v)) return normalize(mantissa, scale);
    for (uint64_t neighbour : {mantissa - 1, mantissa + 1}) {
      if (neighbour > 0 && reads_back_as(as_text(neighbour, scale), v)) return normalize(neighbour, scale);
    }
    if (p == kMaxDigits) return normalize(mantissa, scale);
  }
}

std::string scientific(const Decimal& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  std::string exp = std::to_string(std::abs(d.exponent));
  if (exp.size() < size_t(kMinExponentDigits)) exp.insert(0, size_t(kMinExponentDigits) - exp.size(), '0');
  return out + (d.exponent < 0 ? "e-" : "e+") + exp;
}

// Plain notation of `v` (positive), whose shortest digits are `d`. A whole number is written
// with all its digits exactly ("1428547813435902208", not "...2200"), as std::to_chars does.
std::string plain(double v, const Decimal& d) {
  const int n = int(d.digits.size());
  if (d.exponent < 0) return "0." + std::string(size_t(-d.exponent - 1), '0') + d.digits;
  if (n <= d.exponent + 1) {
    std::string whole(size_t(d.exponent) + 2, '\0');
    std::snprintf(whole.data(), whole.size(), "%.0f", v);
    whole.pop_back();
    return whole;
  }
  return d.digits.substr(0, size_t(d.exponent + 1)) + "." + d.digits.substr(size_t(d.exponent + 1));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True when all of `s` is -?(D+.?D*|.D+)([eE][+-]?D+)?; `nonzero` says whether a mantissa
// digit other than 0 was seen (a value that then reads as 0 has underflowed).
bool has_number_grammar(std::string_view s, bool& nonzero) {
  size_t i = 0;
  nonzero = false;
  if (i < s.size() && s[i] == '-') ++i;
  size_t digits = 0;
  auto take_digits = [&] {
    for (; i < s.size() && is_digit(s[i]); ++i, ++digits) nonzero |= s[i] != '0';
  };
  take_digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    take_digits();
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t exp_start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == exp_start) return false;
  }
  return i == s.size();
}

}  // namespace

std::string shortest_number(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  const Decimal d = shortest_digits(std::fabs(v));
  const std::string fixed = plain(std::fabs(v), d), sci = scientific(d);
  return (v < 0 ? "-" : "") + (sci.size() < fixed.size() ? sci : fixed);
}

bool parse_number(std::string_view s, double& out) {
  bool nonzero = false;
  if (!has_number_grammar(s, nonzero)) return false;
  const std::string text(s);  // strtod wants a terminated string
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v) || (errno == ERANGE && v == 0 && nonzero)) return false;
  out = v;
  return true;
}

}  // namespace mc
