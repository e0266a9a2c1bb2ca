// The leaderboards screen over the game-over screen: its figures and the all-cats check on
// opening, the sign-in check 30 frames after a tap, the platform views, the figures picture
// and back; and the desktop's game services with their file in the save folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "online_fixture.h"
#include "platform/game_services_local.h"
#include "platform/png_io.h"
#include "play_room.h"
#include "results/achievements.h"
#include "results/leaderboards.h"
#include "services/share.h"
#include "text/text.h"

namespace mc {
namespace {

using testing::PlayRoom;

constexpr int kSlideInFrames = 31;  // the game-over screen takes input after its start timer
constexpr double kStripLeaderboardsX = 230, kStripLeaderboardsY = 900;  // 540 x 960 view
constexpr double kBackReleaseX = 110, kBackReleaseY = 110;  // in the larger release square
// The sign-in button's and the view buttons' row: view centre y - 240 and 65 tall.
constexpr double kServicesRowY = 480 - 240 + 30;
constexpr double kSignInX = 540 - 160 - 50 + 20, kLeaderboardX = 540 - 160 - 50 + 20,
                 kAchievementsX = 540 - 160 + 35 + 20;
constexpr double kShareX = 270, kShareY = 480 + 190 + 20;

// The play room after a run, the game-over screen standing, no cat to end another run.
struct AfterRun {
  explicit AfterRun(const std::string& script = "1 game_services 1\n") : room(540, 960, script) {
    room.world().for_each<player>([](player& cat) { cat.destroy(); });
    room.step();
    screen = &room.game_over(30, 20);
    room.step(kSlideInFrames);
  }
  World& w() { return room.world(); }
  Game& game() { return room.s.game(); }
  leaderboards* open() {
    w().log.take();
    room.tap(kStripLeaderboardsX, kStripLeaderboardsY);
    return w().find_first<leaderboards>();
  }
  std::vector<std::string> log_with(std::string_view part) {
    std::vector<std::string> out;
    for (const std::string& l : w().log.take())
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }
  SaveStore saved() {
    SaveStore s(room.t.dir.path());
    s.load_or_create(0);
    return s;
  }

