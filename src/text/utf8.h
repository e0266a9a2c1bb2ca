// UTF-8 decoding for the text routines: a character is a code point, and the price texts
// that come back from the store carry "£", "¥" and "€" as multi-byte sequences.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mc {

// What a malformed byte decodes to. It is in no glyph layout, so it is skipped like any
// other character the font cannot draw.
inline constexpr char32_t kUtf8Malformed = U'\uFFFD';

// The code point starting at s[pos]; moves pos past it. A byte that does not start a
// well-formed sequence (stray continuation byte, overlong form, surrogate, value above
// U+10FFFF, sequence cut short) gives kUtf8Malformed and moves pos by that one byte only,
// so the characters after it still decode. Requires pos < s.size().
char32_t utf8_next(std::string_view s, std::size_t& pos);

// Every code point of s, malformed bytes as kUtf8Malformed (one per byte).
std::u32string utf8_decode(std::string_view s);

// True when s is well-formed UTF-8 (for callers that want to log a damaged text once,
// where it arrives, rather than every frame it is drawn).
bool utf8_valid(std::string_view s);

}  // namespace mc
