/*
 * Converts between the numbers and ids that name a cat by going through the constant roster table.
 * Sprite and portrait numbers are found by scanning it, product ids by parsing their digits and
 * indexing it; a lookup then reads the field it wants from the row, or gives its own answer when
 * there is none. The display names are the only state kept here: the CatNames constructor fills in
 * the fallbacks and load then overwrites those it can read. Build-time checks tie the table to the
 * save's own product lists.
 */
#include "core/catalogue.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/cat_lookup.h"
#include "platform/devlog.h"
#include "platform/random.h"
#include "platform/valuemap.h"
#include "save/save_defaults.h"

namespace mc {

namespace {

// Must agree with what product_key writes, because cat_by_product_id takes apart the ids that
// cat_product_id builds.
constexpr std::string_view kProductIdPrefix = "vok.cat.";
constexpr std::string_view kNameAlphabet = "abcdefghijklmnopqrstuvwxyz /#";
constexpr char kLineBreak = '#';

// Products 2..62 are the ones that can be won or bought, and so the ones the box and the
// purchase overlay name.
constexpr int kFirstEarnedProduct = 2;

static_assert(kProductCount == kCatCount, "the save's product maps hold the roster");

// Compares in both directions: a cat in the save's list without the flag fails, and so does a
// flagged cat that the list lacks.
constexpr bool owned_at_start_matches_save() {
  for (const CatRow& row : kCats) {
    bool fresh = false;
    for (int p : kFreshOwnedProducts) fresh = fresh || p == row.product;
    if (fresh != row.owned_at_start) return false;
  }
  return true;
}
static_assert(owned_at_start_matches_save(), "a new save owns exactly the cats owned at start");

// The box draw's products in roster order.
constexpr int kBoxDrawCount = [] {
  // Counted in a pass of its own because the array below needs its size as a constant before it
  // can be filled.
  int n = 0;
  for (const CatRow& row : kCats) n += row.box_draw ? 1 : 0;
  return n;
}();
static_assert(kBoxDrawCount == 60, "the box draws from 60 cats");
constexpr std::array<int, kBoxDrawCount> kBoxDrawProducts = [] {
  std::array<int, kBoxDrawCount> out{};
  size_t i = 0;
  for (const CatRow& row : kCats)
    if (row.box_draw) out[i++] = row.product;
  return out;
}();

constexpr std::string_view kOnes[] = {"",      "one",     "two",       "three",    "four",
                                      "five",  "six",     "seven",     "eight",    "nine",
                                      "ten",   "eleven",  "twelve",    "thirteen", "fourteen",
                                      "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::string_view kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty"};

// Holds for 0 to 69, where kTens ends. 62 gives "sixty" and then " two"; 40 has no remainder and
// stays "forty". Words are used because the name alphabet has no digits.
std::string number_in_words(int n) {
  if (n < 20) return std::string(kOnes[n]);
  std::string out(kTens[n / 10]);
  if (n % 10 != 0) out += " " + std::string(kOnes[n % 10]);
  return out;
}

// Product 1 counts as an unknown id here, so the callers need no range test of their own.
const CatRow* earned_cat(std::string_view product_id) {
  const CatRow* row = cat_by_product_id(product_id);
  return row && row->product >= kFirstEarnedProduct ? row : nullptr;
}

// The whole text must be one number: "12x" stops at the x and fails, as do an empty text and a
// number too large for int. Use `out` only after true.
bool read_int(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

const CatRow* cat_by_sprite(double sprite_number) {
  for (const CatRow& row : kCats)
    if (row.sprite == sprite_number) return &row;
  return nullptr;
}

const CatRow* cat_by_product_id(std::string_view product_id) {
  if (!product_id.starts_with(kProductIdPrefix)) return nullptr;
  const std::string_view digits = product_id.substr(kProductIdPrefix.size());
  // Refusing a leading zero leaves one spelling per cat, so "vok.cat.07" is not a second key for
  // product 7.
  if (digits.empty() || digits[0] == '0') return nullptr;
  int n = 0;
  if (!read_int(digits, n) || n < kFirstProduct || n > kCatCount) return nullptr;
  return &cat_row(n);
}

std::string cat_product_id(const CatRow& row) { return product_key(row.product); }

std::string cat_sprite_name(int sprite_number) { return "spr_cat_" + std::to_string(sprite_number); }

std::string portrait_sprite_name(int portrait) {
  const CatRow* found = &cat_row(kFirstProduct);
  for (const CatRow& row : kCats)
    if (row.portrait == portrait) found = &row;
  return "spr_catportrait_" + std::to_string(found->sprite);
}

std::string caticon_sprite_name(int product) { return "spr_caticon_" + std::to_string(product); }

bool valid_cat_name(std::string_view name) {
  return name.size() >= kCatNameMin && name.size() <= kCatNameMax &&
         name.find_first_not_of(kNameAlphabet) == std::string_view::npos;
}

std::string fallback_cat_name(int product) { return "cat " + number_in_words(product); }

CatNames::CatNames() {
  for (const CatRow& row : kCats) names_[size_t(row.product - 1)] = fallback_cat_name(row.product);
}

void CatNames::load(const std::string& path, DevLog* log) {
  auto say = [&](const std::string& line) {
    if (log) log->write("cats: " + line);
  };
  std::ifstream in(path);
  if (!in) {
    say("no names at " + path + "; the cats keep their fallback names");
    return;
  }
  std::array<bool, kCatCount> named{};
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    // Files with Windows line ends leave a carriage return, which the name alphabet would reject.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string product_text, sprite_text;
    words >> product_text >> sprite_text;
    std::string name;
    // Takes the rest of the line, so a name may contain blanks. With no name on the line the text
    // stays empty and fails the length test.
    std::getline(words >> std::ws, name);
    int product = 0, sprite = 0;
    const bool known = read_int(product_text, product) && product >= kFirstProduct &&
                       product <= kCatCount;
    // `known` has to be tested first: cat_row indexes the table without a range check. The sprite
    // number must match the roster's, which catches a line naming the wrong cat.
    if (!known || !read_int(sprite_text, sprite) || cat_row(product).sprite != sprite ||
        !valid_cat_name(name)) {
      say("names line " + std::to_string(line_no) + " is malformed, skipped");
      continue;
    }
    // A later valid line for the same product replaces the earlier name.
    names_[size_t(product - 1)] = name;
    named[size_t(product - 1)] = true;
  }
  int missing = 0;
  for (bool n : named) missing += n ? 0 : 1;
  if (missing > 0) say(std::to_string(missing) + " cats have no name in " + path + "; they keep their fallback names");
}

OwnedFlags read_owned_flags(const ValueMap& purchaseMap) {
  OwnedFlags owned{};
  for (const CatRow& row : kCats)
    owned[size_t(row.product - 1)] = purchaseMap.number(cat_product_id(row)) == 1 ? 1 : 0;
  return owned;
}

int character_select_slot(double multiply) {
  // NaN would slip through the range test below, since its comparisons are all false, and reach
  // the int conversion.
  if (!std::isfinite(multiply)) return 0;
  // The nearest cat, then the strict band test: a band edge belongs to neither neighbour.
  const double nearest = std::round(1 - multiply / kCarouselSpacing);
  if (nearest < kFirstProduct || nearest > kCatCount) return 0;
  const CatRow& row = cat_row(int(nearest));
  // At -130 the nearest product is 2 (offset -125, band -187.5 to -62.5), giving sprite 3. At
  // -62.5 rounding also picks product 2, but the strict test fails and the result is 0.
  const bool inside = row.offset - kSlotHalfBand < multiply && multiply < row.offset + kSlotHalfBand;
  return inside ? row.sprite : 0;
}

double character_select_returnmultiply(double sprite_number) {
  const CatRow* row = cat_by_sprite(sprite_number);
  // The 0 for an unknown number is also product 1's offset, so callers cannot tell the two apart.
  return row ? row->offset : 0;
}

int character_select_returnlargesprite(double sprite_number) {
  const CatRow* row = cat_by_sprite(sprite_number);
  return (row ? *row : cat_row(kFirstProduct)).portrait;
}

int character_select_returnlargeindex(const OwnedFlags& owned, double sprite_number) {
  const CatRow* row = cat_by_sprite(sprite_number);
  return owned[size_t((row ? *row : cat_row(kFirstProduct)).product - 1)];
}

int purchasecat_sprite(std::string_view product_id) {
  const CatRow* row = cat_by_product_id(product_id);
  return row ? row->sprite : 0;
}

int getcat_returnsprite(std::string_view product_id) {
  const CatRow* row = earned_cat(product_id);
  return row ? row->sprite : 0;
}

std::string purchasecat_returnname(const CatNames& names, std::string_view product_id) {
  const CatRow* row = earned_cat(product_id);
  return row ? names.of(*row) : std::string();
}

BoxRevealName getcat_returnname(const CatNames& names, std::string_view product_id) {
  const CatRow* row = earned_cat(product_id);
  if (!row) return {};
  const std::string& name = names.of(*row);
  const bool two_lines = name.find(kLineBreak) != std::string::npos;
  return {name, two_lines ? kTwoLineNameLift : 0};
}

std::string getcat_return(Random& random) {
  const int r = random.irandom(kBoxDrawCount - 1);
  // The table closes the gap at product 50: a draw of 47 gives product 49 and 48 gives product 51.
  return cat_product_id(cat_row(kBoxDrawProducts[size_t(r)]));
}

bool is_furlow_catselect(double sprite_number) {
  const CatRow* row = cat_by_sprite(sprite_number);
  return row && row->group == CatGroup::furlow;
}

// With no saved choice the fallback is a main cat's sprite, so this is false.
bool is_furlow(const ValueMap& dataMap) { return is_furlow_catselect(chosen_cat_sprite(dataMap)); }

}  // namespace mc
