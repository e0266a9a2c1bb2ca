// The leaderboard service from outside, over HTTP, on both stores: players, honest runs
// verified onto the board, hostile records refused with their reasons, ranks and pages,
// achievements, limits.
#include <cctype>
#include <regex>

#include "core/catalogue.h"
#include "server_fixture.h"
#include "service.h"

namespace mcs {
namespace {

using testing::Answer;
using testing::Client;
using testing::honest_runs;
using testing::json;
using testing::RunningService;
using testing::TempDir;

// The tests drive a service running in this process over HTTP, each one on both stores with a
// fresh database, folder, service and client. A record is posted, its run is polled until a
// verifier has decided it, and the board, rank or player pages are then read to see what that
// verdict changed. The honest records are made once and shared by the whole program, so a test
// alters copies of them. The fixture's service has no rate limits, and the limit test starts a
// second one of its own. The last test needs no service and draws names directly.
class ServiceTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The members are built in the order they are declared: the database needs the folder, and the
  // client needs the port of a started service. They go in reverse, so the service has stopped
  // before its folder goes. Without a working PostgreSQL cluster database_for throws, which fails
  // the test here.
  ServiceTest() : svc(testing::database_for(GetParam(), dir), dir), client(svc.port()) {}
  TempDir dir;
  RunningService svc;
  Client client;
};

TEST_P(ServiceTest, HonestRunsAreVerifiedOntoTheBoardInRankOrder) {
  const auto& runs = honest_runs();
  ASSERT_GE(runs.size(), 6u);
  // Four players; the first sends two runs (its best counts), the last none.
  std::vector<Client::Player> players;
  for (int i = 0; i < 4; ++i) players.push_back(client.new_player());
  EXPECT_NE(players[0].id, players[1].id);
  EXPECT_NE(players[0].name.find(' '), std::string::npos) << "a cat's name and a number: " << players[0].name;
  // Pairs of player index and run index: player 0 sends runs 0 and 1, players 1 and 2 one run
  // each. Player 3 sends none, hence the total of 3 on the board below.
  const std::pair<int, size_t> sent[] = {{0, 0}, {0, 1}, {1, 2}, {2, 3}};
  for (auto [who, run] : sent) {
    const Answer a = client.submit(players[size_t(who)], testing::bytes_of(runs[run]));
    ASSERT_EQ(a.status, 202) << "run " << run << ": " << a.body.dump();
    EXPECT_EQ(a.body["status"], "pending");
    // A 202 only says that the run is queued. Waiting here for each verdict means the board is
    // read after all four are in.
    const Answer done = client.wait_run(a.body["run"]);
    EXPECT_EQ(done.body["status"], "verified") << done.body.dump();
    EXPECT_EQ(done.body["score"], runs[run].score);
  }
  const Answer board = client.get("/v1/board?limit=10");
  ASSERT_EQ(board.status, 200);
  EXPECT_EQ(board.body["total"], 3) << "a player without a verified run is not on the board";
  const json& e = board.body["entries"];
  ASSERT_EQ(e.size(), 3u);
  for (size_t i = 1; i < e.size(); ++i) {
    EXPECT_GE(e[i - 1]["score"], e[i]["score"]);
    // Equal scores share a rank and the next lower score takes its place in the list: scores 50,
    // 50, 20 would rank 1, 1, 3.
    EXPECT_EQ(e[i]["rank"], e[i - 1]["score"] == e[i]["score"] ? e[i - 1]["rank"].get<int>() : int(i) + 1);
  }
  const int64_t best0 = std::max(runs[0].score, runs[1].score);
  const Answer me = client.get("/v1/players/" + players[0].id + "/rank?around=2");
  ASSERT_EQ(me.status, 200) << me.body.dump();
  EXPECT_EQ(me.body["score"], best0);
  // With three players on the board, two neighbours each way cover both others wherever player 0
  // stands: 0 above and 2 below, 1 and 1, or 2 and 0.
  EXPECT_EQ(me.body["above"].size() + me.body["below"].size(), 2u);
  // Paging: the second page starts where the first ended.
  const Answer p2 = client.get("/v1/board?offset=1&limit=1");
  EXPECT_EQ(p2.body["entries"][0]["player"], e[1]["player"]);
  EXPECT_EQ(p2.body["entries"][0]["rank"], e[1]["rank"]);
  // The player exists but has no verified run, so there is no rank to give. A null rank and an
  // absent one both pass.
  EXPECT_EQ(client.get("/v1/players/" + players[3].id + "/rank").body["rank"], nullptr);
  // A name drawn again.
  const Answer renamed = client.post("/v1/players/" + players[0].id + "/name", "", {{"X-Token", players[0].token}});
  EXPECT_EQ(renamed.status, 200);
  // The stored name is compared with the reply and not with the old name, since a new draw is not
  // known to differ from the last.
  EXPECT_EQ(client.get("/v1/players/" + players[0].id).body["name"], renamed.body["name"]);
}

TEST_P(ServiceTest, HostileRecordsAreRefusedWithTheirReasonAndStoreNothing) {
  const mc::RunRecord& honest = honest_runs()[4];
  const Client::Player me = client.new_player(), other = client.new_player();
  // Alters a copy, so the shared honest record stays as it was, and encodes it again the regular
  // way. The change made by fn is then the only difference from the good record.
  auto changed = [&](auto fn) {
    mc::RunRecord r = honest;
    fn(r);
    return mc::encode_run_record(r);
  };
  const std::string good = mc::encode_run_record(honest);
  struct Case {
    const char* what;
    std::string record;
    int status;             // the submission's answer
    std::string reason;     // in the error message, or in the refused run's reason
  };
  // Refusals come at two points. A 400 or 422 is given on submission; a 202 means the record was
  // taken in and must be refused later, by the verification.
  std::vector<Case> cases = {
      {"forged score", changed([](mc::RunRecord& r) { r.score += 1; }), 202, "score"},
      {"forged coins", changed([](mc::RunRecord& r) { r.coins += 5; }), 202, "coins"},
      {"one touch moved", changed([](mc::RunRecord& r) {
         // A drag halfway through the run, 80 pixels further.
         for (size_t i = r.events.size() / 2; i < r.events.size(); ++i)
           if (r.events[i].type == mc::RunEvent::touch_move) { r.events[i].x += 80; break; }
       }), 202, "replay"},
      {"truncated", good.substr(0, good.size() / 2), 400, "truncated"},
      {"frames out of order", changed([](mc::RunRecord& r) { std::swap(r.events.front(), r.events.back()); }), 400, "order"},
      {"ten thousand touches in a frame", changed([](mc::RunRecord& r) {
         // The 10000 events go in front and all carry the same frame, 1, so it is their number in
         // one frame that is refused.
         r.events.insert(r.events.begin(), 10000, mc::RunEvent{1, mc::RunEvent::touch_move, 10, 10});
       }), 400, "too many events"},
      {"touches outside the view", changed([](mc::RunRecord& r) {
         // The far-off touch gets past the submission, unlike the flood of events above, and is
         // caught only when the run is verified.
         r.events.insert(r.events.begin(), mc::RunEvent{1, mc::RunEvent::touch_down, 1e7, 100});
       }), 202, "outside the view"},
      {"an unknown build", changed([](mc::RunRecord& r) { r.build = "meowclimb-rules-999"; }), 422, "build"},
      {"the desktop's test keys", changed([](mc::RunRecord& r) { r.test_keys = true; }), 422, "test keys"},
      {"not a record at all", "GET / HTTP/1.1", 400, "not a run record"},
  };
  for (const Case& k : cases) {
    const Answer a = client.submit(me, k.record);
    ASSERT_EQ(a.status, k.status) << k.what << ": " << a.body.dump();
    std::string reason = a.body.value("message", "");
    // For a queued run the reason stands in the finished run's answer and replaces the
    // submission's message, so the check below serves both kinds of refusal.
    if (a.status == 202) {
      const Answer done = client.wait_run(a.body["run"]);
      EXPECT_EQ(done.body["status"], "refused") << k.what;
      reason = done.body.value("reason", "");
    }
    EXPECT_NE(reason.find(k.reason), std::string::npos) << k.what << ": " << reason;
  }
  // 100 MB: refused unread.
  EXPECT_EQ(client.submit(me, std::string(100u << 20, 'x')).status, 413);
  // A token that is not the player's.
  const Answer wrong = client.submit(me, good, other.token);
  // The token is a real one, but of another player, so this shows that a token counts only
  // together with its own player.
  EXPECT_EQ(wrong.status, 403);
  EXPECT_EQ(wrong.body["error"], "wrong_token");
  // Four of the cases were answered 202 and became runs, yet a refused run gives its player no
  // place on the board.
  EXPECT_EQ(client.get("/v1/board").body["total"], 0) << "nothing refused reached the board";
  // The honest record itself still goes through once, then never again, under anyone.
  const Answer first = client.submit(me, good);
  // The forged copies of this run were refused before it, and they must not block the honest
  // record from being accepted now.
  ASSERT_EQ(first.status, 202);
  EXPECT_EQ(client.wait_run(first.body["run"]).body["status"], "verified");
  const Answer again = client.submit(me, good);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["error"], "already_submitted");
  // The same bytes as before; only the sender differs, and that alone changes the error from
  // already_submitted to another_players_run.
  const Answer stolen = client.submit(other, good);
  EXPECT_EQ(stolen.status, 409);
  EXPECT_EQ(stolen.body["error"], "another_players_run");
  EXPECT_EQ(client.get("/v1/board").body["total"], 1);
  // A score of -1 stands for no verified run, which keeps it apart from a real score of 0.
  EXPECT_EQ(client.get("/v1/players/" + other.id).body["score"], -1);
}

