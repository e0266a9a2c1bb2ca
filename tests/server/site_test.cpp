// What the service gives the browser: the web build's site at /play/ on its own origin (the
// page stamped with the service as its board, the compressed copies, nothing outside the
// site), /watch/RUN opening it on a run, and the records of verified runs only.
#include <fstream>

#include "server_fixture.h"
#include "site.h"

namespace mcs {
namespace {

using testing::Answer;
using testing::Client;
using testing::TempDir;

// The path filter is tried first on its own, as a plain function, and then behind a running
// service with a tiny site written to a temporary folder. That service is asked for the page, a
// script, paths that must not be served and a watch link. The last test runs a service without a
// site and follows one honest and one forged run to their verdicts, to see which record can be
// fetched.
TEST(Site, OnlyPlainPathsOfTheSitesOwnFilesAreServed) {
  const struct {
    const char* path;
    bool plain;
  } cases[] = {
      {"meowclimb.wasm", true}, {"icons/icon-192.png", true}, {"sounds/snd_click.opus", true},
      {"", false}, {"../leaderboard.sqlite", false}, {"icons/../../x", false}, {"/etc/passwd", false},
      {"icons//x.png", false}, {".hidden", false}, {"icons/", false}, {"meowclimb.wasm.br", false},
      {"index.html.gz", false}, {"a b.js", false}, {"a%2e%2e/x", false}, {"a\\b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_site_path(c.path), c.plain) << c.path;
}

// Makes the parent folders first, as ofstream does not. The temporary stream closes at the end of
// its statement, so the file is complete when the call returns.
void write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(Site, ThePageIsStampedWithTheServiceAndFilesGoCompressedWhereAccepted) {
  TempDir dir;
  const std::filesystem::path site = dir.path() / "site";
  write(site / "index.html", "<!doctype html><html><head><title>x</title></head></html>");
  // A decoy: the client below accepts gzip, but must still get the stamped page and not this copy,
  // which lacks the stamp.
  write(site / "index.html.gz", "not the stamped page");
  write(site / "game.js", "plain");
  write(site / "game.js.gz", "gzipped");
  // Lies one folder above the site, just where "../secret.txt" would lead.
  write(dir.path() / "secret.txt", "outside");
  testing::RunningService svc((dir.path() / "db.sqlite").string(), dir, 0, 0, site);
  httplib::Client http("127.0.0.1", svc.port());

  const httplib::Result page = http.Get("/play/", {{"Accept-Encoding", "gzip, br"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><html><head><meta name=\"meowclimb-server\" content=\"/\"><title>x</title></head></html>");
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");

  const httplib::Result gz = http.Get("/play/game.js?v=1", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(gz);
  EXPECT_EQ(gz->get_header_value("Content-Encoding"), "gzip");
  // 31536000 seconds are 365 days. The page itself is no-cache, so browsers check it again while
  // they keep the script.
  EXPECT_EQ(gz->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(http.Get("/play/game.js")->body, "plain");
  // game.js.gz does exist, but is given out only as the compressed form of game.js, not under its
  // own name.
  for (const char* outside : {"/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/game.js.gz", "/play/none.js"})
    EXPECT_EQ(http.Get(outside)->status, 404) << outside;

  const httplib::Result watch = http.Get("/watch/12");
  ASSERT_TRUE(watch);
  // httplib does not follow redirects unless told to, so the 302 itself is seen. No run 12 exists
  // here: the redirect does not depend on the run.
  EXPECT_EQ(watch->status, 302);
  EXPECT_EQ(watch->get_header_value("Location"), "/play/?watch=12");
}

TEST(Site, ARecordIsGivenOutOnlyOnceItsRunIsVerified) {
  TempDir dir;
  testing::RunningService svc((dir.path() / "db.sqlite").string(), dir);
  Client client(svc.port());
  httplib::Client http("127.0.0.1", svc.port());
  const Client::Player p = client.new_player();
  const auto& runs = testing::honest_runs();
  // Forged from another run than the honest one sent, so that neither submission is turned away as
  // a repeat of the other.
  mc::RunRecord forged = runs[1];
  forged.score += 1;
  const std::string honest = testing::bytes_of(runs[0]);
  const Answer good = client.submit(p, honest), bad = client.submit(p, testing::bytes_of(forged));
  ASSERT_EQ(good.status, 202);
  ASSERT_EQ(bad.status, 202);
  EXPECT_EQ(client.wait_run(good.body["run"]).body["status"], "verified");
  EXPECT_EQ(client.wait_run(bad.body["run"]).body["status"], "refused");
  const httplib::Result record = http.Get("/v1/runs/" + std::to_string(good.body["run"].get<int64_t>()) + "/record");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status, 200);
  EXPECT_EQ(record->body, honest);
  // A refused run's record gets the same 404 as a run that does not exist.
  EXPECT_EQ(http.Get("/v1/runs/" + std::to_string(bad.body["run"].get<int64_t>()) + "/record")->status, 404);
  EXPECT_EQ(http.Get("/v1/runs/999999/record")->status, 404);
  EXPECT_EQ(http.Get("/watch/1")->status, 404) << "no site, nothing to watch with";
}

}  // namespace
}  // namespace mcs