  PlayRoom room;
  score_display* screen = nullptr;
};

void own_cats(ValueMap& purchaseMap, int first, int last, double flag) {
  for (int p = first; p <= last; ++p) purchaseMap.set("vok.cat." + std::to_string(p), flag);
}

TEST(LeaderboardsScreen, OpensFromTheStripWithTheFiguresAndTheAllCatsCheck) {
  struct Case {
    bool on_ios;
    int first_group_owned;
    std::vector<std::string> reports;
    int device_os;
    std::string share_sprite;
  };
  const Case cases[] = {
      {false, 50, {"game_services: achievement android_ach_unlock50_placeholder 100%"}, 1,
       "spr_button_smallshare_android"},
      {true, 50, {"game_services: achievement grp.ach.unlock50 100%"}, 0, "spr_button_smallshare"},
      {false, 49, {}, 1, "spr_button_smallshare_android"},
  };
  for (const Case& c : cases) {
    AfterRun r;
    r.w().services.on_ios = c.on_ios;
    ValueMap& owned = r.game().save.purchaseMap;
    own_cats(owned, 1, 62, 0);
    own_cats(owned, 1, c.first_group_owned, 1);
    own_cats(owned, 51, 51, 1);  // the free Furlow cat
    r.game().save.achMap.set("ach_totalclimbs", 1234.0);
    r.game().save.achMap.set("ach_totalfalls", 56.0);
    r.game().save.dataMap.set("high_score", 78.0);

    leaderboards* lb = r.open();
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(r.log_with("game_services: achievement"), c.reports);
    EXPECT_EQ(lb->figures.total_cats, std::to_string(c.first_group_owned + 1) + "/62");
    EXPECT_EQ(lb->figures.high_score, "78");
    EXPECT_EQ(lb->figures.total_climbs, "1234");
    EXPECT_EQ(lb->figures.total_falls, "56");
    EXPECT_EQ(lb->total_cats_x, text_topscorereturnx(lb->figures.total_cats));
    EXPECT_EQ(lb->device_os, c.device_os);
    EXPECT_EQ(lb->share_button_spr, c.share_sprite);
    EXPECT_FALSE(r.screen->active());  // switched off while the screen stands
  }
}

TEST(LeaderboardsScreen, BackButtonAndBackKeyWakeTheGameOverScreen) {
  for (bool by_key : {false, true}) {
    AfterRun r;
    ASSERT_NE(r.open(), nullptr);
    if (by_key) {
      r.w().input.push({InputEvent::key_down, 0, 0, Key::backspace});
      r.room.step();
    } else {
      r.room.tap(kBackReleaseX, kBackReleaseY);
    }
    EXPECT_FALSE(r.w().exists<leaderboards>());
    EXPECT_TRUE(r.screen->active());
  }
}

// The state shown is read on opening; a tap on sign in looks again 30 frames later.
TEST(LeaderboardsScreen, SignInIsCheckedThirtyFramesAfterTheTap) {
  struct Case {
    const char* what;
    int answer_after;  // frames after the tap at which the services sign the player in
    int logged_in;
  };
  const Case cases[] = {
      {"answered in time", 10, 1},
      {"answered too late", 40, 0},
  };
  for (const Case& c : cases) {
    AfterRun r("1 game_services 1\n1 signed_in 0\n");
    leaderboards* lb = r.open();
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(lb->logged_in, 0) << c.what;
    r.game().save.achMap.set("achievementlogin", 0.0);  // the player never signed in here
    r.game().save.save_achMap();
    r.room.tap(kSignInX, kServicesRowY);  // the release is the tap's second frame
    EXPECT_EQ(r.log_with("game_services: sign in"), std::vector<std::string>{"game_services: sign in"});
    r.room.step(c.answer_after - 1);
    r.room.s.app().game_services.set_signed_in(true);
    r.room.step(50);
    EXPECT_EQ(lb->logged_in, c.logged_in) << c.what;
    EXPECT_EQ(r.saved().achMap.number("achievementlogin", -1), c.logged_in) << c.what;
  }
}

TEST(LeaderboardsScreen, ViewsOpenOnlyWhileSignedIn) {
  AfterRun r("1 game_services 1\n1 signed_in 1\n");
  leaderboards* lb = r.open();
  ASSERT_NE(lb, nullptr);
  EXPECT_EQ(lb->logged_in, 1);
  r.room.tap(kLeaderboardX, kServicesRowY);
  r.room.tap(kAchievementsX, kServicesRowY);
  EXPECT_EQ(r.log_with("game_services: show"),
            (std::vector<std::string>{"game_services: show leaderboard", "game_services: show achievements"}));
  r.room.s.app().game_services.set_signed_in(false);  // signed out meanwhile
  r.room.tap(kLeaderboardX, kServicesRowY);
  r.room.tap(kAchievementsX, kServicesRowY);
  EXPECT_TRUE(r.log_with("game_services: show").empty());
}

TEST(LeaderboardsScreen, ShareComposesTheFiguresPicture) {
  AfterRun r;
  ASSERT_NE(r.open(), nullptr);
  r.room.tap(kShareX, kShareY);
  EXPECT_EQ(r.log_with("share:"),
            (std::vector<std::string>{"share: anchor 0 0 343 40", "share: image screenshotcat.png"}));
  RgbaImage picture;
  ASSERT_TRUE(load_png(picture_path(r.game(), kCardPictureFile).string(), picture));
  const Sprite& back = r.w().sprites.get("spr_bck_1");
  EXPECT_EQ(picture.w, kArtScale * back.w);
  EXPECT_EQ(picture.h, kArtScale * back.h);
}

// Played online, the shared figures carry the watch address of the player's best verified
// run, as the service named it; with no such run known (none verified yet, the service not
// reached, or headless) the text stays empty.
TEST(LeaderboardsScreen, ShareCarriesTheBestRunsWatchAddressOnlyOnline) {
  struct Case {
    const char* what;
    bool online;
    int rank_status;  // the service's answer to the rank asked for (0: none came)
    double best_run;  // the run it names (0: none verified)
    std::string text;
  };
  const Case cases[] = {
      {"headless", false, 0, 0, ""},
      {"online, a verified best", true, 200, 42, " with text Watch my best run: http://127.0.0.1:8470/watch/42"},
      {"online, nothing verified yet", true, 200, 0, ""},
      {"offline", true, 0, 0, ""},
  };
  for (const Case& c : cases) {
    AfterRun r;
    testing::TempDir saves;
    testing::OnlineLaunch launch(saves.path(), "http://127.0.0.1:8470/");
    if (c.online) {
      launch.play("3", "token-3");
      const auto asked = launch.http.sent_to("GET", "/v1/players/3/rank?around=2");
      ASSERT_EQ(asked.size(), 1u) << c.what;
      std::vector<std::pair<std::string, Value>> fields = {{"player", std::string("3")}, {"rank", 1.0}};
      if (c.best_run > 0) fields.push_back({"run", c.best_run});
      launch.http.answer(*asked[0], c.rank_status, c.rank_status == 200 ? fields : decltype(fields){});
      launch.online.tick();
      r.w().services.game_services = &launch.online;
    }
    ASSERT_NE(r.open(), nullptr) << c.what;
    r.room.tap(kShareX, kShareY);
    EXPECT_EQ(r.log_with("share: image"), std::vector<std::string>{"share: image screenshotcat.png" + c.text})
        << c.what;
  }
}

// --- the desktop's game services -----------------------------------------------------------

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DesktopGameServices, SignInCompletesBetweenFramesAndIsRemembered) {
  testing::TempDir dir;
  DevLog log;
  {
    DesktopGameServices gs(log, dir.path());
    gs.load();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / DesktopGameServices::kFile));
    EXPECT_TRUE(gs.available());
    EXPECT_FALSE(gs.signed_in());
    gs.post_score("board", 10);  // signed out: goes nowhere
    gs.sign_in();
    for (int i = 1; i < DesktopGameServices::kSignInDelayFrames; ++i) gs.tick();
    EXPECT_FALSE(gs.signed_in());
    gs.tick();
    EXPECT_TRUE(gs.signed_in());
    EXPECT_EQ(gs.best("board"), 0);
  }
  DesktopGameServices again(log, dir.path());
  again.load();
  EXPECT_TRUE(again.signed_in());
}

