// What one action of the economy changes across the maps reaches the disk as one commit: the
// cat box (coins and a cat), the free gift (its time, its count and its coins), a purchase
// (the cat, the chosen cat, the lucky cat's 1000 coins, the ads) and a rewarded video (20
// coins). The real game performs each action on a simulated disk; a kill or a power cut
// before any file call leaves one of the states that each test collects, and a restart on
// each must hold all of the action or none of it. Also: the commit record's own rules, and
// a map that cannot be read at launch holding its partners.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "catselect_fixture.h"
#include "economy/cat_box.h"
#include "economy/gift.h"
#include "economy/store.h"
#include "file_faults.h"
#include "platform/ad_events.h"
#include "platform/mapfile.h"
#include "play_room.h"
#include "results/score_display.h"
#include "run/mastercontrol.h"
#include "run/player.h"
#include "economy/flying_coins.h"
#include "save/save_defaults.h"
#include "save/save_store.h"

namespace mc {
namespace {
namespace fs = std::filesystem;
using test::FaultyFileOps;
using test::SimFileSystem;

constexpr double kNow = 1767268800;
constexpr int kRandomCutsPerCall = 2;

// The three maps an economy action may change, as a restart loads them.
struct Economy {
  ValueMap data, owned, reported;
  bool operator==(const Economy& o) const {
    return data.entries() == o.data.entries() && owned.entries() == o.owned.entries() &&
           reported.entries() == o.reported.entries();
  }
};
Economy economy_of(const SaveStore& s) { return {s.dataMap, s.purchaseMap, s.purchaseMapR}; }

Economy restart_on(const SimFileSystem::Image& image, const fs::path& folder) {
  SimFileSystem disk(image);
  SaveStore store(folder, nullptr, &disk);
  store.load_or_create(kNow);
  return economy_of(store);
}

// The simulated disk under the game; a base so that it is made before the room.
struct SimDisk {
  SimFileSystem sim;
};

// The play room on a simulated disk, with everything the economy holds saved.
struct Rig : SimDisk, testing::PlayRoom {
  Rig() : PlayRoom(540, 960, "", &sim) { cat->destroy(); }  // only the test ends the run
  SaveStore& save() { return s.game().save; }
  void save_everything() {
    ASSERT_TRUE(save().commit(kEconomyMaps));
  }
  mastercontrol& run() { return *world().find_first<mastercontrol>(); }

