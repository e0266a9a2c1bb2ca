// The cat select screen through the headless session, opened over a game-over screen:
// opening, dragging and flinging, choosing a cat, the prices it caches, the buy faces, the
// purchase wait, sharing, and leaving it by back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "ui/curtains.h"
#include "cats/catselect.h"
#include "catselect_fixture.h"
#include "results/score_display.h"
#include "run/player.h"
#include "save/save_defaults.h"
#include "services/share.h"

namespace mc {
namespace {

using testing::CatSelect;
using testing::fields_of;
using testing::kBackX, testing::kBackY, testing::kBottomX, testing::kBottomY;
using testing::kMidX, testing::kMidY, testing::kShareX, testing::kShareY;

// Drives the cat select screen as a player would: the fixture opens it over a settled game-over
// screen, input is pushed or tapped, and frames are stepped so the screen can act on it. Results
// are read from the screen's own fields, the save, the world and the log. The fixture runs no
// frame after opening, so values read before the first step are the ones the screen was created
// with. take_log() adds to a list that is not emptied, so a check that something was not logged
// covers every line collected so far.
TEST(CatSelectOpening, OnTheFirstFurlowCat) {
  CatSelect c(102);
  ASSERT_NE(c.screen, nullptr);
  EXPECT_FALSE(c.over->active());
  EXPECT_EQ(c.screen->carousel.multiply, -6250);
  c.step();
  EXPECT_EQ(c.screen->tint(), Tint::pink);
  EXPECT_EQ(banner_text_of(c.screen->centred.banner_text), "FURLOW");
  // The Furlow cats are products 51 to 62, twelve in all, and every save owns 51.
  EXPECT_EQ(c.screen->count_furlow, "1/12");
  EXPECT_EQ(c.blips_playing(), 0);
  EXPECT_EQ(c.screen->face, BottomFace::choose);
  EXPECT_EQ(c.screen->credit_visible, 1);
}

TEST(CatSelectOpening, OnTheFirstCatTheFirstFrameClamps) {
  CatSelect c(2);
  EXPECT_EQ(c.screen->carousel.multiply, 0);
  c.step();
  // The screen opens at offset 0 and its first frame moves it to -1, still well inside the first
  // cat's band. Drags from this cat therefore start at -1.
  EXPECT_EQ(c.screen->carousel.multiply, -1);
  EXPECT_EQ(c.screen->centred.displayed, 1);
  EXPECT_EQ(c.screen->tint(), Tint::blue);
  EXPECT_EQ(c.screen->credit_visible, 0);
}

TEST(CatSelectCarousel, DraggingLeft100CentresProductThreeWithABlipEach) {
  CatSelect c(2);
  c.step();
  c.push(InputEvent::touch_down, kMidX, kMidY);
  c.step();
  int blips = 0, playing = 0;
  // Two frames after the last move: the drag takes the last held x, and the next frame's
  // centred-cat step sees where it took the carousel.
  for (int f = 1; f <= 12; ++f) {
    if (f <= 10) c.push(InputEvent::touch_move, kMidX - 10 * f, kMidY);
    c.step();
    // Only a rise in the number playing counts as a new blip; storing the count each frame lets it
    // fall again when a sound ends.
    if (c.blips_playing() > playing) ++blips;
    playing = c.blips_playing();
  }
  // The carousel moves two units for each pixel, so 100 pixels take it from -1 to -201. Product 2
  // takes over past -62.5 and product 3 past -187.5. Nine moves reach only -181, so the third cat
  // depends on the tenth.
  EXPECT_EQ(c.screen->carousel.multiply, -201);
  EXPECT_EQ(c.screen->centred.displayed, 3);
  EXPECT_EQ(blips, 2);
}

TEST(CatSelectCarousel, AQuickReleaseFlingsALateOneDoesNot) {
  struct Case {
    int frames_to_release;
    double speed;
  };
  const Case cases[] = {{10, -20}, {25, 0}};
  for (const Case& k : cases) {
    // Sprite 20 is far from both ends, so no clamp disturbs the speeds.
    CatSelect c(20);
    c.step();
    c.push(InputEvent::touch_down, kMidX, kMidY);
    c.step();
    c.push(InputEvent::touch_move, kMidX - 100, kMidY);
    // With the release in the step after these, the finger lifts exactly frames_to_release frames
    // after the touch-down frame.
    c.step(k.frames_to_release - 1);
    c.push(InputEvent::touch_up, kMidX - 100, kMidY);
    c.step();
    EXPECT_EQ(c.screen->carousel.multiply_slide_value, k.speed) << k.frames_to_release;
    const double at = c.screen->carousel.multiply;
    c.step();
    // The glide moves by the full speed first and slows afterwards: -20 is added to the position,
    // then the speed becomes -19. At speed 0 the carousel stays where it is.
    EXPECT_EQ(c.screen->carousel.multiply, at + k.speed) << k.frames_to_release;
    EXPECT_DOUBLE_EQ(c.screen->carousel.multiply_slide_value, k.speed * 19 / 20) << k.frames_to_release;
  }
}

TEST(CatSelectChoose, AnOwnedCatIsSavedAndTheNextRunPlaysIt) {
  struct Case {
    double saved;
    std::initializer_list<int> owned;
  };
  const Case cases[] = {{6, {5}}, {51, {50}}};  // an ordinary cat, the lucky cat
  for (const Case& k : cases) {
    CatSelect c(k.saved, k.owned);
    c.step();
    c.tap(kBottomX, kBottomY);
    EXPECT_FALSE(c.world().exists<catselect_mastercontrol>());
    EXPECT_TRUE(c.world().exists<goto_room>());
    // A second store reads the folder afresh, which proves the choice reached the disk and not
    // just the map in memory.
    SaveStore saved(c.t.dir.path());
    saved.load_or_create(0);
    EXPECT_EQ(saved.dataMap.number("character_select"), k.saved);
    // The fixture destroyed the first run's cat, so a player found here belongs to the new run.
    for (int f = 0; f < 400 && !c.world().exists<player>(); ++f) c.step();
    const player* cat = c.world().find_first<player>();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->char_sprite, k.saved);
  }
}

TEST(CatSelectStore, OpeningWithTheStoreUsableCachesTheSixPrices) {
  // The callback runs before the screen opens, and the prices are saved on opening without a frame
  // being stepped. Product 51's price lands in iap_price_3 and 60's in iap_price_6; iap_price_1
  // gets the sandbox price because none was set for it.
  CatSelect c(2, {}, [](App& app) {
    app.store.set_price("vok.cat.51", "$2.99");
    app.store.set_price("vok.cat.60", "$5.99");
  });
  SaveStore saved(c.t.dir.path());
  saved.load_or_create(0);
  const Value* p3 = saved.dataMap.find("iap_price_3");
  const Value* p6 = saved.dataMap.find("iap_price_6");
  const Value* p1 = saved.dataMap.find("iap_price_1");
  ASSERT_TRUE(p3 && p6 && p1);
  EXPECT_EQ(std::get<std::string>(*p3), "$2.99");
  EXPECT_EQ(std::get<std::string>(*p6), "$5.99");
  EXPECT_EQ(std::get<std::string>(*p1), LocalStore::kSandboxPrice);
}

TEST(CatSelectStore, UnusableAtOpeningTheOfflineFaceDoesNothing) {
  CatSelect c(2, {}, [](App& app) { app.network.set_online(false); });
  catselect_mastercontrol* screen = c.screen;
  c.s.app().network.set_online(true);  // usable again by the tap: still nothing
  // Drag to product 9 (not owned).
  c.step();
  c.push(InputEvent::touch_down, kMidX, kMidY);
  c.step();
  c.push(InputEvent::touch_move, kMidX - 500, kMidY);
  c.step(25);  // slow enough not to fling
  c.push(InputEvent::touch_up, kMidX - 500, kMidY);
  c.step();
  // 500 pixels move the carousel 1000 units, from -1 to -1001, next to product 9's place at -1000.
  EXPECT_EQ(screen->centred.displayed, 9);
  EXPECT_EQ(screen->face, BottomFace::offline);
  c.take_log();
  c.tap(kBottomX, kBottomY);
  c.take_log();
  EXPECT_FALSE(c.logged("store: buy"));
  EXPECT_FALSE(c.logged("dialog:"));
  EXPECT_EQ(screen->purchase_wait, 0);
  // The default of -1 tells a missing key from the 0 that is really stored.
  EXPECT_EQ(c.s.game().save.dataMap.number("iap_price_1", -1), 0);  // nothing asked or saved
}

TEST(CatSelectStore, ABuyWaitsForTheStoreWithBackInert) {
  CatSelect c(10);  // product 9, not owned
  c.step();
  EXPECT_EQ(c.screen->face, BottomFace::price);
  c.take_log();
  c.tap(kBottomX, kBottomY);
  c.take_log();
  EXPECT_TRUE(c.logged("store: buy vok.cat.9"));
  // The wait counts down, so the bound leaves room for the frames the tap itself runs.
  EXPECT_GT(c.screen->purchase_wait, 790);
  EXPECT_TRUE(c.screen->waiting());
  c.tap(kBackX, kBackY);
  c.push(InputEvent::key_down, 0, 0);  // backspace: the back key
  c.step();
  EXPECT_TRUE(c.world().exists<catselect_mastercontrol>());
  // A store event with no contents ends the wait at once.
  AsyncEvent cancelled{"store", {}};
  c.world().queue_async(cancelled);
  c.step();
  EXPECT_EQ(c.screen->purchase_wait, 0);

  CatSelect timeout(10);
  timeout.step();
  timeout.tap(kBottomX, kBottomY);
  // With no answer from the store, the wait runs out by itself and the screen is usable again.
  timeout.step(catselect_mastercontrol::kPurchaseWaitFrames);
  EXPECT_FALSE(timeout.screen->waiting());
}

TEST(CatSelectStore, TheLuckyFaceOpensThePanelAndAnUnavailableStoreSaysSo) {
  CatSelect lucky(51);  // the lucky cat, not owned
  lucky.step();
  EXPECT_EQ(lucky.screen->face, BottomFace::lucky);
  lucky.take_log();
  lucky.tap(kBottomX, kBottomY);
  lucky.take_log();
  EXPECT_FALSE(lucky.logged("store: buy"));  // the panel buys, not the face
  EXPECT_TRUE(lucky.screen->held());

  // Here the store is unavailable while the network is left alone. The face is the same offline
  // one, but tapping it brings up a dialog, unlike the screen opened without a network.
  CatSelect off(10, {}, [](App& app) { app.store.set_available(false); });
  off.step();
  EXPECT_EQ(off.screen->face, BottomFace::offline);
  off.take_log();
  off.tap(kBottomX, kBottomY);
  off.take_log();
  EXPECT_TRUE(off.logged("dialog: Store is not available"));
  EXPECT_FALSE(off.logged("store: buy"));
}

TEST(CatSelectShare, AnOwnedCatsCardIsSavedAndShared) {
  CatSelect c(102);
  c.step();
  c.take_log();
  c.tap(kShareX, kShareY);
  c.take_log();
  EXPECT_TRUE(std::filesystem::exists(picture_path(c.s.game(), kCardPictureFile)));
  EXPECT_TRUE(c.logged("share: image screenshotcat.png"));

  CatSelect not_owned(10);
  not_owned.step();
  // Product 9 is not owned, so its share button shows index 2 and a tap shares no image.
  EXPECT_EQ(not_owned.screen->share_index, 2);
  not_owned.take_log();
  not_owned.tap(kShareX, kShareY);
  not_owned.take_log();
  EXPECT_FALSE(not_owned.logged("share: image"));
}

TEST(CatSelectBack, BackButtonAndBackKeyBringTheGameOverScreenBackAsItWas) {
  for (bool key : {false, true}) {
    CatSelect c(102);
    c.step(5);
    if (key) {
      c.push(InputEvent::key_down, 0, 0);  // the back key arrives as backspace
      c.step();
    } else {
      c.tap(kBackX, kBackY);
    }
    EXPECT_FALSE(c.world().exists<catselect_mastercontrol>()) << key;
    ASSERT_TRUE(c.over->active()) << key;
    // The text was taken before the screen opened, so any described field that changed while the
    // game-over screen was covered, or as it came back, would show here.
    EXPECT_EQ(fields_of(*c.over), c.over_fields) << key;
    EXPECT_EQ(c.s.game().save.dataMap.number("character_select"), 102) << key;
  }
}

}  // namespace
}  // namespace mc
