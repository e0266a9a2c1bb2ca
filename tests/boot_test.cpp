// Start-up through whole launches: what boot starts and saves, the Furlow-week notifications
// across launches, the logo splash's timing, and the two curtains of the play room.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boot/boot.h"
#include "platform/canvas.h"
#include "platform/draw.h"
#include "ui/curtains.h"
#include "boot/tembric_boot.h"
#include "run/mastercontrol.h"
#include "save/save_defaults.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::TempDir;
using testing::test_config;

// Launch puts this in the game settings before boot, and the store and ads test expects
// RecordingAds to receive the very same text.
constexpr const char* kPublisher = "0123456789abcdef0123456789abcdef";

// Stands in for the platform's store: it keeps the product list of the last activation and counts
// activations, so a test can tell one start from none or several. Buying and restoring do nothing.
class RecordingStore : public StoreService {
 public:
  void activate(const std::vector<std::string>& p) override {
    products = p;
    ++activations;
  }
  // True once activate has been called, so an offline launch, which never activates the store,
  // also finds it unavailable.
  bool available() override { return activations > 0; }
  void buy(const std::string&) override {}
  void restore() override {}
  std::string price(const std::string&) override { return ""; }
  ValueMap purchase_details(double) override { return {}; }
  std::vector<std::string> products;
  int activations = 0;
};

class RecordingAds : public AdService {
 public:
  void init(const std::string& id, int m) override {
    publisher = id;
    mode = m;
    ++inits;
  }
  void load_interstitial() override {}
  void show_interstitial() override {}
  void load_rewarded() override {}
  void show_rewarded() override {}
  std::string publisher;
  // Starts at -1 so that the 0 the online launch expects can come only from a call to init.
  int mode = -1;
  int inits = 0;
};

// A launch with recording store and ad services, which a scenario script cannot supply; the
// device state is set before boot runs.
struct Launch {
  // The order matters: the services, network state and publisher id must be in place before
  // begin(), because the tests read what boot did with them straight after construction, before a
  // frame has run.
  Launch(const std::filesystem::path& dir, bool online, bool game_services = false)
      : app(test_config(dir)) {
    app.world.services.store = &store;
    app.world.services.ads = &ads;
    app.network.set_online(online);
    app.game_services.set_available(game_services);
    app.game->settings.ad_publisher_id = kPublisher;
    app.begin();
  }
  // Declared before app, so both recorders are built first and destroyed last: app's world holds
  // plain pointers to them for its whole life.
  RecordingStore store;
  RecordingAds ads;
  App app;
};

// Writes a save folder's maps as a fresh install would, with one key changed in one map.
void prepare_save(const std::filesystem::path& dir, SaveMap map, const std::string& key, double v) {
  // Works on a folder that already has a save too: the Furlow test calls it between launches and
  // counts on furlow_push surviving from the launch before.
  SaveStore store(dir);
  store.load_or_create(datetime_from_parts(2026, 1, 1, 12, 0, 0));
  store.map(map).set(key, v);
  store.save(map);
}

// Reads through a store of its own, so it sees what has reached the disk and not what a running
// game holds in memory. A missing key gives -1, which no test expects, so it can't pass for a
// saved 0.
double saved_number(const std::filesystem::path& dir, const std::string& key) {
  SaveStore store(dir);
  store.load_or_create(0);
  return store.dataMap.number(key, -1);
}

// A file that does not exist counts as 0 lines, since the first getline on an unopened stream
// fails. The launches with alerts off can rely on that.
int count_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// Runs the same fresh launch with and without a network. The loaded and interstitial flags must be
// 0 both times: starting the ad service does not mean an ad is ready.
TEST(Boot, StoreAndAdsStartOnlyWhenOnline) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    TempDir dir;
    Launch l(dir.path(), online);
    const Globals& g = l.app.game->g;
    EXPECT_EQ(g.iap_activated, online ? 1 : 0);
    EXPECT_EQ(g.ads_activated, online ? 1 : 0);
    EXPECT_EQ(g.ad_loaded, 0);
    EXPECT_EQ(g.reward_loaded, 0);
    EXPECT_EQ(g.interstitial, 0);
    EXPECT_EQ(l.store.activations, online ? 1 : 0);
    EXPECT_EQ(l.ads.inits, online ? 1 : 0);
    if (online) {
      ASSERT_EQ(l.store.products.size(), 61u);
      EXPECT_EQ(l.store.products.front(), "vok.cat.2");
      // At the places checked, entry i is number i + 2: 0 gives 2, 47 gives 49 and 60 gives 62. A
      // number dropped or added early in the list would shift this middle entry.
      EXPECT_EQ(l.store.products[47], "vok.cat.49");
      EXPECT_EQ(l.store.products.back(), "vok.cat.62");
      EXPECT_EQ(l.ads.publisher, kPublisher);
      EXPECT_EQ(l.ads.mode, 0);
    }
    // The maps are there before the first frame, and boot hands over after one frame.
    EXPECT_EQ(l.app.game->save.dataMap.number(kKeyCatCoins), 20);
    l.app.run_frame();
    EXPECT_EQ(l.app.world.room(), "room_logo");
  }
}