TEST_P(ServiceTest, AchievementsStandOnlyWhereVerifiedRunsReachThem) {
  const mc::RunRecord& run = honest_runs()[2];
  const Client::Player me = client.new_player();
  const Answer a = client.submit(me, testing::bytes_of(run));
  ASSERT_EQ(a.status, 202);
  ASSERT_EQ(client.wait_run(a.body["run"]).body["status"], "verified");
  auto post = [&](const std::string& body) {
    return client.post("/v1/players/" + me.id + "/achievements", body, {{"X-Token", me.token}});
  };
  ASSERT_GE(run.score, 1);
  // Stays empty when the run scored under 25, and the ach_25 check at the end is then skipped. A
  // run of 30 would have it made, a run of 12 would not.
  const std::string reached = run.score >= 25 ? "ach_25" : "";
  // A known achievement the verified runs do not support gives 422, while an unknown id, a
  // percentage of 250 or a body that is not JSON gives 400. This line relies on the run falling
  // short of ach_250.
  EXPECT_EQ(post(R"({"achievements":[{"id":"ach_250","percent":100}]})").status, 422) << "not reached";
  EXPECT_EQ(post(R"({"achievements":[{"id":"ach_10000","percent":100}]})").status, 422);
  EXPECT_EQ(post(R"({"achievements":[{"id":"no_such","percent":100}]})").status, 400);
  EXPECT_EQ(post(R"({"achievements":[{"id":"ach_unlock50","percent":250}]})").status, 400);
  EXPECT_EQ(post("not json").status, 400);
  const Answer ok = post(R"({"achievements":[{"id":"ach_unlock50","percent":100}]})");
  ASSERT_EQ(ok.status, 200);
  const json list = client.get("/v1/players/" + me.id + "/achievements").body["achievements"];
  // One entry also shows that none of the five refused posts above left anything behind.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], "ach_unlock50");
  EXPECT_EQ(list[0]["proven"], false) << "no run shows the cats a player owns";
  if (!reached.empty()) {
    EXPECT_EQ(post(R"({"achievements":[{"id":"ach_25","percent":100}]})").status, 200);
  }
}

