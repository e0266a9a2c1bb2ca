#include "text/glyph_layouts.h"

#include <array>
#include <string>

#include "text/utf8.h"

namespace mc {

namespace {

// A length in room pixels written in terms of a sheet's native frame size n (its w for
// advances, its h for line steps): times * n + plus, so {5, -15} reads "5w - 15".
struct Measure {
  double times = 5;
  double plus = 0;
  constexpr double of(int n) const { return times * n + plus; }
};

// The advance of every character in `chars` (an empty set matches nothing).
struct AdvanceClass {
  std::u32string_view chars;
  Measure advance;
};
constexpr std::size_t kMaxAdvanceClasses = 4;

// A shift applied to the running offset just before each character of `chars` is drawn;
// it carries on to the glyphs after it. Only in texts of at least min_chars characters.
struct PreDrawShift {
  std::u32string_view chars;
  double by = 0;
  std::size_t min_chars = 1;
};

// Moves the start x before the loop, so every glyph of the text moves: `per_any` for each
// `ch` anywhere, or by position when the first characters are `ch` (texts of exactly two
// characters use `in_pair`, longer texts `in_longer`).
struct StartCorrection {
  char32_t ch = 0;
  double per_any = 0;
  std::array<double, 2> in_pair{};
  std::array<double, 3> in_longer{};
};

struct GlyphRoutine {
  TextRoutine routine;
  std::u32string_view layout;
  GlyphSize glyph;
  std::array<AdvanceClass, kMaxAdvanceClasses> advances{};  // first matching class wins
  Measure other_advance;                                    // every other character
  PreDrawShift shift{};
  bool breaks_lines = false;  // "#" is a line break (else it is just skipped)
  Measure line_step{};        // of the sheet's h
  StartCorrection start{};
  // What the screens count a character as when they centre a text by its length, and what
  // they add to the whole (see centring_width).
  double centring_w = 0;
  double centring_pad = 0;
};

// The digit fonts pull each "1" in (it is a narrow glyph on a wide cell) and move the
// start right to keep the number where the caller centred it.
constexpr char32_t kOne = U'1';
constexpr double kOneShift = -10;

constexpr auto kGlyphRoutines = std::to_array<GlyphRoutine>({
    {
        .routine = TextRoutine::text,  // the run score
        .layout = U"0123456789",
        .glyph = {50, 100},
        .advances = {{{U"1", {5, -15}}}},
        .other_advance = {5, -10},
        .shift = {U"1", kOneShift, 2},  // a lone "1" stays where it is put
        .start = {.ch = kOne, .in_pair = {10, 10}, .in_longer = {20, 15, 5}},
        .centring_w = 50,
    },
    {
        .routine = TextRoutine::text_price,  // "fre" is there to spell "free"
        .layout = U"1234567890$£¥€.fre",
        .glyph = {30, 35},
        .advances = {{{U"$£¥", {5, 0}}, {U"€", {5, +5}}, {U".1", {5, -20}}}},
        .other_advance = {5, -5},
    },
    {
        .routine = TextRoutine::text_coins,  // always "*" + number + "$"
        .layout = U"*1234567890$",
        .glyph = {50, 50},
        .advances = {{{U"1", {5, -20}}, {U"*", {5, 0}}}},
        .other_advance = {5, -10},
        .shift = {U"1", kOneShift, 1},
        .centring_w = 40,  // the balance grows to the left by this a digit
    },
    {
        .routine = TextRoutine::text_topscore,  // "top " + best score, and "a/b" figures
        .layout = U"top1234567890 /",
        .glyph = {50, 50},
        .advances = {{{U"1", {5, -20}}}},
        .other_advance = {5, -10},  // the space too
        .shift = {U"1", kOneShift, 1},
        .start = {.ch = kOne, .per_any = 5},
        .centring_w = 20,
    },
    {
        .routine = TextRoutine::text_bubble,  // cat names: leading "/" indents a line
        .layout = U"abcdefghijklmnopqrstuvwxyz? /",
        .glyph = {50, 75},
        .advances = {{{U" ", {5, -20}}, {U"/", {10, 0}}}},
        .other_advance = {5, -10},
        .breaks_lines = true,
        .line_step = {5, -10},
        .centring_w = 40,
        .centring_pad = 5,
    },
    {
        .routine = TextRoutine::text_all,  // banner and panel letter fonts share it
        .layout = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz. 1234567890/",
        .glyph = {25, 20},
        .advances = {{{U"mwMW", {5, +5}},
                      {U"Ikstx", {5, -5}},
                      {U"j ", {5, -10}},
                      {U"il", {5, -15}}}},
        .other_advance = {5, 0},
        .breaks_lines = true,
        .line_step = {5, +5},
        .centring_w = 25,
    },
});
static_assert(kGlyphRoutines.size() == kTextRoutineCount, "one row per text routine");

constexpr bool rows_follow_enum() {
  for (std::size_t i = 0; i < kGlyphRoutines.size(); ++i)
    if (static_cast<std::size_t>(kGlyphRoutines[i].routine) != i) return false;
  return true;
}
static_assert(rows_follow_enum(), "kGlyphRoutines rows must follow TextRoutine order");

// A character listed twice would make its later frame unreachable.
constexpr bool layouts_unique() {
  for (const GlyphRoutine& row : kGlyphRoutines)
    for (std::size_t i = 0; i < row.layout.size(); ++i)
      if (row.layout.find(row.layout[i], i + 1) != std::u32string_view::npos) return false;
  return true;
}
static_assert(layouts_unique(), "a glyph layout lists a character twice");

const GlyphRoutine& row_of(TextRoutine routine) {
  return kGlyphRoutines[static_cast<std::size_t>(routine)];
}

bool contains(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

double advance_of(const GlyphRoutine& row, char32_t c, int sheet_w) {
  for (const AdvanceClass& cls : row.advances)
    if (contains(cls.chars, c)) return cls.advance.of(sheet_w);
  return row.other_advance.of(sheet_w);
}

double start_correction(const StartCorrection& start, std::u32string_view chars) {
  if (start.ch == 0) return 0;
  double dx = 0;
  for (char32_t c : chars)
    if (c == start.ch) dx += start.per_any;
  auto by_position = [&](const auto& bonus) {
    for (std::size_t i = 0; i < bonus.size(); ++i)
      if (chars[i] == start.ch) dx += bonus[i];
  };
  if (chars.size() == start.in_pair.size()) by_position(start.in_pair);
  if (chars.size() >= start.in_longer.size()) by_position(start.in_longer);
  return dx;
}

}  // namespace

std::u32string_view glyph_layout(TextRoutine routine) { return row_of(routine).layout; }

GlyphSize glyph_size(TextRoutine routine) { return row_of(routine).glyph; }

double centring_width(TextRoutine routine, std::size_t chars) {
  const GlyphRoutine& row = row_of(routine);
  return double(chars) * row.centring_w + row.centring_pad;
}

std::vector<PlacedGlyph> layout_glyphs(TextRoutine routine, std::string_view text, int sheet_w,
                                       int sheet_h) {
  const GlyphRoutine& row = row_of(routine);
  const std::u32string chars = utf8_decode(text);
  const bool shifts = chars.size() >= row.shift.min_chars;

  std::vector<PlacedGlyph> glyphs;
  glyphs.reserve(chars.size());
  const double start_x = start_correction(row.start, chars);
  double off_x = 0, off_y = 0;
  for (char32_t c : chars) {
    const std::size_t frame = row.layout.find(c);
    if (frame != std::u32string_view::npos) {
      if (shifts && contains(row.shift.chars, c)) off_x += row.shift.by;
      glyphs.push_back({static_cast<int>(frame), start_x + off_x, off_y});
      off_x += advance_of(row, c, sheet_w);
    } else if (c == U'#' && row.breaks_lines) {
      off_x = 0;
      off_y += row.line_step.of(sheet_h);
    }
  }
  return glyphs;
}

}  // namespace mc
