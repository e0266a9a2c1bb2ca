// The player kept for playing online: one for each service address, so that playing on
// another service and coming back is the same player again, and the one-player file of
// older builds is still read.
#include <gtest/gtest.h>

#include <string>

#include "online_fixture.h"
#include "platform/mapfile.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::header_of;
using testing::OnlineLaunch;
using testing::TempDir;

TEST(OnlinePlayer, EachServiceKeepsItsOwnPlayer) {
  TempDir dir;
  const std::string a = "http://127.0.0.1:8470", b = "http://10.0.0.2:9000";
  {
    OnlineLaunch on_a(dir.path(), a);
    on_a.play("1", "token-a");
    EXPECT_EQ(on_a.online.player(), "1");
  }
  {
    OnlineLaunch on_b(dir.path(), b);
    on_b.play("9", "token-b");
    EXPECT_EQ(on_b.online.player(), "9") << "another service: a player of its own";
  }
  EXPECT_EQ(saved_online_player(dir.path(), a).token, "token-a");
  EXPECT_EQ(saved_online_player(dir.path(), b).token, "token-b");
  // Back on the first service (written with a slash at its end this time): the same player,
  // asking as itself, and no new one made.
  OnlineLaunch back(dir.path(), a + "/");
  back.play();
  EXPECT_TRUE(back.http.sent_to("POST", "/v1/players").empty());
  EXPECT_EQ(back.online.player(), "1");
  EXPECT_EQ(back.online.board_name(), "Tabby 1");
  ASSERT_FALSE(back.http.sent.empty());
  EXPECT_EQ(header_of(back.http.sent.front(), "X-Player"), "1");
  EXPECT_EQ(header_of(back.http.sent.front(), "X-Token"), "token-a");
}

TEST(OnlinePlayer, TheOnePlayerFileOfAnOlderBuildIsStillRead) {
  TempDir dir;
  const std::string old_server = "http://127.0.0.1:8470";
  ValueMap old;
  old.set("server", old_server);
  old.set("player", std::string("5"));
  old.set("token", std::string("token-5"));
  old.set("name", std::string("Ginger 5"));
  old.set("last_run", 12.0);
  old.set("ach.ach_25", 100.0);  // earned, not yet posted
  ASSERT_TRUE(save_map_file(dir.path(), kOnlinePlayerFile, old, nullptr));
  {
    OnlineLaunch on_old(dir.path(), old_server);
    on_old.play();
    EXPECT_TRUE(on_old.http.sent_to("POST", "/v1/players").empty()) << "the saved player plays on";
    EXPECT_EQ(on_old.online.player(), "5");
    EXPECT_EQ(on_old.online.last_run(), 12);
    const auto posted = on_old.http.sent_to("POST", "/v1/players/5/achievements");
    ASSERT_EQ(posted.size(), 1u) << "the achievement it kept goes out";
    EXPECT_NE(posted[0]->body.find("\"ach_25\""), std::string::npos);
    EXPECT_EQ(header_of(*posted[0], "X-Token"), "token-5");
  }
  // Played on another service, the older player is still there for its own.
  {
    OnlineLaunch elsewhere(dir.path(), "http://10.0.0.2:9000");
    elsewhere.play("2", "token-2");
    EXPECT_TRUE(elsewhere.http.sent_to("POST", "/v1/players/2/achievements").empty())
        << "an achievement waits for the player it was kept for";
  }
  EXPECT_EQ(saved_online_player(dir.path(), old_server).token, "token-5");
  EXPECT_EQ(saved_online_player(dir.path(), "http://10.0.0.2:9000").token, "token-2");
}

}  // namespace
}  // namespace mc