TEST_P(ServiceTest, BadRequestsGetClearJsonErrors) {
  struct Case {
    std::string path;
    int status;
    std::string error;
  };
  // An id of 32 hex digits is well formed, so it is looked up and gives unknown_player; "zz" gives
  // the plain not_found of a path that does not exist. The escaped offset decodes to 1'; DROP
  // TABLE players.
  const Case cases[] = {
      {"/v1/board?limit=0", 400, "bad_query"},
      {"/v1/board?limit=1000", 400, "bad_query"},
      {"/v1/board?offset=-1", 400, "bad_query"},
      {"/v1/board?offset=1%27%3B%20DROP%20TABLE%20players", 400, "bad_query"},
      {"/v1/runs/999999", 404, "unknown_run"},
      {"/v1/players/00112233445566778899aabbccddeeff", 404, "unknown_player"},
      {"/v1/players/zz", 404, "not_found"},
      {"/v1/elsewhere", 404, "not_found"},
  };
  for (const Case& k : cases) {
    const Answer a = client.get(k.path);
    EXPECT_EQ(a.status, k.status) << k.path;
    EXPECT_EQ(a.body.value("error", ""), k.error) << k.path;
  }
  const Client::Player p = client.new_player();
  // The body is no record either, but the answer is 403 and not 400: the token is checked before
  // the record is read.
  EXPECT_EQ(client.post("/v1/runs", "x", {{"X-Player", p.id}}, "application/octet-stream").status, 403) << "no token";
  EXPECT_EQ(client.get("/v1/board").status, 200) << "the tables are still there";
}

