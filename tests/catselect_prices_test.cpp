// The cat select screen's price rules: which price a carousel position shows, the iOS
// "free" rule and its offsets, and the bottom button's face.
#include <gtest/gtest.h>

#include "cats/catselect_prices.h"
#include "text/text.h"

namespace mc {
namespace {

// Index 0 is the ordinary price and indexes 2 to 5 feed the four tiers. The six texts differ so
// that a mixed-up index shows.
PriceTexts texts() { return {"$0.99", "$1.99", "$2.99", "$3.99", "$4.99", "$5.99"}; }

TEST(CatselectPrices, EachPositionShowsItsTiersPrice) {
  const ShownPrices p = shown_prices(texts(), false);
  struct Case {
    double multiply;
    const char* text;
  };
  // The tiers change every 375 units, which is three cats. -6187.5 still shows the ordinary price,
  // while -6562.5, -6937.5 and -7312.5 already show the next tier's.
  const Case cases[] = {
      {-1, "$0.99"},      {-6000, "$0.99"},   {-6187.5, "$0.99"}, {-6187.6, "$2.99"},
      {-6562.4, "$2.99"}, {-6562.5, "$3.99"}, {-6937.4, "$3.99"}, {-6937.5, "$4.99"},
      {-7312.4, "$4.99"}, {-7312.5, "$5.99"}, {-7624, "$5.99"},
  };
  for (const Case& c : cases) EXPECT_EQ(price_at(p, c.multiply).text, c.text) << c.multiply;
}

TEST(CatselectPrices, OnIosAZeroTierIsFreeAndTiersCentreByTheOrdinaryPrice) {
  PriceTexts t = texts();
  t[2] = "0.00";
  t[3] = "0,00 €";
  t[4] = "";  // the store gave no price: not free
  const double ordinary = text_pricereturnx("$0.99");
  const ShownPrices ios = shown_prices(t, true);
  EXPECT_EQ(ios.ordinary.offset, ordinary);
  EXPECT_EQ(ios.tiers[0].text, "free");
  // "free" has its own offset, 45. A priced tier takes the offset worked out from the ordinary
  // price's text, not from its own.
  EXPECT_EQ(ios.tiers[0].offset, 45);
  EXPECT_EQ(ios.tiers[1].text, "free");
  EXPECT_EQ(ios.tiers[2].text, "");
  EXPECT_EQ(ios.tiers[3].text, "$5.99");
  EXPECT_EQ(ios.tiers[3].offset, ordinary);
  const ShownPrices android = shown_prices(t, false);
  EXPECT_EQ(android.tiers[0].text, "0.00");
  EXPECT_EQ(android.tiers[0].offset, ordinary);
}

TEST(CatselectPrices, BottomFaceFollowsTheDisplayedCat) {
  struct Case {
    bool owned;
    double multiply;
    bool store;
    BottomFace face;
  };
  // Owning the cat wins over the rest. Next comes the lucky cat's band around -6125, which ignores
  // the store and leaves out its edges -6062.5 and -6187.5. Outside it the store decides between
  // price and offline.
  const Case cases[] = {
      {true, -6125, true, BottomFace::choose},    {false, -6125, false, BottomFace::lucky},
      {false, -6062.5, true, BottomFace::price},  {false, -6187.5, false, BottomFace::offline},
      {false, -300, true, BottomFace::price},     {false, -300, false, BottomFace::offline},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bottom_face(c.owned, c.multiply, c.store), c.face) << c.multiply;
}

}  // namespace
}  // namespace mc
