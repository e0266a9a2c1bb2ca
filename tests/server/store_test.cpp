// The store's own arithmetic on both databases, without HTTP: a player's standing (rank
// and neighbours with theirs) against the board sorted by hand, and verdicts written many
// at a time with the runs taken next.
#include <algorithm>
#include <set>
#include <thread>

#include "server_fixture.h"

namespace mcs {
namespace {

using testing::TempDir;

// The tests call the store directly, each on a fresh database of both kinds, and play the
// verifier's part themselves. Runs go in through submit; settle writes verdicts and hands out the
// next pending runs in one call, holding them for a while, and release ends that hold early. The
// time is an argument, so a hold runs out by passing a later number instead of waiting. One test
// compares standings with a board sorted in memory, and the last submits from many threads at
// once.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The database is opened in the folder and the store is built on the database, so the members
  // must stay declared in this order. migrate comes before any other use, as the database starts
  // empty.
  StoreTest() : db(Database::open(testing::database_for(GetParam(), dir))), store(*db) { store.migrate(); }
  TempDir dir;
  std::unique_ptr<Database> db;
  Store store;
};

TEST_P(StoreTest, StandingMatchesTheBoardSortedByHand) {
  // 60 players on 9 scores (many ties), and one with no verified run.
  constexpr int64_t kPlayers = 60;
  // The scores are 0, 10, ... 80: i = 0, 1, 2 give 0, 70, 50, and i = 9 gives 0 again. Each score
  // is shared by 6 or 7 players.
  store.bulk_load_players(kPlayers, [](int64_t i) { return (i * 7) % 9 * 10; }, "q");
  store.create_player("nobody", "x", "Nobody 1", 0);
  std::vector<PlayerRow> board;
  for (int64_t i = 0; i < kPlayers; ++i) board.push_back(*store.player("q" + std::to_string(i)));
  // Ties are ordered by id as text, so "q10" comes before "q2". The store must break ties the same
  // way, or the neighbours below would not match.
  std::sort(board.begin(), board.end(),
            [](const PlayerRow& a, const PlayerRow& b) { return a.best != b.best ? a.best > b.best : a.id < b.id; });
  auto rank_by_hand = [&](int64_t best) {
    // Only strictly better scores count, so ties share a rank: the seven players with 80 are all
    // 1st, and those with 70 are all 8th.
    return 1 + std::count_if(board.begin(), board.end(), [&](const PlayerRow& p) { return p.best > best; });
  };
  for (size_t at = 0; at < board.size(); ++at) {
    for (int64_t n : {0, 1, 4, 25}) {
      SCOPED_TRACE(board[at].id + " around " + std::to_string(n));
      const std::optional<Standing> st = store.standing(board[at].id, n);
      ASSERT_TRUE(st);
      EXPECT_EQ(st->rank, rank_by_hand(board[at].best));
      // The window is cut off at both ends of the board. At place 2 with n = 4 it runs from 0 up
      // to 7: 2 above and 4 below. Testing at >= n first keeps the unsigned subtraction from
      // wrapping.
      const size_t first = at >= size_t(n) ? at - size_t(n) : 0, last = std::min(board.size(), at + 1 + size_t(n));
      ASSERT_EQ(st->above.size(), at - first);
      ASSERT_EQ(st->below.size(), last - at - 1);
      for (size_t k = 0; k < st->above.size(); ++k) {
        // The players above come in board order, best first, and not nearest first.
        EXPECT_EQ(st->above[k].player.id, board[first + k].id);
        EXPECT_EQ(st->above[k].rank, rank_by_hand(board[first + k].best));
      }
      for (size_t k = 0; k < st->below.size(); ++k) {
        EXPECT_EQ(st->below[k].player.id, board[at + 1 + k].id);
        EXPECT_EQ(st->below[k].rank, rank_by_hand(board[at + 1 + k].best));
      }
    }
  }
  const std::optional<Standing> none = store.standing("nobody", 5);
  ASSERT_TRUE(none);
  // A known player without a verified run has a standing of rank 0 and no neighbours; an unknown
  // id has no standing at all.
  EXPECT_EQ(none->rank, 0);
  EXPECT_TRUE(none->above.empty() && none->below.empty());
  EXPECT_FALSE(store.standing("no such player", 5));
}

TEST_P(StoreTest, VerdictsWrittenTogetherAreDecidedOnceAndRunsTakenAreHeld) {
  store.create_player("a", "x", "A 1", 0);
  store.create_player("b", "x", "B 1", 0);
  // Runs 1..5: a scores 30, 50 and 40; b scores 50 (refused) and 20.
  const std::pair<const char*, int64_t> sent[] = {{"a", 30}, {"a", 50}, {"a", 40}, {"b", 50}, {"b", 20}};
  std::vector<int64_t> ids;
  for (size_t i = 0; i < std::size(sent); ++i) {
    int64_t id = 0;
    // Each run has a course of its own, so none is turned down as a repeat.
    ASSERT_EQ(store.submit({sent[i].first, "course" + std::to_string(i), "build", "00", sent[i].second, 0, 1, 0}, 0, id),
              SubmitResult::accepted);
    ids.push_back(id);
  }
  const int64_t now = 1000, hold = 30;
  const std::vector<Claim> first = store.settle({}, "build", now, hold, 3);
  ASSERT_EQ(first.size(), 3u);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].run_id, ids[i]) << "oldest first";
  // Two runs are still free at this point, so it is the build alone that leaves this empty.
  EXPECT_TRUE(store.settle({}, "other build", now, hold, 5).empty()) << "only runs of the verifier's build";
  // The three held runs are not taken again; the other two are.
  const std::vector<Claim> rest = store.settle({}, "build", now, hold, 5);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].run_id, ids[3]);
  // Every verdict in one transaction, run 1 twice (a replay done twice is decided once).
  const std::vector<Verdict> verdicts = {{ids[0], true, ""}, {ids[1], true, ""}, {ids[2], true, ""},
                                         {ids[3], false, "forged"}, {ids[4], true, ""}, {ids[0], false, "again"}};
  // The first verdict on run 1 stands and the later "again" is passed over. Nothing comes back,
  // because all five runs are decided by the time new ones are taken.
  EXPECT_TRUE(store.settle(verdicts, "build", now, hold, 5).empty());
  EXPECT_EQ(store.pending_count(), 0);
  EXPECT_EQ(store.run(ids[0])->status, "verified");
  EXPECT_EQ(store.run(ids[3])->status, "refused");
  EXPECT_EQ(store.run(ids[3])->reason, "forged");
  const PlayerRow a = *store.player("a"), b = *store.player("b");
  EXPECT_EQ(a.best, 50);
  // The 50 is decided between the 30 and the 40, so a later but lower score must not replace the
  // best run.
  EXPECT_EQ(a.best_run, ids[1]);
  EXPECT_EQ(b.best, 20) << "a refused run never counts";
  EXPECT_EQ(store.players_on_board(), 2);
  EXPECT_EQ(store.rank_of_score(a.best), 1);
  EXPECT_EQ(store.rank_of_score(b.best), 2);
}

