// The settings screen over the game-over screen: the two toggles, the restore on both
// platforms with its wait and messages, back by the larger square, the credits button.
#include <gtest/gtest.h>

#include "economy/store.h"
#include "menus_fixture.h"
#include "save/save_defaults.h"

namespace mc {
namespace {

using testing::Menus;

TEST(SettingsOpening, FromTheGameOverStripItStandsOverTheSwitchedOffScreen) {
  Menus m;
  m.tap(100, 900);  // the strip's settings button, left of centre - 95 and below bottom - 105
  settings* s = m.world().find_first<settings>();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(m.over->active());
  EXPECT_EQ(s->sound_face, "spr_button_mute");
  EXPECT_EQ(s->alerts_face, "spr_button_alerts");
}

// Each toggle flips its key, saves the file at once and swaps its face; the sound toggle
// moves the master volume with it. Two taps bring everything back.
TEST(SettingsToggles, EachTapSavesAtOnceAndTwoTapsRestoreTheSetting) {
  struct Case {
    double x, y;
    std::string_view key, on_face, off_face;
    std::string settings::*face;
    bool moves_volume;
  };
  const Case cases[] = {
      {testing::kSoundX, testing::kSoundY, "sound", "spr_button_mute", "spr_button_muted", &settings::sound_face, true},
      {testing::kAlertsX, testing::kAlertsY, "alerts", "spr_button_alerts", "spr_button_alerts_off", &settings::alerts_face, false},
  };
  for (const Case& c : cases) {
    Menus m;
    settings* s = m.open();
    m.step();
    for (const double expected : {0.0, 1.0}) {
      m.tap(c.x, c.y);
      EXPECT_EQ(m.s.game().save.dataMap.number(c.key), expected) << c.key;
      EXPECT_EQ(m.saved_data().number(c.key), expected) << c.key;
      EXPECT_EQ(s->*c.face, expected == 1 ? c.on_face : c.off_face);
      if (c.moves_volume) {
        EXPECT_EQ(m.world().audio.master(), expected) << "the volume follows at once";
      }
    }
    EXPECT_EQ(m.s.game().save.dataMap.number(c.key == "sound" ? "alerts" : "sound"), 1) << "the other key stays";
  }
}

// Leaving by the back button's larger square (never pressed-looking there) or by the back
// key switches the game-over screen back on.
TEST(SettingsBack, ALiftAt110OrTheBackKeyLeavesForTheGameOverScreen) {
  for (const bool by_key : {false, true}) {
    Menus m;
    m.open();
    m.step();
    if (by_key) {
      m.world().input.push({InputEvent::key_down, 0, 0, Key::backspace});
      m.step();
    } else {
      m.tap(testing::kWideBackX, testing::kWideBackY);
    }
    EXPECT_FALSE(m.world().exists<settings>()) << by_key;
    EXPECT_TRUE(m.over->active()) << by_key;
  }
}

TEST(SettingsCredits, TheCreditsTakeItsPlaceAndTheirBackOpensAFreshOneFromTheSave) {
  Menus m;
  m.open();
  m.step();
  m.tap(testing::kCreditsX, testing::kCreditsY);
  EXPECT_FALSE(m.world().exists<settings>());
  EXPECT_TRUE(m.world().exists<credits>());
  EXPECT_FALSE(m.over->active());
  m.s.game().save.dataMap.set("sound", 0.0);  // changed behind the screens' backs
  m.tap(testing::kWideBackX, testing::kWideBackY);
  EXPECT_FALSE(m.world().exists<credits>());
  settings* fresh = m.world().find_first<settings>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->sound_face, "spr_button_muted");
  EXPECT_FALSE(m.over->active());
  m.tap(testing::kWideBackX, testing::kWideBackY);
  EXPECT_TRUE(m.over->active()) << "the fresh screen still leaves for the game-over screen";
}

// The outcome of a restore on each platform, shown when its wait ends and not a frame
// before: Android applies the reported purchases at once, iOS counts the owned cats before
// and after the store's own answers.
TEST(SettingsRestore, TheMessageAtTheEndOfTheWaitOnBothPlatforms) {
  struct Case {
    const char* what;
    bool ios;
    bool purchase;  // Android: a purchase reported while the screens were closed; iOS: one restored
    std::string_view message;
    int wait;
  };
  const Case cases[] = {
      {"android, a reported purchase", false, true, kRestoreSuccess, settings::kAndroidRestoreWait},
      {"android, nothing reported", false, false, kNothingToRestore, settings::kAndroidRestoreWait},
      {"ios, one cat restored", true, true, kRestoreSuccess, settings::kIosRestoreWait},
      {"ios, nothing restored", true, false, kNothingToRestore, settings::kIosRestoreWait},
  };
  for (const Case& c : cases) {
    Menus m;
    m.world().services.on_ios = c.ios;
    SaveStore& save = m.s.game().save;
    if (c.purchase && !c.ios) save.purchaseMapR.set("vok.cat.9", 1.0);
    settings* s = m.open();
    m.step();
    m.tap(testing::kRestoreX, testing::kRestoreY);
    EXPECT_EQ(s->restore_wait, 1) << c.what;
    if (c.ios) {
      EXPECT_EQ(s->restore_ios_1, 2) << c.what;  // products 1 and 51
    }
    if (c.purchase && c.ios) {
      m.s.app().store.set_purchase(1, 0, "vok.cat.9");
      m.world().queue_async({std::string(kStoreEventSource), [] {
                               ValueMap e;
                               e.set("type", kStoreEventRestore);
                               e.set("index", 1.0);
                               return e;
                             }()});
    }
    m.step(c.wait - 1);
    EXPECT_EQ(s->restore_wait, 1) << c.what;
    EXPECT_EQ(s->restore_alpha, 0) << c.what;
    m.step();
    EXPECT_EQ(s->restore_wait, 0) << c.what;
    EXPECT_EQ(s->restore_string, c.message) << c.what;
    EXPECT_EQ(s->restore_alpha, 1 - settings::kMessageFade) << c.what << ": shown at full opacity, fading from this frame";
    EXPECT_EQ(save.purchaseMap.number("vok.cat.9"), c.purchase ? 1 : 0) << c.what;
    m.step(199);
    EXPECT_EQ(s->restore_alpha, 0) << c.what << ": gone 200 frames after it was shown";
  }
}

// While the store is being waited for, neither a toggle, nor the credits, nor back (button,
// its larger square or the key) does anything; the loading icon turns.
TEST(SettingsRestore, DuringTheWaitNothingResponds) {
  Menus m;
  settings* s = m.open();
  m.step();
  m.tap(testing::kRestoreX, testing::kRestoreY);
  ASSERT_TRUE(s->waiting());
  for (auto [x, y] : {std::pair{testing::kSoundX, testing::kSoundY}, std::pair{testing::kAlertsX, testing::kAlertsY},
                      std::pair{testing::kCreditsX, testing::kCreditsY}, std::pair{50.0, 50.0},
                      std::pair{testing::kWideBackX, testing::kWideBackY}}) {
    m.tap(x, y);
  }
  m.world().input.push({InputEvent::key_down, 0, 0, Key::backspace});
  m.step();
  EXPECT_TRUE(m.world().exists<settings>());
  EXPECT_FALSE(m.world().exists<credits>());
  EXPECT_FALSE(m.over->active());
  EXPECT_EQ(m.s.game().save.dataMap.number("sound"), 1);
  EXPECT_EQ(m.s.game().save.dataMap.number("alerts"), 1);
  EXPECT_EQ(s->sound_index, 0);
  EXPECT_EQ(s->back_look, 0);
  m.step(settings::kAndroidRestoreWait);
  m.tap(testing::kSoundX, testing::kSoundY);
  EXPECT_EQ(m.s.game().save.dataMap.number("sound"), 0) << "the toggles answer again after the wait";
}

TEST(SettingsRestore, WithoutTheStoreTheMessageComesAtOnceAndNothingWaits) {
  Menus m;
  m.s.app().store.set_available(false);
  settings* s = m.open();
  m.step();
  m.tap(testing::kRestoreX, testing::kRestoreY);
  EXPECT_EQ(s->restore_wait, 0);
  EXPECT_EQ(s->restore_string, kNoStoreConnection);
  EXPECT_GT(s->restore_alpha, 0.99);
  EXPECT_FALSE(m.logged("store: restore"));
}

}  // namespace
}  // namespace mc
