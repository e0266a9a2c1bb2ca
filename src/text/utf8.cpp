#include "text/utf8.h"

#include <array>
#include <cstdint>

namespace mc {

namespace {

// One row per lead-byte range: how many continuation bytes follow, the lead's payload
// bits, and the smallest code point this length may encode (anything lower is overlong).
struct Utf8Lead {
  uint8_t first, last;  // lead byte range, inclusive
  int continuations;
  uint8_t payload_mask;
  char32_t min_value;
};

constexpr std::array<Utf8Lead, 4> kLeads{{
    {0x00, 0x7F, 0, 0x7F, 0x0},
    {0xC2, 0xDF, 1, 0x1F, 0x80},  // C0, C1 could only be overlong
    {0xE0, 0xEF, 2, 0x0F, 0x800},
    {0xF0, 0xF4, 3, 0x07, 0x10000},  // F5.. would pass U+10FFFF
}};

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t utf8_next(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<uint8_t>(s[pos]);
  for (const Utf8Lead& row : kLeads) {
    if (lead < row.first || lead > row.last) continue;
    if (s.size() - pos - 1 < std::size_t(row.continuations)) break;  // cut short by the end
    char32_t cp = lead & row.payload_mask;
    for (int i = 1; i <= row.continuations; ++i) {
      const auto b = static_cast<uint8_t>(s[pos + i]);
      if (!is_continuation(b)) {
        ++pos;
        return kUtf8Malformed;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < row.min_value || cp > kMaxCodePoint ||
        (cp >= kSurrogateFirst && cp <= kSurrogateLast))
      break;
    pos += 1 + row.continuations;
    return cp;
  }
  ++pos;
  return kUtf8Malformed;
}

std::u32string utf8_decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) out.push_back(utf8_next(s, pos));
  return out;
}

bool utf8_valid(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t before = pos;
    // A literal U+FFFD is well-formed (three bytes); a malformed byte moves pos by one.
    if (utf8_next(s, pos) == kUtf8Malformed && pos - before == 1) return false;
  }
  return true;
}

}  // namespace mc