TEST_P(StoreTest, RunsHandedBackAreTakenAgainAtOnce) {
  store.create_player("a", "x", "A 1", 0);
  int64_t id = 0;
  ASSERT_EQ(store.submit({"a", "course", "build", "00", 10, 0, 1, 0}, 0, id), SubmitResult::accepted);
  ASSERT_EQ(store.settle({}, "build", 1000, 30, 1).size(), 1u);
  EXPECT_TRUE(store.settle({}, "build", 1000, 30, 1).empty()) << "held";
  store.release({id});
  EXPECT_EQ(store.settle({}, "build", 1000, 30, 1).size(), 1u) << "handed back";
  // The run was taken again at 1000 for 30 seconds, so at 1031 it is free without a release.
  EXPECT_EQ(store.settle({}, "build", 1031, 30, 1).size(), 1u) << "the hold ran out";
}

TEST_P(StoreTest, RunsSubmittedAtOnceAreEachStoredOnceWithTheirOwnAnswer) {
  // 16 threads send 8 runs each at the same moment; every course is sent by two threads
  // (players p0..p15, the pair t and t ^ 1 share courses), and thread 0 sends each of its
  // courses twice.
  constexpr int kThreads = 16, kEach = 8;
  for (int t = 0; t < kThreads; ++t) store.create_player("p" + std::to_string(t), "x", "P", 0);
  struct Sent {
    SubmitResult result;
    int64_t id;
  };
  // Sized before the threads start, and each thread appends only to its own inner vector, so no
  // lock is needed.
  std::vector<std::vector<Sent>> sent(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kEach + (t == 0 ? kEach : 0); ++k) {
        // Threads 4 and 5 both get t / 2 = 2 and send c2_0 to c2_7. In thread 0 the index wraps,
        // so k = 8 sends c0_0 a second time.
        const std::string course = "c" + std::to_string(t / 2) + "_" + std::to_string(k % kEach);
        int64_t id = 0;
        const SubmitResult r = store.submit({"p" + std::to_string(t), course, "build", "00", k, 0, 1, 0}, 0, id);
        sent[size_t(t)].push_back({r, r == SubmitResult::accepted ? id : 0});
      }
    });
  }
  for (std::thread& th : threads) th.join();
  std::set<int64_t> ids;
  for (int pair = 0; pair < kThreads / 2; ++pair) {
    for (int k = 0; k < kEach; ++k) {
      SCOPED_TRACE("pair " + std::to_string(pair) + " run " + std::to_string(k));
      std::vector<Sent> answers = {sent[size_t(2 * pair)][size_t(k)], sent[size_t(2 * pair + 1)][size_t(k)]};
      // Thread 0's repeat of course k is its answer k + 8, so pair 0 has three answers to compare
      // and the others two.
      if (pair == 0) answers.push_back(sent[0][size_t(k + kEach)]);
      const auto accepted = std::count_if(answers.begin(), answers.end(),
                                          [](const Sent& s) { return s.result == SubmitResult::accepted; });
      // Which sender wins depends on timing, so only the number of accepted answers is fixed.
      EXPECT_EQ(accepted, 1) << "a course is stored once";
      for (const Sent& s : answers)
        if (s.result == SubmitResult::accepted) {
          EXPECT_TRUE(ids.insert(s.id).second) << "an id given twice";
        }
    }
  }
  // 136 submissions, 16 threads with 8 each and 8 repeats, must leave 64 rows: 8 pairs with 8
  // courses each.
  EXPECT_EQ(std::stoll(*db->read("SELECT COUNT(*) FROM runs").at(0)[0]), int64_t(ids.size()));
  EXPECT_EQ(store.pending_count(), int64_t(ids.size()));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace mcs