  // Runs `action` with a picture of the disk taken before every file call it makes: as a
  // kill leaves it (everything done so far), and as power cuts leave it (none of the unsynced
  // changes, random subsets in random order). Then restarts on each picture.
  struct Proof {
    int calls = 0, states = 0, had_none = 0, had_all = 0, lost = 0;
  };
  Proof prove(const std::function<void()>& action) {
    Proof p;
    save_everything();
    const Economy before = economy_of(save());
    std::mt19937 rng(20270102);
    std::vector<SimFileSystem::Image> images;
    sim.before_call = [&] {
      ++p.calls;
      images.push_back(sim.now());
      images.push_back(sim.power_cut(rng, SimFileSystem::kKeepNone));
      for (int i = 0; i < kRandomCutsPerCall; ++i) images.push_back(sim.power_cut(rng, SimFileSystem::kKeepRandom));
    };
    action();
    sim.before_call = nullptr;
    images.push_back(sim.now());  // the action done
    const Economy after = economy_of(save());
    EXPECT_FALSE(after == before) << "the action changed nothing";
    for (size_t i = 0; i < images.size(); ++i) {
      const Economy got = restart_on(images[i], t.dir.path());
      ++p.states;
      if (got == before) ++p.had_none;
      else if (got == after) ++p.had_all;
      else {
        ++p.lost;
        ADD_FAILURE() << "state #" << i << ": a restart has part of the action: coins "
                      << got.data.number(kKeyCatCoins) << " (before " << before.data.number(kKeyCatCoins)
                      << ", after " << after.data.number(kKeyCatCoins) << ")";
      }
    }
    EXPECT_EQ(restart_on(images.back(), t.dir.path()), after) << "the finished action is on the disk";
    return p;
  }
};

void print(const char* what, const Rig::Proof& p) {
  std::printf("economy commit: %s: %d file calls, %d disk states restarted (a kill and %d power cuts before each "
              "call): %d had none of it, %d all of it, %d lost\n",
              what, p.calls, p.states, 1 + kRandomCutsPerCall, p.had_none, p.had_all, p.lost);
}

AsyncEvent ad(std::string_view suffix, double value) {
  AsyncEvent e{std::string(kAdEventSource), {}};
  e.data.set("type", std::string(kAdEventPrefix) + std::string(suffix));
  e.data.set("value", value);
  return e;
}

AsyncEvent store_purchase_event() {
  AsyncEvent e{std::string(kStoreEventSource), {}};
  e.data.set("type", kStoreEventPurchase);
  e.data.set("index", 1.0);
  return e;
}

// Each action from the game-over screen with this balance: what opens first, the action,
// and what it leaves in memory (checked besides the proof).
struct ActionCase {
  const char* what;
  double coins;
  void (*open)(Rig& r);
  void (*act)(Rig& r);
  double coins_after;
  std::string_view owned_after;  // a product the action owns, or empty
};
const ActionCase kActions[] = {
    {"cat box (100 coins and a new cat)", 250, [](Rig& r) { testing::open_on_game_over<unlockcat>(r.world()); },
     [](Rig& r) { r.tap(270, 900); },  // the big buy button
     150, ""},
    {"free gift (its time, its count and 80 coins)", 20, [](Rig& r) { testing::open_on_game_over<gift>(r.world()); },
     [](Rig& r) { r.tap(r.world().view.w / 2, r.world().view.h - 50); }, 100, ""},
    {"purchase of the lucky cat (the cat, the chosen cat, 1000 coins, ads off)", 20,
     [](Rig& r) {
       testing::open_on_game_over<catselect_mastercontrol>(r.world());
       r.s.app().store.set_purchase(1, kPurchaseStatusBought, std::string(kLuckyProductId));
     },
     [](Rig& r) {
       r.world().queue_async(store_purchase_event());
       r.step();
     },
     20 + kLuckyBonusCoins, kLuckyProductId},
    {"rewarded video (20 coins)", 20,
     [](Rig& r) { r.world().find_first<score_display>()->rewardad_wait = 1; },  // waiting for its video
     [](Rig& r) {
       r.world().queue_async(ad(ad_event::reward, 1));
       r.step();
     },
     40, ""},
};

TEST(EconomyCommit, EveryCutOfAnActionLeavesAllOfItOrNone) {
  for (const ActionCase& c : kActions) {
    SCOPED_TRACE(c.what);
    Rig r;
    r.run().coins_value = c.coins;
    r.world().create<score_display>(0, 0);
    r.step(40);  // the game-over screen has booked the coins and slid in
    c.open(r);
    r.step();
    const Rig::Proof p = r.prove([&] { c.act(r); });
    EXPECT_EQ(r.save().dataMap.number(kKeyCatCoins), c.coins_after);
    if (!c.owned_after.empty()) {
      EXPECT_EQ(r.save().purchaseMap.number(c.owned_after), 1);
    }
    EXPECT_EQ(p.lost, 0);
    print(c.what, p);
  }
}

// ---- The commit record's own rules ----

// A record that could not be removed holds the state it committed; a later save of one of
// its maps alone must not leave it behind older than the files, or the next start-up would
// carry it out and take the later save back.
TEST(CommitRecord, AStandingRecordIsNeverOlderThanTheFiles) {
  testing::TempDir dir;
  FaultyFileOps ops;
  DevLog log;
  {
    SaveStore store(dir.path(), &log, &ops);
    store.load_or_create(kNow);
    store.dataMap.set(kKeyCatCoins, 500.0);
    store.purchaseMap.set("vok.cat.7", 1.0);
    ops.fail({test::FileCall::unlink, 0, EIO});
    const SaveMap both[] = {SaveMap::dataMap, SaveMap::purchaseMap};
    EXPECT_TRUE(store.commit(both)) << "the record holds the commit";
    ops.heal();
    EXPECT_TRUE(fs::exists(dir.path() / std::string(kCommitRecordName)));
    store.dataMap.set(kKeyCatCoins, 600.0);  // a later save of the coins alone
    EXPECT_TRUE(store.save_dataMap());
    EXPECT_FALSE(fs::exists(dir.path() / std::string(kCommitRecordName))) << "carried on and removed";
  }
  SaveStore store(dir.path());
  store.load_or_create(kNow);
  EXPECT_EQ(store.dataMap.number(kKeyCatCoins), 600);
  EXPECT_EQ(store.purchaseMap.number("vok.cat.7"), 1);
}

// A start-up that finds a record carries it out before it loads the maps, and says so; a
// damaged record is kept aside and the files load as they are.
TEST(CommitRecord, StartUpCarriesOutARecordAndKeepsADamagedOneAside) {
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged record" : "good record");
    testing::TempDir dir;
    {
      SaveStore store(dir.path());
      store.load_or_create(kNow);
    }
    ValueMap data, owned;
    ASSERT_EQ(load_map_file(dir.path(), "data_save.json", data, nullptr), MapLoadResult::loaded);
    ASSERT_EQ(load_map_file(dir.path(), "iap_data.json", owned, nullptr), MapLoadResult::loaded);
    data.set(kKeyCatCoins, 0.0);
    owned.set("vok.cat.9", 1.0);
    ValueMap record;
    record.set("data_save.json", encode_map(data));
    record.set("iap_data.json", encode_map(owned));
    std::string bytes = encode_map(record);
    if (damaged) bytes[bytes.size() / 2] ^= 0x20;
    std::ofstream(dir.path() / std::string(kCommitRecordName), std::ios::binary) << bytes;

    DevLog log;
    SaveStore store(dir.path(), &log);
    store.load_or_create(kNow);
    EXPECT_EQ(store.dataMap.number(kKeyCatCoins), damaged ? 20 : 0);
    EXPECT_EQ(store.purchaseMap.number("vok.cat.9"), damaged ? 0 : 1);
    EXPECT_FALSE(fs::exists(dir.path() / std::string(kCommitRecordName)));
    EXPECT_EQ(fs::exists(dir.path() / (std::string(kCommitRecordName) + ".damaged")), damaged);
    std::string text;
    for (const std::string& l : log.take()) text += l + "\n";
    EXPECT_NE(text.find(damaged ? "economy_commit.json failed its check (bad checksum); moved to"
                                : "save: finished an interrupted commit of data_save.json, iap_data.json"),
              std::string::npos)
        << text;
  }
}

// ---- A map that cannot be read holds its partners ----

// One launch with a save file that cannot be read: the player opens cat boxes and buys a cat
// there, in memory. None of the economy's files is written, so the next launch has the coins
// and the cats exactly as before that launch, and the player was told once.
TEST(UnreadableEconomyMap, NothingOfTheEconomyIsWrittenAndTheNextLaunchAgrees) {
  for (const char* unreadable : {"data_save.json", "iap_data.json"}) {
    SCOPED_TRACE(unreadable);
    testing::TempDir dir;
    auto config = [&](FileOps* ops) { return testing::with_file_ops(testing::test_config(dir.path()), ops); };
    Economy before;
    {
      HeadlessSession first(config(nullptr), {});
      first.run_until(2);
      first.game().save.dataMap.set(kKeyCatCoins, 300.0);
      ASSERT_TRUE(first.game().save.save_dataMap());
      before = economy_of(first.game().save);
    }
    FaultyFileOps ops;
    for (const std::string copy : {"", ".bak"}) ops.fail_reads_of((dir.path() / (unreadable + copy)).string());
    {
      HeadlessSession second(config(&ops), {});
      while (!second.world().exists<mastercontrol>()) second.run_until(second.frame() + 1);
      Game& g = second.game();
      EXPECT_TRUE(g.save.economy_held());
      const auto& notices = second.app().message_box.standing();
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices.front().text, "Your saved coins and cats could not be read. Progress made now cannot be saved.");
      World& w = second.world();
      w.find_first<player>()->destroy();
      w.find_first<mastercontrol>()->coins_value = 300;
      w.create<score_display>(0, 0);
      second.run_until(second.frame() + 40);
      for (int box = 0; box < 2; ++box) {  // two boxes, the second from the again button
        if (box == 0) testing::open_on_game_over<unlockcat>(w);
        second.run_until(second.frame() + 1);
        const double x = box == 0 ? 270 : 440;
        w.input.push({InputEvent::touch_down, x, 900});
        second.run_until(second.frame() + 1);
        w.input.push({InputEvent::touch_up, x, 900});
        second.run_until(second.frame() + 200);
      }
      EXPECT_EQ(g.save.dataMap.number(kKeyCatCoins), 100) << "played on in memory";
      w.input.push({InputEvent::key_down, 0, 0, Key::backspace});  // back to the game-over screen
      second.run_until(second.frame() + 3);
      testing::open_on_game_over<catselect_mastercontrol>(w);
      second.run_until(second.frame() + 1);
      second.app().store.set_purchase(1, kPurchaseStatusBought, std::string(kLuckyProductId));
      AsyncEvent e{std::string(kStoreEventSource), {}};
      e.data.set("type", kStoreEventPurchase);
      e.data.set("index", 1.0);
      w.queue_async(e);
      second.run_until(second.frame() + 1);
      EXPECT_EQ(g.save.purchaseMap.number(std::string(kLuckyProductId)), 1);
      EXPECT_EQ(g.save.dataMap.number(kKeyCatCoins), 100 + kLuckyBonusCoins);
      EXPECT_EQ(second.app().message_box.standing().size(), 1u) << "told once";
    }
    SaveStore third(dir.path());
    third.load_or_create(kNow);
    EXPECT_EQ(economy_of(third), before) << "the next launch has the coins and the cats as they were";
  }
}

// ---- The store and the ad network ----

// A purchase the store hands over during the start-up splash (frame 60, before the play room
// and its handler stand) is kept, and taken exactly once when the handler stands: with no
// cat select screen open it is remembered for a restore.
TEST(EarlyStoreAnswer, APurchaseDuringTheSplashIsKeptAndTakenOnce) {
  testing::Session t("60 store_purchase 1 0 vok.cat.9\n60 store_event 2 1\n");
  t.s.run_until(60);
  EXPECT_EQ(t.s.world().room(), "room_logo") << "the answer comes during the splash";
  t.s.run_until(400);
  EXPECT_EQ(t.s.world().room(), "room_game");
  const ValueMap& reported = t.s.game().save.purchaseMapR;
  EXPECT_EQ(reported.number("vok.cat.9"), 1);
  const auto log = t.s.world().log.take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "store: purchase attempted vok.cat.9"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "store: an answer came before the play room; kept for it"), 1);
  SaveStore next(t.dir.path());
  next.load_or_create(kNow);
  EXPECT_EQ(next.purchaseMapR.number("vok.cat.9"), 1) << "saved for the restore";
}

}  // namespace
}  // namespace mc