// Game services are available in both rounds, so the saved key alone decides. Boot must also leave
// that key as it found it.
TEST(Boot, SignsInOnlyWhenTheSaveAsksForIt) {
  for (double login : {1.0, 0.0}) {
    SCOPED_TRACE(login);
    TempDir dir;
    prepare_save(dir.path(), SaveMap::achMap, "achievementlogin", login);
    Launch l(dir.path(), true, /*game_services=*/true);
    EXPECT_EQ(l.app.game_services.signed_in(), login == 1);
    EXPECT_EQ(l.app.game->save.achMap.number("achievementlogin"), login);
  }
}

TEST(Boot, FurlowWeekIsScheduledOnceAtTheFirstLaunchWithAlertsOn) {
  struct Step {
    std::optional<double> alerts;  // set in the save before this launch; none: as it is
    size_t scheduled;              // notifications this launch schedules
    double furlow_push;            // in the saved file afterwards
  };
  // One save folder taken through several launches in a row. In the second case alerts start at 0,
  // so nothing is scheduled and furlow_push stays 0; the third launch turns alerts on, schedules 3
  // and saves 1; the fourth finds that 1 and schedules nothing.
  struct Case {
    const char* name;
    std::vector<Step> launches;
  };
  const Case cases[] = {
      {"alerts on from the start", {{std::nullopt, 3, 1}, {std::nullopt, 0, 1}, {1.0, 0, 1}}},
      {"alerts off, later on", {{0.0, 0, 0}, {std::nullopt, 0, 0}, {1.0, 3, 1}, {std::nullopt, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Notifications expected over the launches so far. The file is added to and not rewritten, so
    // its line count must equal this sum and not the last launch's share.
    int total = 0;
    for (size_t i = 0; i < c.launches.size(); ++i) {
      const Step& step = c.launches[i];
      SCOPED_TRACE("launch " + std::to_string(i + 1));
      // Must come before the session is made, as boot reads the save while the session is being
      // constructed.
      if (step.alerts) prepare_save(dir.path(), SaveMap::dataMap, "alerts", *step.alerts);
      AppConfig config = test_config(dir.path());
      config.notifications_file = true;
      HeadlessSession s(config, {});
      const auto& scheduled = s.app().notifications.scheduled();
      // An ASSERT and not an EXPECT, because the checks below index the first three entries.
      ASSERT_EQ(scheduled.size(), step.scheduled);
      int logged = 0;
      for (const std::string& line : s.world().log.take()) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test;
        // the bool adds 0 or 1.
        logged += line.rfind("notifications: scheduled furlow_", 0) == 0;
      }
      EXPECT_EQ(logged, int(step.scheduled));
      if (!scheduled.empty()) {
        const std::pair<const char*, DateTime> expected[] = {
            {"furlow_1", datetime_from_parts(2017, 4, 10, 12, 0, 0)},
            {"furlow_2", datetime_from_parts(2017, 4, 17, 12, 0, 0)},
            {"furlow_3", datetime_from_parts(2017, 4, 24, 12, 0, 0)},
        };
        for (size_t n = 0; n < 3; ++n) {
          EXPECT_EQ(scheduled[n].tag, expected[n].first);
          EXPECT_EQ(scheduled[n].when, expected[n].second);
          EXPECT_EQ(scheduled[n].title, "Meow Meow!");
        }
        EXPECT_EQ(scheduled[0].text, "Unlock Furlow cats Rolo, Jelly and Sparky free this week!");
        EXPECT_EQ(scheduled[1].text, "Unlock Furlow cats Rey, Ziggy and Ren free this week!");
        EXPECT_EQ(scheduled[2].text, "Unlock Furlow cats Mowgli, Raksha and Albus free this week!");
      }
      total += int(step.scheduled);
      // The session is still open here, so the flag must have been saved during boot and not on
      // the way out.
      EXPECT_EQ(saved_number(dir.path(), "furlow_push"), step.furlow_push);
      EXPECT_EQ(count_lines(dir.path() / "notifications.txt"), total);
    }
  }
}

// The frames each room stood for, in order, until the play room is entered.
TEST(Boot, LaunchPassesThroughTheLogoRoomInItsFrameCounts) {
  testing::Session t;
  World& w = t.s.world();
  // One second of silence under the jingle's name: a name without a sound gives no voice, and
  // is_playing would then never turn true.
  w.audio.add_sound(std::string(kSndMakerJingle), std::vector<int16_t>(Audio::kRate, 0), Audio::kRate);
  std::vector<std::pair<std::string, int>> rooms;
  int logo_frame = 0, jingle_at = 0, game_logo_at = 0;
  t.s.on_present = [&](long long) {
    // Consecutive frames in the same room add to one entry; a change of room opens a new one.
    // Coming back to an earlier room would therefore show as an extra entry.
    if (rooms.empty() || rooms.back().first != w.room()) rooms.push_back({w.room(), 0});
    rooms.back().second += 1;
    if (w.room() != "room_logo") return;
    ++logo_frame;
    // Zero means not seen yet, which works because logo_frame is at least 1 here. Only the first
    // frame is kept, though the jingle goes on playing.
    if (!jingle_at && w.audio.is_playing(kSndMakerJingle)) jingle_at = logo_frame;
    const tembric_boot* b = w.find_first<tembric_boot>();
    if (!game_logo_at && b && b->phase == tembric_boot::Phase::game_logo) game_logo_at = logo_frame;
  };
  testing::run_into_play_room(t.s, 400);
  // The jingle is heard from logo frame 33, the game logo stands from 33 + 45 = 78, and the room's
  // last frame is 78 + 40 = 118. The play room has no entry, since the run stops before its first
  // frame.
  const std::vector<std::pair<std::string, int>> expected = {{"room_boot", 1}, {"room_logo", 33 + 45 + 40}};
  EXPECT_EQ(rooms, expected);
  EXPECT_EQ(jingle_at, 33);      // the frame after the animation reached its frame 32
  EXPECT_EQ(game_logo_at, 78);   // 45 frames later
  EXPECT_TRUE(w.exists<goto_start>());
}

TEST(Boot, LogoRoomFitsTheViewToTheDisplay) {
  struct Case {
    int dw, dh, vw, vh, image_w, image_h;
  };
  // The view keeps the display's shape and is at least 540 wide and 960 high. The tall display
  // gets 540 by 540 * 2 = 1080; the wide one gets 960 high and 960 * 1920 / 1080 = 1706.67, cut to
  // 1706. The frame image is a fifth of that, cut again: 1706 / 5 gives 341.
  const Case cases[] = {{1080, 2160, 540, 1080, 108, 216}, {1920, 1080, 1706, 960, 341, 192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh));
    testing::Session t;
    // The display changes shape before the splash (a window resized during start-up).
    t.s.world().display_w = c.dw;
    t.s.world().display_h = c.dh;
    // Two frames: the single one of room_boot, then the first of the logo room.
    t.s.run_until(2);
    ASSERT_EQ(t.s.world().room(), "room_logo");
    EXPECT_EQ(t.s.world().view.w, c.vw);
    EXPECT_EQ(t.s.world().view.h, c.vh);
    EXPECT_EQ(t.s.world().frame_image().w(), c.image_w);
    EXPECT_EQ(t.s.world().frame_image().h(), c.image_h);
  }
}

// Runs until the play room has just been entered (its first frame not yet run).
void enter_play_room(HeadlessSession& s) {
  // The ASSERT below needs a function that returns void, so a constructor such as EnteredRoom's
  // has to call this helper and cannot assert by itself.
  testing::run_into_play_room(s, 400);
  ASSERT_EQ(s.world().room(), "room_game");
}

// Runs the play room up to (and including) its frame `room_frame`, counted from its entry.
struct EnteredRoom {
  EnteredRoom() {
    enter_play_room(t.s);
    entered = t.s.frame();
  }
  // The number counts from the entry and not from the last call, so a test names rising frames. On
  // return that frame has been run.
  void run_to(long long room_frame) { t.s.run_until(entered + room_frame); }
  // Stops one frame short and queues the touch, so that frame room_frame is the one that reads it.
  // The caller still has to run that frame.
  void touch_down_before(long long room_frame) {
    run_to(room_frame - 1);
    t.s.world().input.push({InputEvent::touch_down, 270, 600});
  }
  testing::Session t;
  long long entered = 0;
};

// The rectangle loses 0.05 a frame from frame 30 on: 0.95 after frame 30, about 0.05 after 48, and
// exactly 0 after 49, the twentieth step. Without a touch the curtain itself stays put, while the
// hint moves on by 0.25 a frame, reaching 75 at frame 300.
TEST(GotoStart, WaitsForTheFirstTouchWhileTheRectangleFades) {
  EnteredRoom p;
  goto_start* c = p.t.s.world().find_first<goto_start>();
  ASSERT_NE(c, nullptr);
  p.run_to(29);
  EXPECT_EQ(c->rect_alpha, 1);
  p.run_to(30);
  EXPECT_DOUBLE_EQ(c->rect_alpha, 0.95);
  p.run_to(48);
  EXPECT_GT(c->rect_alpha, 0);
  p.run_to(49);
  EXPECT_EQ(c->rect_alpha, 0);
  p.run_to(300);
  ASSERT_TRUE(p.t.s.world().exists<goto_start>());
  EXPECT_EQ(c->offset, 0);
  EXPECT_EQ(c->hint_frame, 300 * 0.25);
}

TEST(GotoStart, FirstTouchSlidesItAwayIn33Frames) {
  struct Case {
    long long touch_at;     // room frame of the first touch
    double rect_alpha_left; // the rectangle's opacity on its last frame
  };
  // The fade keeps running during the slide. Touched at 10, the curtain is last seen at frame 41,
  // after the 12 fade steps of frames 30 to 41: 1 - 12 * 0.05 = 0.4. Touched at 80, the rectangle
  // had already gone at 49.
  const Case cases[] = {{10, 0.4}, {80, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touch_at);
    EnteredRoom p;
    goto_start* g = p.t.s.world().find_first<goto_start>();
    p.touch_down_before(c.touch_at);
    p.run_to(c.touch_at);
    EXPECT_EQ(g->offset, 25);  // the slide starts on the touch's own frame
    p.run_to(c.touch_at + 31);
    // The touch's own frame counts as the first step, so this is the 32nd: 32 * 25 = 800. One
    // frame later the curtain is destroyed and g must not be read any more, which is why existence
    // is checked first.
    ASSERT_TRUE(p.t.s.world().exists<goto_start>());
    EXPECT_EQ(g->offset, 800);
    EXPECT_NEAR(g->rect_alpha, c.rect_alpha_left, 1e-9);
    p.run_to(c.touch_at + 32);
    EXPECT_FALSE(p.t.s.world().exists<goto_start>());
  }
}

TEST(GotoStart, CoversTheHudWithTheCurtain) {
  EnteredRoom p;
  // The curtain's rectangle is opaque as well until frame 30, so the corner must show exactly its
  // colour; any other means something was drawn over it.
  p.run_to(5);  // the run controller's grey cover is still at full strength
  const uint8_t* px = p.t.s.world().frame_image().pixel(1, 1);
  EXPECT_EQ(px[0], kCurtainColor.r);
  EXPECT_EQ(px[1], kCurtainColor.g);
  EXPECT_EQ(px[2], kCurtainColor.b);
}

// The slide hint is drawn first and the logo over it: once the rectangle has faded, nearly
// every pixel of each hint frame shows in the frame image, on tall and short views alike.
TEST(GotoStart, SlideHintShowsUnderTheLogoOnEveryFrame) {
  const struct {
    int w, h;
  } kDisplays[] = {{540, 960}, {1080, 2340}, {1536, 2048}};
  for (const auto& disp : kDisplays) {
    SCOPED_TRACE(std::to_string(disp.w) + "x" + std::to_string(disp.h));
    testing::Session t("", disp.w, disp.h);
    enter_play_room(t.s);
    const long long entered = t.s.frame();
    World& w = t.s.world();
    const Sprite& hint = w.sprites.get(kSprSlide);
    ASSERT_FALSE(hint.placeholder);
    // Starts at 50, when the rectangle is fully gone, and steps by 4 because the hint advances
    // 0.25 a frame: the eight samples see hint_frame 12.5, 13.5 and so on to 19.5, a new picture
    // each time.
    for (long long f = 50; f < 50 + 4 * 8; f += 4) {
      t.s.run_until(entered + f);
      const goto_start* c = w.find_first<goto_start>();
      ASSERT_NE(c, nullptr);
      const View& v = w.view;
      // The hint drawn by itself on an empty canvas of the same size and view gives the pixels to
      // look for in the real frame.
      Canvas alone(w.frame_image().w(), w.frame_image().h());
      alone.clear();
      Draw d({&alone, v.x, v.y, 1.0 / kArtScale});
      // Sizes in room units: the canvas scale of 1 / kArtScale cancels the factor, so the hint
      // lands at its own pixel size, as in the game.
      const double hw = hint.w * kArtScale, hh = hint.h * kArtScale;
      d.sprite_stretched(hint, c->hint_frame, v.left() + v.w / 2.0 - hw / 2,
                         v.top() + v.h / 2.0 - hh / 2 + 41, hw, hh);
      int inked = 0, shown = 0;
      for (int y = 0; y < alone.h(); ++y)
        for (int x = 0; x < alone.w(); ++x) {
          const uint8_t* a = alone.pixel(x, y);
          // Half-transparent pixels take on the colour behind them, so only opaque ones can be
          // compared byte for byte.
          if (a[3] != 255) continue;
          const uint8_t* b = w.frame_image().pixel(x, y);
          ++inked;
          if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) ++shown;
        }
      // With no opaque pixels the check below would read 0 >= 0 and pass without having tested
      // anything.
      ASSERT_GT(inked, 100) << "room frame " << f;
      // At least 95 percent, in whole numbers: of 200 opaque pixels 190 must show. The rest may
      // lie under the logo.
      EXPECT_GE(shown * 100, inked * 95) << "room frame " << f << ": " << shown << " of " << inked;
    }
  }
}

