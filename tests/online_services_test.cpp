// The game services of the leaderboard service against a scripted one: the player kept
// for each service address (playing on another service and coming back is the same player
// again; the one-player file of older builds is still read), and the board view's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The board's answers for the view: entries ranked from `first_rank` under `prefix`
// ("entries", "above", "below"), player "p<rank>" named "Cat <rank>", scoring 100 - rank.
std::vector<std::pair<std::string, Value>> ranked(const std::string& prefix, int first_rank, int count) {
  std::vector<std::pair<std::string, Value>> out;
  for (int i = 0; i < count; ++i) {
    const std::string at = prefix + "." + std::to_string(i), rank = std::to_string(first_rank + i);
    out.push_back({at + ".rank", double(first_rank + i)});
    out.push_back({at + ".player", "p" + rank});
    out.push_back({at + ".name", "Cat " + rank});
    out.push_back({at + ".score", double(100 - first_rank - i)});
  }
  return out;
}

TEST(OnlineBoardView, ShowsTheTopThenThePlayersNeighboursInBoardOrderUnlessTheTopHoldsThem) {
  struct Case {
    const char* what;
    int rank;  // the player's
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"far down", 9,
       {"You: Tabby p9", "World board", "1. Cat 1", "2. Cat 2", "3. Cat 3", "4. Cat 4", "5. Cat 5", "Around you",
        "7. Cat 7", "8. Cat 8", "9. Tabby p9", "10. Cat 10", "11. Cat 11"}},
      {"in the top", 2,
       {"You: Tabby p2", "World board", "1. Cat 1", "2. Cat 2", "3. Cat 3", "4. Cat 4", "5. Cat 5"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OnlineLaunch launch(dir.path(), "http://127.0.0.1:8470");
    const std::string me = "p" + std::to_string(c.rank);
    launch.play(me, "token");
    launch.online.show_leaderboard();
    auto board = ranked("entries", 1, 20);
    auto rank = ranked("above", std::max(1, c.rank - 2), std::min(2, c.rank - 1));
    for (auto& f : ranked("below", c.rank + 1, 2)) rank.push_back(f);
    rank.push_back({"rank", double(c.rank)});
    rank.push_back({"score", double(100 - c.rank)});
    for (const HttpRequest& r : launch.http.sent) {
      if (r.path.rfind("/v1/board", 0) == 0) launch.http.answer(r, 200, board);
      if (r.path.rfind("/v1/players/" + me + "/rank", 0) == 0) launch.http.answer(r, 200, rank);
    }
    launch.online.tick();
    std::vector<std::string> titles;
    for (const auto& row : launch.online.leaderboard_rows()) titles.push_back(row.title);
    EXPECT_EQ(titles, c.titles) << c.what;
  }
}

// Before any answer about the player, the view says why it cannot show a rank.
TEST(OnlineBoardView, SaysWhyNoRankIsShown) {
  struct Case {
    const char* what;
    int status;  // the answer to the rank asked for (0: none came)
    std::vector<std::pair<std::string, std::string>> rows;
  };
  const Case cases[] = {
      {"no verified run", 200, {{"You: Tabby p3", "No verified run yet"}}},
      {"offline", 0,
       {{"Offline", "The world board cannot be reached. Shown as last known"}, {"You: Tabby p3", "Rank not known offline"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    OnlineLaunch launch(dir.path(), "http://127.0.0.1:8470");
    launch.play("p3", "token");
    for (const HttpRequest* r : launch.http.sent_to("GET", "/v1/players/p3/rank?around=2"))
      launch.http.answer(*r, c.status, {{"player", std::string("p3")}});
    launch.online.tick();
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& row : launch.online.leaderboard_rows()) rows.push_back({row.title, row.state});
    EXPECT_EQ(rows, c.rows) << c.what;
  }
}

}  // namespace
}  // namespace mc
