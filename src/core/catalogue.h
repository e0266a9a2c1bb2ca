// The roster of 62 cats: one row per cat in roster order (the carousel's order, the store's
// and the owned flags'), with every number other code uses to name a cat, and the lookups
// that convert between them. Nothing here changes at run time except the display names,
// which are read once at start-up from the asset generator's cats.txt.
//
// The numbers of a cat:
//   product n        1..62, its place in the roster
//   product id       "vok.cat.n": the store product and the key of its owned flag
//   sprite number    2..51 (main) and 102..113 (Furlow): what "character_select" stores and
//                    every drawing of the cat uses; saved games hold it, so it never changes
//   portrait         the large picture on the cat select screen
//   carousel offset  the select screen's `multiply` at which the cat stands at the centre
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mc {

class DevLog;
class Random;
class ValueMap;

enum class CatGroup { main, furlow };
// The select screen's backdrop while the cat is centred (the colours are the screen base's).
enum class CatTint { blue, gold, pink };

struct CatRow {
  int product = 0;
  int sprite = 0;
  int portrait = 0;
  double offset = 0;   // carousel offset
  CatGroup group = CatGroup::main;
  CatTint tint = CatTint::blue;
  int price_tag = 0;   // the product whose price the buy button shows; 0 = none
  bool box_draw = false;
  bool owned_at_start = false;
};

inline constexpr int kCatCount = 62;
inline constexpr double kCarouselSpacing = 125;            // between neighbouring cats
inline constexpr double kSlotHalfBand = kCarouselSpacing / 2;  // a cat is centred this close

// The ranges the roster is made from; every row of a range follows its rules.
struct CatRange {
  int first, last;
  CatGroup group;
  CatTint tint;
  int price_tag;
  bool box_draw;
  bool first_owned_at_start;  // only the range's first product is owned by a new save
};

inline constexpr CatRange kCatRanges[] = {
    {1, 1, CatGroup::main, CatTint::blue, 0, false, true},      // every player's first cat
    {2, 49, CatGroup::main, CatTint::blue, 2, true, false},
    {50, 50, CatGroup::main, CatTint::gold, 0, false, false},   // the lucky cat: its own panel
    {51, 53, CatGroup::furlow, CatTint::pink, 51, true, true},  // 51: a new save's chosen cat
    {54, 56, CatGroup::furlow, CatTint::pink, 54, true, false},
    {57, 59, CatGroup::furlow, CatTint::pink, 57, true, false},
    {60, 62, CatGroup::furlow, CatTint::pink, 60, true, false},
};

// Sprite and portrait numbers by group: sprite = product + shift, portrait = sprite + shift.
struct CatGroupRule {
  int sprite_shift;
  int portrait_shift;
};
constexpr CatGroupRule cat_group_rule(CatGroup g) {
  return g == CatGroup::main ? CatGroupRule{1, 50} : CatGroupRule{51, 12};
}

constexpr std::array<CatRow, kCatCount> make_cat_table() {
  std::array<CatRow, kCatCount> rows{};
  for (const CatRange& r : kCatRanges) {
    for (int n = r.first; n <= r.last; ++n) {
      const CatGroupRule rule = cat_group_rule(r.group);
      CatRow& row = rows[size_t(n - 1)];
      row.product = n;
      row.sprite = n + rule.sprite_shift;
      row.portrait = row.sprite + rule.portrait_shift;
      row.offset = -kCarouselSpacing * (n - 1);
      row.group = r.group;
      row.tint = r.tint;
      row.price_tag = r.price_tag;
      row.box_draw = r.box_draw;
      row.owned_at_start = r.first_owned_at_start && n == r.first;
    }
  }
  return rows;
}

inline constexpr std::array<CatRow, kCatCount> kCats = make_cat_table();
static_assert(kCats.size() == 62, "one row per cat");
static_assert(kCats.back().product == kCatCount && kCats.back().sprite == 113 &&
                  kCats.back().portrait == 125 && kCats.back().offset == -7625,
              "the ranges cover the roster");

inline constexpr int kFirstProduct = 1;
inline constexpr int kLuckyProduct = 50;
inline constexpr int kFirstFurlowCatProduct = 51;
inline constexpr int kMainGroupSize = kFirstFurlowCatProduct - 1;
inline constexpr int kFurlowGroupSize = kCatCount - kMainGroupSize;

constexpr const CatRow& cat_row(int product) { return kCats[size_t(product - 1)]; }

// The row of a sprite number, or null for a number that is no cat's.
const CatRow* cat_by_sprite(double sprite_number);
// The row of a product id "vok.cat.N" (no leading zeros), or null.
const CatRow* cat_by_product_id(std::string_view product_id);
// "vok.cat.N" of a row.
std::string cat_product_id(const CatRow& row);

// The names of a cat's pictures: its play sprite "spr_cat_<sprite number>", its portrait
// "spr_catportrait_<sprite number>" (found from the portrait number; an unknown one shows
// product 1's) and its carousel icon "spr_caticon_<product>".
std::string cat_sprite_name(int sprite_number);
std::string portrait_sprite_name(int portrait);
std::string caticon_sprite_name(int product);

// --- Display names -------------------------------------------------------------------------

// Names are 3 to 22 characters of the bubble font's alphabet: a..z, blank, '/' (a double
// blank) and '#' (line break). A name with a '#' takes two lines and is drawn 30 higher.
inline constexpr size_t kCatNameMin = 3, kCatNameMax = 22;
inline constexpr double kTwoLineNameLift = 30;

bool valid_cat_name(std::string_view name);

class CatNames {
 public:
  // Every cat starts with a fallback name ("cat one" ... "cat sixty two").
  CatNames();
  // Reads "PRODUCT SPRITE NAME" lines ('#' at a line's start is a comment). A missing file,
  // or a line whose product, sprite number or name is wrong, is logged and the cats it
  // should have named keep their fallback names.
  void load(const std::string& path, DevLog* log);
  const std::string& of(const CatRow& row) const { return names_[size_t(row.product - 1)]; }

 private:
  std::array<std::string, kCatCount> names_;
};

// The fallback name of a product: "cat " and the number in words.
std::string fallback_cat_name(int product);

// --- Owned flags ---------------------------------------------------------------------------

// The owned flag of every product (0 or 1) as purchaseMap holds it, index = product - 1.
using OwnedFlags = std::array<int, kCatCount>;
OwnedFlags read_owned_flags(const ValueMap& purchaseMap);

// --- The lookups ---------------------------------------------------------------------------

// The sprite number of the cat whose slot band (offset - 62.5, offset + 62.5, ends excluded)
// holds the carousel position; 0 on a band edge and outside the roster.
int character_select_slot(double multiply);
// A sprite number's carousel offset; 0 for a number that is no cat's.
double character_select_returnmultiply(double sprite_number);
// A sprite number's portrait; product 1's portrait for a number that is no cat's.
int character_select_returnlargesprite(double sprite_number);
// The owned flag of a sprite number's cat (the portrait's frame); product 1's flag for a
// number that is no cat's.
int character_select_returnlargeindex(const OwnedFlags& owned, double sprite_number);

// A product id's sprite number, any product; 0 for an unknown id.
int purchasecat_sprite(std::string_view product_id);
// A product id's sprite number, products 2..62 (those that can be won or bought); else 0.
int getcat_returnsprite(std::string_view product_id);
// A product id's display name, products 2..62; empty for any other id.
std::string purchasecat_returnname(const CatNames& names, std::string_view product_id);

// The box reveal's name: the text, and the `yscale` its drawing takes (30 for a two-line
// name, else 0). For an id outside products 2..62 the name is empty and there is no yscale:
// the reveal keeps the one it has.
struct BoxRevealName {
  std::string name;
  std::optional<double> yscale;
};
// The cat box's name lookup. The reveal object that draws it does not exist yet, so instead
// of setting its `yscale` this hands the value back for the reveal to take.
BoxRevealName getcat_returnname(const CatNames& names, std::string_view product_id);

// A random product id for the cat box: products 2..49 and 51..62, each 1 in 60. Products 1
// and 50 never come; ownership is not looked at.
std::string getcat_return(Random& random);

// 1 for the Furlow group's sprite numbers (102..113), else 0.
bool is_furlow_catselect(double sprite_number);
// Whether the saved choice of cat ("character_select") is a Furlow cat.
bool is_furlow(const ValueMap& dataMap);

}  // namespace mc