TEST(GotoRoom, ClosesThenRestartsThePlayRoom) {
  EnteredRoom p;
  World& w = p.t.s.world();
  // The restarted room has the same name, so a new controller id is what proves the restart.
  const int64_t old_controller = w.find_first<mastercontrol>()->id();
  p.run_to(100);
  // Made after room frame 100 has run, so the curtain's first frame is 101. It closes by 25 a
  // frame from 800: 25 is left after 31 frames and 0 after 32. The rectangle then takes 20 frames
  // of 0.05, from the 33rd to the 52nd.
  goto_room* c = w.create<goto_room>(0, 0);
  const long long made = 100;
  p.run_to(made + 31);
  EXPECT_EQ(c->offset, 25);
  p.run_to(made + 32);
  EXPECT_EQ(c->offset, 0);
  EXPECT_EQ(c->rect_alpha, 0);
  p.run_to(made + 33);
  EXPECT_DOUBLE_EQ(c->rect_alpha, 0.05);
  p.run_to(made + 52);
  EXPECT_EQ(c->rect_alpha, 1);
  EXPECT_EQ(c->waiting, 0);
  p.run_to(made + 82);  // 30 frames on the closed curtain, counted from the frame after
  EXPECT_EQ(w.find_first<mastercontrol>()->id(), old_controller);
  EXPECT_TRUE(w.exists<goto_room>());
  p.run_to(made + 83);
  EXPECT_EQ(w.room(), "room_game");
  ASSERT_NE(w.find_first<mastercontrol>(), nullptr);
  EXPECT_NE(w.find_first<mastercontrol>()->id(), old_controller);
  EXPECT_FALSE(w.exists<goto_room>());
  // The opening curtain must already cover the new room at offset 0, taking over from the closed
  // one without a gap.
  ASSERT_NE(w.find_first<goto_start>(), nullptr);
  EXPECT_EQ(w.find_first<goto_start>()->offset, 0);
}

