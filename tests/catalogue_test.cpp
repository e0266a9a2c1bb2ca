// The roster table and its lookups: slots and band edges, offsets, portraits, the group
// test, the product-id lookups with their fallbacks, the box's random draw and the names
// read from the assets.
#include <gtest/gtest.h>

#include <fstream>
#include <cmath>
#include <map>
#include <set>

#include "core/cat_lookup.h"
#include "core/catalogue.h"
#include "platform/devlog.h"
#include "platform/random.h"
#include "platform/valuemap.h"
#include "save/save_defaults.h"
#include "text/glyph_layouts.h"
#include "test_support.h"

namespace mc {
namespace {

// Checks the cat table through lists of literal cases, calling the lookups directly with no game
// session. A cat goes by a product number from 1 to 62, a carousel sprite, a portrait sprite and a
// carousel offset, and the tests hold these numberings to each other. Unknown input has a fixed
// answer too: 0, an empty name or the first cat's value, depending on the lookup. The name tests
// load a text file into CatNames and then read the log, which take() empties, so each count covers
// only the load before it.
TEST(Catalogue, SlotOfCarouselPositions) {
  struct Case {
    double multiply;
    int sprite;
  };
  // Cats stand 125 apart, and each answers for less than 62.5 to either side. A midpoint belongs
  // to neither neighbour: -62.4 is still sprite 2, -62.6 is already sprite 3, and -62.5 gives 0.
  // Positions beyond the two ends and NaN give 0 as well.
  const Case cases[] = {
      {0, 2},         {-1, 2},        {-7625, 113},  {-7624, 113}, {-6125, 51},
      {-6250, 102},   {-62.5, 0},     {-6187.5, 0},  {-62.4, 2},   {-62.6, 3},
      {62.5, 0},      {62.4, 2},      {-7687.5, 0},  {-7687.4, 113}, {-9000, 0},
      {-5562.5, 0},   {-5562.4, 46},  {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(character_select_slot(c.multiply), c.sprite) << c.multiply;
}

TEST(Catalogue, SpriteLookupsAndFallbacks) {
  struct Case {
    double sprite;
    double offset;
    int portrait;
    bool furlow;
  };
  // Sprites run 2 to 51 and then 102 to 113, with portraits 50 higher in the first run (51 gives
  // 101) and 12 higher in the second (102 gives 114). A portrait number or a fraction is no
  // carousel sprite, so it gets offset 0 and portrait 52, the same as the first cat.
  const Case cases[] = {
      {2, 0, 52, false},        {3, -125, 53, false},    {51, -6125, 101, false},
      {102, -6250, 114, true},  {113, -7625, 125, true}, {52, 0, 52, false},
      {101, 0, 52, false},      {114, 0, 52, false},     {102.5, 0, 52, false},
      {0, 0, 52, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(character_select_returnmultiply(c.sprite), c.offset) << c.sprite;
    EXPECT_EQ(character_select_returnlargesprite(c.sprite), c.portrait) << c.sprite;
    EXPECT_EQ(is_furlow_catselect(c.sprite), c.furlow) << c.sprite;
  }
}

TEST(Catalogue, RangesGiveTintsPriceTagsAndBoxDraws) {
  struct Case {
    int product;
    CatTint tint;
    int price_tag;
    bool box_draw;
    bool owned_at_start;
  };
  // A price tag is the first product of its price group: 59 belongs to 57 and 62 to 60. Products 1
  // and 50 have tag 0 and stay out of the box draw. 51 is owned from the start and can still be
  // drawn.
  const Case cases[] = {
      {1, CatTint::blue, 0, false, true},   {2, CatTint::blue, 2, true, false},
      {49, CatTint::blue, 2, true, false},  {50, CatTint::gold, 0, false, false},
      {51, CatTint::pink, 51, true, true},  {53, CatTint::pink, 51, true, false},
      {54, CatTint::pink, 54, true, false}, {59, CatTint::pink, 57, true, false},
      {60, CatTint::pink, 60, true, false}, {62, CatTint::pink, 60, true, false},
  };
  for (const Case& c : cases) {
    const CatRow& row = cat_row(c.product);
    EXPECT_EQ(row.tint, c.tint) << c.product;
    EXPECT_EQ(row.price_tag, c.price_tag) << c.product;
    EXPECT_EQ(row.box_draw, c.box_draw) << c.product;
    EXPECT_EQ(row.owned_at_start, c.owned_at_start) << c.product;
  }
  EXPECT_EQ(kLuckyCatSprite, 51);
  EXPECT_EQ(kFallbackCatSprite, 2);
}

TEST(Catalogue, OwnedFlagOfAPortraitFallsBackToProductOne) {
  ValueMap purchases;
  purchases.set("vok.cat.1", 1.0);
  purchases.set("vok.cat.51", 1.0);
  purchases.set("vok.cat.7", 0.0);
  const OwnedFlags owned = read_owned_flags(purchases);
  EXPECT_EQ(character_select_returnlargeindex(owned, 102), 1);
  EXPECT_EQ(character_select_returnlargeindex(owned, 8), 0);
  EXPECT_EQ(character_select_returnlargeindex(owned, 60), 1);  // no cat: product 1's flag
  // With product 1 unowned the same fallback gives 0, so the 1 above was its flag and not a
  // constant.
  purchases.set("vok.cat.1", 0.0);
  EXPECT_EQ(character_select_returnlargeindex(read_owned_flags(purchases), 60), 0);
}

TEST(Catalogue, ProductIdLookups) {
  CatNames names;  // the fallback names
  struct Case {
    std::string id;
    int purchase_sprite;
    int earned_sprite;
  };
  // Product 1 has a purchase sprite but no earned one. The number must be written exactly as the
  // key has it: a leading zero, trailing letters or a missing prefix make the id unknown.
  const Case cases[] = {
      {"vok.cat.1", 2, 0},     {"vok.cat.2", 3, 3},   {"vok.cat.50", 51, 51},
      {"vok.cat.51", 102, 102}, {"vok.cat.62", 113, 113}, {"vok.cat.63", 0, 0},
      {"vok.cat.0", 0, 0},     {"vok.cat.07", 0, 0},  {"vok.cat.", 0, 0},
      {"vok.cat.5x", 0, 0},    {"cat.5", 0, 0},       {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(purchasecat_sprite(c.id), c.purchase_sprite) << c.id;
    EXPECT_EQ(getcat_returnsprite(c.id), c.earned_sprite) << c.id;
    // Product 1 counts as unnamed here, since only a cat with an earned sprite gets a name and a
    // yscale.
    const bool named = c.earned_sprite != 0;
    EXPECT_EQ(purchasecat_returnname(names, c.id).empty(), !named) << c.id;
    const BoxRevealName reveal = getcat_returnname(names, c.id);
    EXPECT_EQ(reveal.name, purchasecat_returnname(names, c.id)) << c.id;
    EXPECT_EQ(reveal.yscale.has_value(), named) << c.id;
  }
}

TEST(Catalogue, BoxDrawGivesTheSixtyProductsEvenly) {
  Random random(12345);
  constexpr int kDraws = 120000;
  std::map<std::string, int> counts;
  for (int i = 0; i < kDraws; ++i) ++counts[getcat_return(random)];
  // Sixty is the 62 products less 1 and 50. This has to be checked before the loop below, where
  // counts[] would add a missing product as a zero entry.
  ASSERT_EQ(counts.size(), 60u);
  EXPECT_FALSE(counts.count("vok.cat.1"));
  EXPECT_FALSE(counts.count("vok.cat.50"));
  for (int p = 2; p <= 62; ++p) {
    if (p == 50) continue;
    const int n = counts[product_key(p)];
    EXPECT_NEAR(n, kDraws / 60, kDraws / 60 * 0.1) << p;  // 2000 each, within 10 %
  }
}

TEST(CatNames, TheAssetsNameEveryCatOnce) {
  DevLog log;
  CatNames names;
  names.load(std::string(MC_ASSETS_DIR) + "/cats.txt", &log);
  EXPECT_TRUE(log.take().empty());
  std::set<std::string> distinct;
  for (const CatRow& row : kCats) {
    EXPECT_TRUE(valid_cat_name(names.of(row))) << row.product;
    distinct.insert(names.of(row));
  }
  // The set drops duplicates, so two cats sharing a name would leave fewer than 62.
  EXPECT_EQ(distinct.size(), 62u);
  // Only product 45's name takes two lines.
  for (const CatRow& row : kCats) {
    const BoxRevealName r = getcat_returnname(names, cat_product_id(row));
    // Product 1 has no yscale, and reading the empty optional below would be undefined.
    if (row.product == 1) continue;
    EXPECT_EQ(*r.yscale, row.product == 45 ? 30 : 0) << row.product;
  }
}

// A name is drawn centred by its whole length (40 pixels a character, "/" and "#"
// included), and both lines of a two-line name start at that left edge: every letter of
// every name must then stand inside the 540-pixel view.
TEST(CatNames, EveryLetterOfEveryNameStandsInsideTheView) {
  constexpr double kViewW = 540, kCharWidth = 40, kPad = 5;
  DevLog log;
  CatNames names;
  names.load(std::string(MC_ASSETS_DIR) + "/cats.txt", &log);
  const std::u32string_view letters = glyph_layout(TextRoutine::text_bubble);
  const double glyph_w = glyph_size(TextRoutine::text_bubble).w;
  for (const CatRow& row : kCats) {
    const std::string& name = names.of(row);
    // A 12-character name is 485 wide, so its left edge is floor(270 - 242.5) = 27.
    const double left = std::floor(kViewW / 2 - (double(name.size()) * kCharWidth + kPad) / 2);
    for (const PlacedGlyph& g : layout_glyphs(TextRoutine::text_bubble, name, 10, 15)) {
      const char32_t c = letters[size_t(g.frame)];
      if (c < U'a' || c > U'z') continue;  // blanks and indents draw nothing
      EXPECT_GE(left + g.x, 0) << row.product << " " << name;
      EXPECT_LE(left + g.x + glyph_w, kViewW) << row.product << " " << name;
    }
  }
}

TEST(CatNames, ADamagedFileKeepsFallbacksAndSaysSo) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "cats.txt").string();
  {
    // The inner block closes the stream, so the whole text is on disk before load reads it.
    std::ofstream out(path);
    out << "# PRODUCT SPRITE NAME\n"
           "1 2 smokey\n"
           "2 99 ginger\n"        // wrong sprite number
           "3 4 Oreo\n"           // outside the font's alphabet
           "70 71 nobody\n"       // no such product
           "4 5 mo\n"             // too short
           "5\n";                 // cut off
  }
  DevLog log;
  CatNames names;
  names.load(path, &log);
  EXPECT_EQ(names.of(cat_row(1)), "smokey");
  // A refused line costs only its own cat the name; the good line for product 1 still counts.
  EXPECT_EQ(names.of(cat_row(2)), "cat two");
  EXPECT_EQ(names.of(cat_row(3)), "cat three");
  EXPECT_EQ(names.of(cat_row(62)), "cat sixty two");
  const auto lines = log.take();
  EXPECT_EQ(lines.size(), 6u);  // five bad lines and the count of unnamed cats

  CatNames missing;
  missing.load((dir.path() / "none.txt").string(), &log);
  // A file that can't be opened logs a single line, not one for each cat.
  EXPECT_EQ(log.take().size(), 1u);
  EXPECT_EQ(missing.of(cat_row(45)), "cat forty five");
  for (const CatRow& row : kCats) EXPECT_TRUE(valid_cat_name(missing.of(row))) << row.product;
}

}  // namespace
}  // namespace mc