TEST_P(ServiceTest, RateLimitsAnswerTooManyRequests) {
  TempDir other;
  // A service with its own folder and database, because the fixture's one runs with both rates at
  // 0.
  RunningService limited(testing::database_for(GetParam(), other), other, /*address_rate=*/5, /*player_rate=*/1);
  Client c(limited.port());
  int refused = 0;
  for (int i = 0; i < 30; ++i) refused += c.get("/v1/board").status == 429;
  // If 10 of the 30 pass as a burst, 20 are left to refuse. Asking for more than 10 lets up to 19
  // pass, which leaves room for the allowance to refill on a slow machine.
  EXPECT_GT(refused, 10) << "bursts of 10 a second from one address";
}

// The parameter itself becomes the end of the test's name, so a new store's name may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ServiceTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// Board names are shown on the board page and in the game's 3 x 5 letters: only the cats'
// names of letters and spaces are drawn, though the names file holds one of symbols.
TEST(BoardName, IsACatsPlainNameAndANumber) {
  mc::CatNames names;
  names.load(std::string(MC_ASSETS_DIR) + "/cats.txt", nullptr);
  bool has_symbols = false;
  // Looks for a name with something other than letters and spaces. Without one in the file, the
  // draws below would pass even if nothing were filtered out. The cast is needed because isalpha
  // is undefined for negative char values.
  for (const mc::CatRow& row : mc::kCats)
    for (char c : names.of(row)) has_symbols = has_symbols || !(c == ' ' || std::isalpha(static_cast<unsigned char>(c)));
  EXPECT_TRUE(has_symbols) << "the names file no longer holds a name of symbols";
  // A capital, up to 13 small letters or spaces, a space, and a number from 1 to 9999 without
  // leading zeros: "Tom 7" fits, "Tom 07" does not. The longest name is 19 characters.
  const std::regex plain("[A-Z][a-z ]{0,13} [1-9][0-9]{0,3}");
  for (int i = 0; i < 2000; ++i) {
    const std::string name = draw_board_name(names);
    ASSERT_TRUE(std::regex_match(name, plain)) << name;
  }
}

}  // namespace
}  // namespace mcs