TEST(GotoRoom, FadesTheSoundOutThenStopsEverySound) {
  struct Case {
    double sound;
    long long stops_on;  // the curtain's frame on which every sound stops
  };
  // With sound on, the master volume is at half after 20 frames and reaches 0 after about 40, so
  // the stop comes on frame 42. With sound off there is nothing to fade and it comes on frame 2.
  const Case cases[] = {{1, 42}, {0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    EnteredRoom p;
    World& w = p.t.s.world();
    p.run_to(10);
    p.t.s.game().save.dataMap.set("sound", c.sound);
    w.audio.add_sound("snd_probe", std::vector<int16_t>(Audio::kRate, 0), Audio::kRate);
    // Looped, so it cannot end by itself: when is_playing turns false, something has stopped it.
    w.audio.play("snd_probe", /*loop=*/true);
    w.create<goto_room>(0, 0);
    if (c.sound == 1) {
      p.run_to(10 + 20);
      EXPECT_NEAR(w.audio.master(), 0.5, 1e-9);
    }
    // One frame before the stop the volume is already 0 while the voice still runs, so the cut
    // itself cannot be heard.
    p.run_to(10 + c.stops_on - 1);
    EXPECT_EQ(w.audio.master(), 0);
    EXPECT_TRUE(w.audio.is_playing("snd_probe"));
    p.run_to(10 + c.stops_on);
    EXPECT_FALSE(w.audio.is_playing("snd_probe"));
  }
}

}  // namespace
}  // namespace mc
