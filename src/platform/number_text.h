// Numbers as text and back, the same bytes on every toolchain: the dumps, recordings and
// scripts must read and write identically in the desktop and the web build, and the web's
// libc++ has no floating-point std::to_chars / std::from_chars. Built on snprintf and
// strtod, which both C libraries round correctly.
#pragma once
#include <string>
#include <string_view>

namespace mc {

// The shortest text that reads back as exactly `v`, in the form std::to_chars(first, last, v)
// gives: the shorter of plain ("0.1", "1500") and scientific ("1e+21", "5e-324") notation,
// plain on a tie; "-0" for minus zero; "inf", "-inf", "nan", "-nan" for the rest.
std::string shortest_number(double v);

// The whole of `s` as a number, in std::from_chars's grammar: an optional '-', digits with at
// most one '.', an optional exponent ("e-7", "E+21"); no blanks, '+', hexadecimal, "inf" or
// "nan". False (and `out` unchanged) for anything else and for values beyond a double's range.
bool parse_number(std::string_view s, double& out);

}  // namespace mc