TEST(DesktopGameServices, KeepsTheBestScoresAndAchievementsInItsFile) {
  testing::TempDir dir;
  DevLog log;
  {
    std::ofstream(dir.path() / DesktopGameServices::kFile) << "signed_in 1\nplayer Tabby Cat\nnonsense here\n";
    DesktopGameServices gs(log, dir.path());
    gs.load();
    EXPECT_EQ(gs.player(), "Tabby Cat");
    gs.post_score("grp.leaderboardvok1", 40);
    gs.post_score("grp.leaderboardvok1", 25);  // a lower score leaves the best
    gs.report_achievement("grp.ach.25", 100);
    gs.report_achievement("grp.ach.25", 100);  // reported again: still one entry
  }
  const std::string text = file_text(dir.path() / DesktopGameServices::kFile);
  EXPECT_NE(text.find("score grp.leaderboardvok1 40\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("score grp.leaderboardvok1 25"), std::string::npos) << text;
  EXPECT_NE(text.find("achievement grp.ach.25 100\n"), std::string::npos) << text;
  DesktopGameServices again(log, dir.path());
  again.load();
  EXPECT_EQ(again.best("grp.leaderboardvok1"), 40);
  EXPECT_EQ(again.achievement("grp.ach.25"), 100);
  bool told = false;
  for (const std::string& l : log.take()) told |= l.find(":3: not understood") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST(DesktopGameServices, ViewsStandUntilClosed) {
  testing::TempDir dir;
  DevLog log;
  std::ofstream(dir.path() / DesktopGameServices::kFile) << "signed_in 1\n";
  DesktopGameServices gs(log, dir.path());
  gs.load();
  gs.post_score("grp.leaderboardvok1", 40);
  gs.show_leaderboard();
  ASSERT_TRUE(gs.showing());
  Canvas frame(108, 192);
  gs.draw_over(frame);
  EXPECT_EQ(frame.pixel(54, 100)[3], 255);  // the panel covers the frame
  gs.click(54, 10, 108, 192);               // not on Close
  EXPECT_TRUE(gs.showing());
  gs.click(54, 172, 108, 192);  // Close, at the panel's foot
  EXPECT_FALSE(gs.showing());
  gs.show_achievements();
  EXPECT_EQ(gs.view(), DesktopGameServices::View::achievements);
}

// The views list what the game registered, by title, each achievement earned or not; the
// ids never show for a listed entry.
TEST(DesktopGameServices, ViewsListEveryEntryByTitleWithItsState) {
  testing::TempDir dir;
  DevLog log;
  std::ofstream(dir.path() / DesktopGameServices::kFile) << "signed_in 1\n";
  DesktopGameServices gs(log, dir.path());
  gs.load();
  const AndroidGameServiceIds android;
  auto listed = [](const std::vector<GameServiceTitle>& titles) {
    std::vector<DesktopGameServices::Listing> out;
    for (const GameServiceTitle& t : titles) out.push_back({t.id, t.title});
    return out;
  };
  const std::vector<GameServiceTitle> achievements = achievement_titles(false, android);
  ASSERT_EQ(achievements.size(), 8u);
  gs.list_entries(listed(leaderboard_titles(false, android)), listed(achievements));
  gs.post_score(android.leaderboard, 40);
  gs.report_achievement(android.ach_25, 100);
  gs.report_achievement("someone.elses", 50);
  using Row = DesktopGameServices::Row;
  gs.show_leaderboard();
  std::vector<Row> rows = gs.view_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "Best climbs");
  EXPECT_EQ(rows[0].state, "1. Desktop Cat 40");
  gs.show_achievements();
  rows = gs.view_rows();
  ASSERT_EQ(rows.size(), 9u);
  for (size_t i = 0; i < achievements.size(); ++i) {
    EXPECT_EQ(rows[i].title, achievements[i].title);
    EXPECT_EQ(rows[i].earned, achievements[i].id == android.ach_25) << rows[i].title;
    EXPECT_EQ(rows[i].state, rows[i].earned ? "Earned" : "Not earned yet");
  }
  EXPECT_EQ(rows[1].title, "Score 25 in one run");
  EXPECT_EQ(rows[8].title, "someone.elses");  // never listed: by its id
  EXPECT_EQ(rows[8].state, "50%");
}

}  // namespace
}  // namespace mc
