// The four saved maps at start-up: fresh install, upgrades of older saves, and what a
// damaged or half-written file does to each map (and does not do to the others).
#include "save/save_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/mapfile.h"

namespace mc {
namespace {
namespace fs = std::filesystem;

using Entries = std::vector<ValueMap::Entry>;

constexpr double kNow = 1718000000;  // the date-time of the first start in these tests
// In SaveMap order, so that a map's value also picks its row in the fresh[] and played[] tables of
// the tests.
constexpr SaveMap kAllMaps[] = {SaveMap::dataMap, SaveMap::achMap, SaveMap::purchaseMap,
                                SaveMap::purchaseMapR};

std::string file_of(SaveMap m) { return std::string(kSaveFileNames[static_cast<size_t>(m)]); }

std::string product(int n) { return "vok.cat." + std::to_string(n); }

// entries() is compared as a list, so the order of these 17 keys is part of what the tests check,
// not just the values.
const Entries kFreshDataMap = {
    {"character_select", 102.0}, {"high_score", 0.0},  {"cat_coins", 20.0},
    {"gift_time", kNow},         {"gift_count", 0.0},  {"iap_price_1", 0.0},
    {"iap_price_2", 0.0},        {"iap_price_3", 0.0}, {"iap_price_4", 0.0},
    {"iap_price_5", 0.0},        {"iap_price_6", 0.0}, {"1000_coins", 0.0},
    {"sound", 1.0},              {"alerts", 1.0},      {"unlockcat_count", 0.0},
    {"ads_off", 0.0},            {"furlow_push", 0.0},
};
const Entries kFreshAchMap = {
    {"achievementlogin", 1.0}, {"ach_totalclimbs", 0.0}, {"ach_totalfalls", 0.0},
    {"ach_10000", 0.0},        {"ach_unlock50", 0.0},    {"ach_50", 0.0},
    {"ach_100", 0.0},          {"ach_150", 0.0},         {"ach_200", 0.0},
    {"ach_250", 0.0},
};

// Products first..last, 1 where `owned` says so.
Entries products(int first, int last, bool (*owned)(int)) {
  // Both ends count: products(51, 62, ...) gives 12 entries. owned is a plain function pointer, so
  // a lambda passed here can capture nothing.
  Entries e;
  for (int n = first; n <= last; ++n) e.emplace_back(product(n), owned(n) ? 1.0 : 0.0);
  return e;
}
// Appends and does not merge: b's entries come after a's, where the upgrade is expected to put the
// keys it adds.
Entries concat(Entries a, const Entries& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
ValueMap to_map(const Entries& entries) {
  ValueMap m;
  for (const auto& [k, v] : entries) m.set(k, v);
  return m;
}

const Entries kFreshPurchaseMap = products(1, 62, [](int n) { return n == 1 || n == 51; });
const Entries kFreshPurchaseMapR = products(1, 62, [](int n) { return n == 1; });
// A save from before the Furlow cats: products 1..50, some bought.
const Entries kOldProducts = products(1, 50, [](int n) { return n == 1 || n % 7 == 0; });
// The 12 entries an upgrade appends to either product map. Product 51 comes out owned in
// purchaseMapR too, unlike in a fresh one.
const Entries kFurlowUpgrade = products(51, 62, [](int n) { return n == 51; });

// Each test runs on a new object of this class, with an empty folder and an empty log. put() and
// write() lay down what an earlier session left, launch() starts the game's store over it, and
// on_disk() and read() look at the result.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "mc_savestore_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A launch: a new store over the folder, loaded as start-up does.
  SaveStore launch(double now = kNow) {
    SaveStore store(dir, &log);
    // This also saves: what a launch creates, repairs or upgrades is in the files when launch()
    // returns, so tests may look at the disk right after it.
    store.load_or_create(now);
    return store;
  }
  // Writes one valid file without a SaveStore, so no defaults or upgrades are mixed in and the
  // other three maps stay as they are.
  void put(SaveMap m, const Entries& entries) {
    ASSERT_TRUE(save_map_file(dir, file_of(m), to_map(entries), &log));
  }
  Entries on_disk(SaveMap m) {
    ValueMap out;
    // Accepts loaded alone, so a caller also learns that the main file is good by itself and was
    // not replaced by the backup. EXPECT, because ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_EQ(load_map_file(dir, file_of(m), out, &log), MapLoadResult::loaded);
    return out.entries();
  }
  std::string read(const std::string& name) const {
    std::ifstream f(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // Writes the bytes as given, without encoding them, which makes damaged and half-written files
  // possible.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // take() empties the log, so a call returns what was logged since the one before.
  std::string log_text() {
    std::string s;
    for (const auto& line : log.take()) s += line + "\n";
    return s;
  }

  fs::path dir;
  DevLog log;
};

TEST_F(SaveStoreTest, FreshInstallCreatesAndSavesTheFourDefaultTables) {
  SaveStore store = launch();
  EXPECT_EQ(store.dataMap.entries(), kFreshDataMap);
  EXPECT_EQ(store.achMap.entries(), kFreshAchMap);
  EXPECT_FALSE(store.achMap.contains("ach_25"));
  EXPECT_EQ(store.purchaseMap.entries(), kFreshPurchaseMap);
  EXPECT_EQ(store.purchaseMapR.entries(), kFreshPurchaseMapR);
  for (SaveMap m : kAllMaps) EXPECT_EQ(on_disk(m), store.map(m).entries()) << file_of(m);
  EXPECT_EQ(log_text(), "");

  // The next launch reads them back; nothing is created again (the gift time stays).
  SaveStore later = launch(kNow + 3600);
  // gift_time shows it best: it must still be kNow, although this launch ran at kNow + 3600.
  for (SaveMap m : kAllMaps) EXPECT_EQ(later.map(m).entries(), store.map(m).entries());
}

TEST_F(SaveStoreTest, DataMapFromBeforeTheFurlowCatsIsUpgradedKeepingThePlayersValues) {
  // An older table of 12 keys without iap_price_3, the key that marks an upgraded map. The values
  // differ from the defaults, so a reset would show, and two prices are text.
  const Entries old = {
      {"character_select", 7.0}, {"high_score", 77.0},  {"cat_coins", 345.0},
      {"gift_time", 1.5e9},      {"gift_count", 3.0},   {"iap_price_1", std::string("£0.99")},
      {"iap_price_2", std::string("¥120")},             {"1000_coins", 1.0},
      {"sound", 0.0},            {"alerts", 0.0},       {"unlockcat_count", 2.0},
      {"ads_off", 1.0},
  };
  put(SaveMap::dataMap, old);
  SaveStore store = launch();

  Entries expected = old;
  expected[0].second = 102.0;  // the selection moves to the first Furlow cat
  // The five missing keys go to the end in this order and bring the map to 17 entries; keys
  // already there keep place and value, apart from the selection.
  expected = concat(expected, {{"iap_price_3", 0.0}, {"iap_price_4", 0.0}, {"iap_price_5", 0.0},
                               {"iap_price_6", 0.0}, {"furlow_push", 0.0}});
  EXPECT_EQ(store.dataMap.entries(), expected);
  EXPECT_EQ(on_disk(SaveMap::dataMap), expected);
}

TEST_F(SaveStoreTest, DataMapWithTheMarkerIsSavedBackUnchangedEvenWithKeysMissing) {
  Entries current = kFreshDataMap;
  current[0].second = 5.0;                         // a main-group cat selected
  current[7].second = std::string("1,09 €");       // "iap_price_3", the marker
  // The marker alone decides about the upgrade, so this gap must stay: filling in alerts would
  // mean the launch had treated the map as old.
  std::erase_if(current, [](const auto& e) { return e.first == "alerts"; });
  put(SaveMap::dataMap, current);

  SaveStore store = launch();
  EXPECT_EQ(store.dataMap.entries(), current);
  EXPECT_EQ(on_disk(SaveMap::dataMap), current);
  EXPECT_TRUE(fs::exists(dir / "data_save.json.bak"));  // it was written back
}

// Each product map is upgraded by its own "vok.cat.51", whatever the other one holds; a map
// that already has it is neither changed nor written.
TEST_F(SaveStoreTest, ProductMapsAreUpgradedIndependently) {
  struct Case {
    const char* name;
    Entries purchaseMap, purchaseMapR;
    bool upgrade_purchaseMap, upgrade_purchaseMapR;
  };
  // Neither current map owns product 51: the key is there with 0. So a check on the value instead
  // of the key's presence would upgrade them wrongly and fail the test.
  const Entries current = concat(kOldProducts, products(51, 62, [](int n) { return n == 53; }));
  const Entries current_r = concat(kOldProducts, products(51, 62, [](int) { return false; }));
  const Case cases[] = {
      {"only purchaseMap old", kOldProducts, current_r, true, false},
      {"only purchaseMapR old", current, kOldProducts, false, true},
      {"both old", kOldProducts, kOldProducts, true, true},
      {"neither old (51 not owned in R)", current, current_r, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    put(SaveMap::purchaseMap, c.purchaseMap);
    put(SaveMap::purchaseMapR, c.purchaseMapR);
    SaveStore store = launch();

    struct Check {
      SaveMap which;
      const Entries& before;
      bool upgraded;
    };
    for (const Check& k : {Check{SaveMap::purchaseMap, c.purchaseMap, c.upgrade_purchaseMap},
                           Check{SaveMap::purchaseMapR, c.purchaseMapR, c.upgrade_purchaseMapR}}) {
      SCOPED_TRACE(file_of(k.which));
      const Entries expected = k.upgraded ? concat(k.before, kFurlowUpgrade) : k.before;
      EXPECT_EQ(store.map(k.which).entries(), expected);
      EXPECT_EQ(on_disk(k.which), expected);
      // Either way the start-up leaves two equal copies: a backup that was never written
      // (a purchase file saved once at install) is made from the file.
      EXPECT_EQ(read(file_of(k.which) + ".bak"), read(file_of(k.which)));
    }
  }
}

// What a player owns, per map, and a damaged file over a good backup.
TEST_F(SaveStoreTest, DamagedFileWithAGoodBackupKeepsTheSaveAndTheDamagedFile) {
  struct Owned {
    SaveMap which;
    std::string key;
    double value;
  };
  // One value per map that differs from its fresh default, so finding it after the damage proves
  // that the backup was loaded and not the defaults.
  const Owned owned[] = {
      {SaveMap::dataMap, "cat_coins", 500},
      {SaveMap::achMap, "ach_totalclimbs", 1234},
      {SaveMap::purchaseMap, product(7), 1},
      {SaveMap::purchaseMapR, product(9), 1},
  };
  struct Damage {
    const char* name;
    std::string (*apply)(std::string);
  };
  // The first changes the length; the other two keep it, so only a check of the content can catch
  // them.
  const Damage damages[] = {
      {"truncated", [](std::string s) { return s.substr(0, s.size() - 9); }},
      {"bit flipped", [](std::string s) { s[s.size() / 2] ^= 0x20; return s; }},
      {"zero bytes", [](std::string s) { return std::string(s.size(), '\0'); }},
  };
  for (const Owned& o : owned) {
    for (const Damage& d : damages) {
      SCOPED_TRACE(file_of(o.which) + ", " + d.name);
      for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
      {
        // The store goes away at the end of the block, which frees the folder for the next launch;
        // two living stores on it would leave the second unable to save its repair.
        SaveStore store = launch();
        store.map(o.which).set(o.key, o.value);
        ASSERT_TRUE(store.save(o.which));
        store.map(o.which).set("unrelated_later_change", 1.0);
        ASSERT_TRUE(store.save(o.which));  // the latest save, in both copies
      }
      const std::string name = file_of(o.which);
      const std::string damaged = d.apply(read(name));
      write(name, damaged);

      SaveStore store = launch();
      EXPECT_EQ(store.map(o.which).number(o.key), o.value);
      EXPECT_EQ(read(name + ".damaged"), damaged);
      EXPECT_NE(log_text().find("save: " + name + " failed its check"), std::string::npos);
      // on_disk() insists on loaded, so the launch must have rewritten the main file from the
      // backup.
      EXPECT_EQ(on_disk(o.which), store.map(o.which).entries());
    }
  }
}

TEST_F(SaveStoreTest, DamagedFileWithoutBackupRestartsOnlyThatMap) {
  Entries played_data = kFreshDataMap;
  played_data[2].second = 999.0;  // "cat_coins"
  // Each differs from the fresh table of the same map. The achievements hold just two keys, which
  // must not be filled up with defaults when another file is damaged.
  const Entries played[] = {
      played_data,
      {{"achievementlogin", 0.0}, {"ach_25", 1.0}},
      concat(kOldProducts, products(51, 62, [](int n) { return n % 2 == 1; })),
      concat(kOldProducts, products(51, 62, [](int n) { return n == 62; })),
  };
  const Entries fresh[] = {kFreshDataMap, kFreshAchMap, kFreshPurchaseMap, kFreshPurchaseMapR};
  for (SaveMap damaged : kAllMaps) {
    SCOPED_TRACE(file_of(damaged));
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    for (SaveMap m : kAllMaps) put(m, played[static_cast<size_t>(m)]);
    write(file_of(damaged), "\x01\x02 torn write");
    fs::remove(dir / (file_of(damaged) + ".bak"));  // and no second copy to fall back on

    SaveStore store = launch();
    for (SaveMap m : kAllMaps) {
      const size_t i = static_cast<size_t>(m);
      EXPECT_EQ(store.map(m).entries(), m == damaged ? fresh[i] : played[i]) << file_of(m);
    }
    EXPECT_EQ(read(file_of(damaged) + ".damaged"), "\x01\x02 torn write");
    EXPECT_NE(log_text().find(file_of(damaged) + " starts with fresh defaults"), std::string::npos);
  }
}

// A crash in the middle of a save leaves a temporary file and possibly a refreshed backup;
// the next launch still has the last completed save.
TEST_F(SaveStoreTest, InterruptedSaveLosesNothing) {
  {
    SaveStore store = launch();
    store.dataMap.set("cat_coins", 250.0);
    store.save_dataMap();
  }
  const std::string committed = read("data_save.json");
  ValueMap newer = to_map(kFreshDataMap);
  // This save was not acknowledged: 260 exists just in the temporary file, even when that is
  // whole, and 250 must win.
  newer.set("cat_coins", 260.0);

  struct State {
    const char* name;
    std::string tmp;
    bool file_moved_to_backup;
  };
  const State states[] = {
      {"half a tmp file", encode_map(newer).substr(0, 40), false},
      {"whole tmp file, not renamed", encode_map(newer), false},
      {"file already renamed to the backup", encode_map(newer), true},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    write("data_save.json", committed);
    write("data_save.json.tmp", s.tmp);
    // The moment between the two renames: no main file, the old save as the backup and the new one
    // still under its temporary name. The launch must take the backup.
    if (s.file_moved_to_backup) fs::rename(dir / "data_save.json", dir / "data_save.json.bak");
    SaveStore store = launch();
    EXPECT_EQ(store.dataMap.number("cat_coins"), 250);
    EXPECT_FALSE(fs::exists(dir / "data_save.json.tmp"));  // the start-up save went over it
  }
}

TEST_F(SaveStoreTest, RandomFileContentsNeverCrashAndAreAllKept) {
  std::mt19937 rng(7);
  const Entries fresh[] = {kFreshDataMap, kFreshAchMap, kFreshPurchaseMap, kFreshPurchaseMapR};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    std::vector<std::string> junk;
    for (SaveMap m : kAllMaps) {
      for (const char* suffix : {"", ".bak"}) {
        // 0 to 199 bytes; an empty file counts as damaged like the others and must be kept too.
        std::string bytes(rng() % 200, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        write(file_of(m) + suffix, bytes);
        // Remembered by content, since the file's new name is not what matters; 8 files in each of
        // 40 rounds.
        junk.push_back(bytes);
      }
    }
    SaveStore store = launch();
    for (SaveMap m : kAllMaps)
      EXPECT_EQ(store.map(m).entries(), fresh[static_cast<size_t>(m)]) << file_of(m);
    // Every damaged file is still somewhere in the folder.
    std::vector<std::string> contents;
    for (const auto& e : fs::directory_iterator(dir)) contents.push_back(read(e.path().filename()));
    for (const std::string& j : junk)
      EXPECT_NE(std::find(contents.begin(), contents.end(), j), contents.end());
  }
}

}  // namespace
}  // namespace mc
