// The game playing online, all in real parts: a meowclimb_server process on a free port
// with a fresh SQLite file, and the game's own binary, headless with --server, posting the
// runs its autopilot plays. Kills of the game, and a service that is away and comes back.
#ifdef MC_GAME_BINARY
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <random>

#include "app/online_services.h"
#include "platform/net/http_worker.h"
#include "app/unsent_runs.h"
#include "platform/mapfile.h"
#include "server_fixture.h"

namespace mcs {
namespace {

using testing::Client;
using testing::ServerProcess;
using testing::TempDir;

// The game, headless, in the save folder `saves`: the autopilot plays `runs` runs (losing
// from 12 on) or, with 0, no run at all, then it posts what is unsent. The service takes a
// course once, so each launch that plays is seeded apart.
std::string address(int port) { return "http://127.0.0.1:" + std::to_string(port); }

std::vector<std::string> game_args(const std::filesystem::path& saves, int port, int runs, int seed = 1,
                                   int wait_s = 10) {
  std::vector<std::string> a = {MC_GAME_BINARY, "--headless", "--no-draw", "--assets", MC_ASSETS_DIR,
                                "--save-dir", saves.string(), "--server",
                                address(port), "--server-wait", std::to_string(wait_s)};
  if (runs == 0) {
    a.insert(a.end(), {"--frames", "1"});
  } else {
    a.insert(a.end(), {"--frames", "100000", "--autopilot", "--autopilot-give-up", "12", "--stop-after-runs",
                       std::to_string(runs), "--seed", std::to_string(seed)});
  }
  return a;
}

pid_t start_game(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int play(const std::filesystem::path& saves, int port, int runs, int seed = 1, int wait_s = 10) {
  const pid_t pid = start_game(game_args(saves, port, runs, seed, wait_s));
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t unsent(const std::filesystem::path& saves) { return mc::UnsentRuns(saves, nullptr).records().size(); }

std::string saved_player(const std::filesystem::path& saves, int port) {
  return mc::saved_online_player(saves, address(port)).player;
}

// The runs the service holds (ids count up from 1 in a fresh database), each waited for
// until verified or refused.
std::vector<testing::json> stored_runs(Client& c) {
  std::vector<testing::json> out;
  for (int64_t id = 1;; ++id) {
    const testing::Answer a = c.wait_run(id);
    if (a.status != 200) return out;
    out.push_back(a.body);
  }
}

// A port no one listens on now (the service taken there later comes back on it).
int free_port(const std::string& db, const std::filesystem::path& data) {
  ServerProcess s(db, data);
  const int port = s.port();
  s.kill_now(SIGTERM);
  return port;
}

void expect_all_verified_once(Client& c, const std::string& player, size_t count) {
  const std::vector<testing::json> runs = stored_runs(c);
  ASSERT_EQ(runs.size(), count) << "every run made is stored, none twice";
  for (const testing::json& r : runs) {
    EXPECT_EQ(r.value("status", ""), "verified") << r.dump();
    EXPECT_EQ(r.value("player", testing::json()).dump(), testing::json(player).dump()) << r.dump();
  }
}

TEST(Online, RunsPlayedHeadlessReachTheBoardVerified) {
  TempDir dir;
  const std::string db = testing::database_for("sqlite", dir);
  ServerProcess server(db, dir.path() / "data");
  ASSERT_GT(server.port(), 0);
  const auto saves = dir.path() / "saves";
  ASSERT_EQ(play(saves, server.port(), 3), 0);
  EXPECT_EQ(unsent(saves), 0u);
  const std::string player = saved_player(saves, server.port());
  ASSERT_FALSE(player.empty());
  Client c(server.port());
  expect_all_verified_once(c, player, 3);
  const testing::Answer board = c.get("/v1/board");
  ASSERT_EQ(board.status, 200);
  ASSERT_EQ(board.body["entries"].size(), 1u);
  EXPECT_EQ(board.body["entries"][0].value("player", testing::json()).dump(), testing::json(player).dump());
  // The board page shows the same top run, with its cat and a link to watch it.
  httplib::Client page("127.0.0.1", server.port());
  const httplib::Result html = page.Get("/");
  ASSERT_TRUE(html);
  EXPECT_EQ(html->status, 200);
  const testing::json& top = board.body["entries"][0];
  const std::string best_run = std::to_string(top.value("run", 0));
  for (const std::string& want : {"<td class=\"name\">" + top.value("name", "") + "</td>",
                                  "<td class=\"score\">" + std::to_string(top.value("score", 0)) + "</td>",
                                  "<a href=\"/watch/" + best_run + "\">watch</a>"})
    EXPECT_NE(html->body.find(want), std::string::npos) << want << "\n" << html->body;
  EXPECT_EQ(html->body.find("<td class=\"cat\"></td>"), std::string::npos) << "every run's cat is named";
  // The token is kept with the saves and never written to the game's log.
  const std::string token = mc::saved_online_player(saves, address(server.port())).token;
  ASSERT_FALSE(token.empty());
  for (const auto& e : std::filesystem::recursive_directory_iterator(saves)) {
    if (e.path().filename().string().find(mc::kOnlinePlayerFile) == std::string::npos) {
      EXPECT_EQ(mc::testing::file_bytes(e.path()).find(token), std::string::npos) << e.path();
    }
  }
}

// Played while the service is away: the records wait in the save folder. Then the game is
// killed at random moments while it posts them, and the kept copy of the unsent runs from
// before any was sent is put back (a kill after the service's answer, before the removal):
// at the end every run is stored once and nothing is left unsent.
TEST(Online, KillsAndLostAnswersLoseNothingAndSendNothingTwice) {
  TempDir dir;
  const std::string db = testing::database_for("sqlite", dir);
  const int port = free_port(db, dir.path() / "data");
  ASSERT_GT(port, 0);
  const auto saves = dir.path() / "saves";
  EXPECT_EQ(play(saves, port, 4, 1, 1), 0);  // nobody there: the game goes on, the runs wait
  ASSERT_EQ(unsent(saves), 4u);
  const auto before = dir.path() / "before";
  std::filesystem::create_directories(before);
  for (const char* f : {"runs_unsent.dat", "runs_unsent.dat.bak"})
    std::filesystem::copy_file(saves / f, before / f);

  ServerProcess server(db, dir.path() / "data", port);
  ASSERT_EQ(server.port(), port);
  std::mt19937 random(7);
  // From before the first request to after the last (a whole posting takes about half a second).
  for (int kill = 0; kill < 6; ++kill) {
    const pid_t pid = start_game(game_args(saves, port, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 500)(random)));
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_EQ(play(saves, port, 0), 0);
  EXPECT_EQ(unsent(saves), 0u);
  for (const char* f : {"runs_unsent.dat", "runs_unsent.dat.bak"})
    std::filesystem::copy_file(before / f, saves / f, std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(play(saves, port, 0), 0);
  EXPECT_EQ(unsent(saves), 0u) << "a record the service already has counts as sent";
  Client c(port);
  expect_all_verified_once(c, saved_player(saves, port), 4);
}

// The service goes away while the game waits to post, and comes back on the same address
// with the same database: the game, retrying, posts the runs it queued.
TEST(Online, AServiceThatComesBackGetsTheQueuedRuns) {
  TempDir dir;
  const std::string db = testing::database_for("sqlite", dir);
  auto server = std::make_unique<ServerProcess>(db, dir.path() / "data");
  const int port = server->port();
  ASSERT_GT(port, 0);
  const auto saves = dir.path() / "saves";
  ASSERT_EQ(play(saves, port, 1), 0);  // the player is made and one run sent
  EXPECT_EQ(unsent(saves), 0u);
  server->kill_now();
  EXPECT_EQ(play(saves, port, 2, 2, 1), 0);
  ASSERT_EQ(unsent(saves), 2u);
  const pid_t pid = start_game(game_args(saves, port, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // it has tried and failed by now
  server = std::make_unique<ServerProcess>(db, dir.path() / "data", port);
  ASSERT_EQ(server->port(), port);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(unsent(saves), 0u);
  Client c(port);
  expect_all_verified_once(c, saved_player(saves, port), 3);
}

// The views as the desktop's panel shows them, from the service's answers to a game that
// played there; then, the service gone, what was known with the word that it is offline.
TEST(Online, TheBoardViewsShowTheServicesAnswersAndWhatIsKnownOffline) {
  TempDir dir;
  const std::string db = testing::database_for("sqlite", dir);
  auto server = std::make_unique<ServerProcess>(db, dir.path() / "data");
  ASSERT_GT(server->port(), 0);
  const auto saves = dir.path() / "saves";
  ASSERT_EQ(play(saves, server->port(), 2), 0);
  Client c(server->port());
  const std::vector<testing::json> runs = stored_runs(c);
  ASSERT_EQ(runs.size(), 2u);
  const std::string best = std::to_string(std::max(runs[0].value("score", 0), runs[1].value("score", 0)));
  const std::string url = address(server->port());
  const std::string me = mc::saved_online_player(saves, url).name;

  mc::DevLog log;
  mc::UnsentRuns unsent(saves, &log);
  mc::DesktopGameServices panel(log, saves);
  mc::HttpWorker http(url);
  mc::OnlineServices online(http, url, saves, log, unsent, nullptr);
  online.draw_in(&panel);
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // Opens the leaderboard and waits for the rows to become `want` (their first ones); gives
  // all of them.
  auto expect_rows = [&](const Rows& want) {
    online.show_leaderboard();
    EXPECT_EQ(panel.view(), mc::DesktopGameServices::View::leaderboard);
    std::vector<mc::DesktopGameServices::Row> rows;
    // Each row by its title and its state, or a board entry's by its title and its score.
    auto second = [](const mc::DesktopGameServices::Row& r) { return r.figure.empty() ? r.state : r.figure; };
    auto matches = [&] {
      if (rows.size() < want.size()) return false;
      for (size_t i = 0; i < want.size(); ++i)
        if (rows[i].title != want[i].first || second(rows[i]) != want[i].second) return false;
      return true;
    };
    for (int i = 0; i < 500 && !matches(); ++i) {  // the answers come between frames
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      online.tick();
      rows = panel.view_rows();
    }
    std::string shown;
    for (const auto& r : rows) shown += r.title + " / " + second(r) + "\n";
    EXPECT_TRUE(matches()) << shown;
    return rows;
  };
  const std::string last = "Your last run: " + std::to_string(runs[1].value("score", 0));
  // The only player: the world board's top shows them, so no rows "around" them repeat it.
  const auto rows = expect_rows({{"You: " + me, "Rank 1, best " + best}, {last, "Verified"}, {"World board", ""},
                                 {"1. " + me, best}});
  EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const auto& r) { return r.title == "Around you"; }));
  server.reset();
  expect_rows({{"Offline", "The world board cannot be reached. Shown as last known"},
               {"You: " + me, "Rank 1, best " + best}, {last, "Verified"}, {"World board", ""}, {"1. " + me, best}});
}

}  // namespace
}  // namespace mcs
#endif

#include "board_page.h"

namespace mcs {
namespace {

// A board name is the service's own, but the page escapes every text it shows all the same.
TEST(BoardPage, EscapesWhatItShows) {
  const std::string page = board_page_html({{1, 40, 7, 1767225600, "<b>Tom & \"Jerry\"</b>", "O'Malley"}});
  EXPECT_NE(page.find("&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("O&#39;Malley"), std::string::npos);
  EXPECT_NE(page.find("2026-01-01"), std::string::npos);
  EXPECT_EQ(page.find("<b>Tom"), std::string::npos);
  EXPECT_NE(board_page_html({}).find("No verified runs yet."), std::string::npos);
}

}  // namespace
}  // namespace mcs
