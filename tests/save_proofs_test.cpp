// The save files under faults: damaged bytes, every state of the two copies, injected I/O
// errors and power cuts. Each test prints what it tried.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "file_faults.h"
#include "platform/mapfile.h"
#include "save/save_store.h"
#include "test_support.h"

namespace mc {
namespace {
namespace fs = std::filesystem;
using test::FaultyFileOps;
using test::FileCall;
using test::SimFileSystem;

// The tests pass this fixed time to load_or_create instead of reading the clock; later launches on
// the same folder use kNow + 60 and kNow + 120.
constexpr double kNow = 1718000000;
const fs::path kSimFolder = "/sim-save-folder";

// Uses the enum value as an index, so the order of SaveMap and of kSaveFileNames must stay the
// same. The result is a view, so callers copy it into a std::string before handing it to printf or
// building other file names from it.
std::string_view file_of(SaveMap m) { return kSaveFileNames[static_cast<size_t>(m)]; }
constexpr SaveMap kAllMaps[] = {SaveMap::dataMap, SaveMap::achMap, SaveMap::purchaseMap,
                                SaveMap::purchaseMapR};

// The four maps as a fresh install saves them, with a few things a player did since.
struct Reference {
  // Both arrays are indexed by the SaveMap value. Each after map is its before map plus one or two
  // keys, so the two encode to different bytes and a test can tell from the bytes alone whether
  // the old or the new save was loaded.
  ValueMap before[4], after[4];
};
const Reference& reference() {
  // Built once, on first use, and shared by the tests, which only read it. The store runs on a
  // simulated file system, so no real folder is touched. The simulation is declared before the
  // store and so outlives it.
  static const Reference ref = [] {
    Reference r;
    SimFileSystem sim;
    SaveStore store(kSimFolder, nullptr, &sim);
    store.load_or_create(kNow);
    for (SaveMap m : kAllMaps) r.before[size_t(m)] = store.map(m);
    r.after[0] = r.before[0];
    r.after[0].set("cat_coins", 1234.0);
    r.after[0].set("iap_price_1", std::string("1,09 €"));
    r.after[1] = r.before[1];
    r.after[1].set("ach_25", 1.0);
    r.after[2] = r.before[2];
    r.after[2].set("vok.cat.7", 1.0);
    r.after[3] = r.before[3];
    r.after[3].set("vok.cat.9", 1.0);
    return r;
  }();
  return ref;
}

// A real folder for one test, removed with everything in it when the object goes. Declare it
// before the stores that use it: locals are destroyed in reverse order, so the stores are gone by
// the time the folder is deleted.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own buffer; path_
    // takes the name only once the folder exists.
    std::string tmpl = (fs::temp_directory_path() / "mc_saveproof_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // A file that is missing reads as an empty string, so comparing the result with expected bytes
  // also fails when the file was not written.
  std::string read(const std::string& name) const {
    std::ifstream f(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // Replaces whatever the file held. The stream is a temporary that closes at the end of the
  // statement, so the bytes can be read back by the next one.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  // A snapshot of names and bytes. Comparing two of them shows a file that was added, removed,
  // renamed or changed, which is how the tests prove that a launch wrote nothing.
  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::directory_iterator(path_)) all[e.path().filename()] = read(e.path().filename());
    return all;
  }
  void clear() const {
    for (const auto& e : fs::directory_iterator(path_)) fs::remove_all(e.path());
  }

 private:
  fs::path path_;
};

// ---- Damage: every single-byte change, truncation and appended bytes ----

struct DamageKind {
  const char* name;
  // count says how many damaged versions a file of this content has, and make builds number i of
  // them, for i from 0 to count - 1. They are plain function pointers, so the lambdas in the table
  // cannot capture anything.
  size_t (*count)(const std::string& good);
  std::string (*make)(const std::string& good, size_t i);
};
constexpr size_t kAppendedMax = 64;
// Truncation i keeps the first i bytes: i = 0 is the empty file, and the undamaged whole is not
// among them. For a 100-byte file the table gives 25500 changed bytes, 100 truncations and 192
// appends.
const DamageKind kDamageKinds[] = {
    {"single-byte changes", [](const std::string& g) { return g.size() * 255; },
     [](const std::string& g, size_t i) {
       std::string d = g;
       // The amount added runs from 1 to 255 and wraps at 256, so the byte cannot come out
       // unchanged. For example i = 256 picks byte 1 and adds 2, which turns 0xff into 0x01.
       d[i / 255] = char(uint8_t(d[i / 255]) + 1 + i % 255);  // every other value of that byte
       return d;
     }},
    {"truncations", [](const std::string& g) { return g.size(); },
     [](const std::string& g, size_t i) { return g.substr(0, i); }},
    {"appends", [](const std::string&) { return kAppendedMax * 3; },
     [](const std::string& g, size_t i) {
       // Three cases share each length, one for each fill byte: i = 0, 1 and 2 append one byte,
       // and the last, i = 191, appends 64 times 'M'.
       const size_t n = 1 + i / 3;
       const char fill[] = {'\0', '\xff', 'M'};
       return g + std::string(n, fill[i % 3]);
     }},
};

TEST(SaveProofs, EveryDamagedByteTruncationAndAppendOfEachFileIsDetected) {
  for (SaveMap m : kAllMaps) {
    const std::string good = encode_map(reference().after[size_t(m)]);
    for (const DamageKind& kind : kDamageKinds) {
      const size_t n = kind.count(good);
      size_t caught = 0;
      for (size_t i = 0; i < n; ++i) {
        ValueMap out;
        // Any error counts as detected, whichever it is. A miss is reported without ending the
        // test, so one run lists every damaged version that passed.
        if (decode_map(kind.make(good, i), out) != MapDecodeError::none) ++caught;
        else ADD_FAILURE() << file_of(m) << ": " << kind.name << " #" << i << " passed the check";
      }
      std::printf("damage: %s (%zu bytes): %zu %s tried, %zu detected\n", std::string(file_of(m)).c_str(),
                  good.size(), n, kind.name, caught);
    }
  }
}

// ---- Recovery: every state of the two copies, with and without a leftover temporary ----

enum class Copy { good, damaged, unreadable, missing };
// What the caller's map must hold after the load: the good save, or an empty map.
enum class Loads { latest, nothing };

struct RecoveryCase {
  Copy main, bak;
  MapLoadResult result;
  Loads loads;
  std::set<std::string> files_after;  // "m" is the file's name; ".tmp" files are not listed
};
// One row for each of the 16 pairs. A damaged copy is moved aside unless the other copy is
// unreadable; then both stay as they are, since the unreadable one may still be good. A good copy
// that can be read replaces a damaged or missing partner, but an unreadable partner is left alone.
const RecoveryCase kRecovery[] = {
    {Copy::good, Copy::good, MapLoadResult::loaded, Loads::latest, {"m", "m.bak"}},
    {Copy::good, Copy::damaged, MapLoadResult::loaded, Loads::latest, {"m", "m.bak", "m.bak.damaged"}},
    {Copy::good, Copy::unreadable, MapLoadResult::loaded, Loads::latest, {"m", "m.bak"}},
    {Copy::good, Copy::missing, MapLoadResult::loaded, Loads::latest, {"m", "m.bak"}},
    {Copy::damaged, Copy::good, MapLoadResult::recovered, Loads::latest, {"m", "m.bak", "m.damaged"}},
    {Copy::damaged, Copy::damaged, MapLoadResult::damaged, Loads::nothing, {"m.damaged", "m.bak.damaged"}},
    {Copy::damaged, Copy::unreadable, MapLoadResult::unreadable, Loads::nothing, {"m", "m.bak"}},
    {Copy::damaged, Copy::missing, MapLoadResult::damaged, Loads::nothing, {"m.damaged"}},
    {Copy::unreadable, Copy::good, MapLoadResult::held_backup, Loads::latest, {"m", "m.bak"}},
    {Copy::unreadable, Copy::damaged, MapLoadResult::unreadable, Loads::nothing, {"m", "m.bak"}},
    {Copy::unreadable, Copy::unreadable, MapLoadResult::unreadable, Loads::nothing, {"m", "m.bak"}},
    {Copy::unreadable, Copy::missing, MapLoadResult::unreadable, Loads::nothing, {"m"}},
    {Copy::missing, Copy::good, MapLoadResult::recovered, Loads::latest, {"m", "m.bak"}},
    {Copy::missing, Copy::damaged, MapLoadResult::damaged, Loads::nothing, {"m.bak.damaged"}},
    {Copy::missing, Copy::unreadable, MapLoadResult::unreadable, Loads::nothing, {"m.bak"}},
    {Copy::missing, Copy::missing, MapLoadResult::missing, Loads::nothing, {}},
};

TEST(SaveProofs, RecoveryTableOfBothCopiesAndLeftoverTemporaries) {
  const ValueMap latest = reference().after[2];
  const std::string good = encode_map(latest);
  // Overwrites the last three bytes and keeps the length, so only a check of the content can tell
  // this copy from the good one.
  const std::string damaged = good.substr(0, good.size() - 3) + "xyz";
  // Differs from both the good and the damaged bytes. If a load wrote over an unreadable copy the
  // change would show, and the checks below can pick out that copy by its bytes.
  const std::string unreadable = encode_map(reference().before[2]);  // its bytes if it could be read
  const std::string name = "m";
  int cases = 0;
  for (const RecoveryCase& c : kRecovery) {
    for (bool leftover : {false, true}) {
      SCOPED_TRACE("main " + std::to_string(int(c.main)) + ", backup " + std::to_string(int(c.bak)) +
                   (leftover ? ", leftover temporary" : ""));
      TempFolder dir;
      FaultyFileOps ops;
      std::map<std::string, std::string> before;
      for (auto [copy, file] : {std::pair{c.main, name}, std::pair{c.bak, name + ".bak"}}) {
        if (copy == Copy::missing) continue;
        before[file] = copy == Copy::good ? good : copy == Copy::damaged ? damaged : unreadable;
        dir.write(file, before[file]);
        // The file really exists with its bytes; only reads through ops fail. The test itself
        // reads the folder directly and still sees what is there.
        if (copy == Copy::unreadable) ops.fail_reads_of((dir.path() / file).string());
      }
      const std::string tmp = name + ".tmp.1";
      if (leftover) dir.write(tmp, good.substr(0, 10));

      DevLog log;
      ValueMap out;
      // A key from before the load: it must be gone afterwards, even in the cases where nothing
      // could be loaded.
      out.set("stale", 1.0);
      EXPECT_EQ(load_map_file(dir.path(), name, out, &log, ops), c.result);
      EXPECT_EQ(encode_map(out), c.loads == Loads::latest ? good : encode_map(ValueMap{}));

      std::map<std::string, std::string> after = dir.contents();
      // The temporary is checked and then taken out of the list, so one table row serves both with
      // and without it.
      if (leftover) {
        EXPECT_EQ(after[tmp], good.substr(0, 10));  // never read, never removed by a load
        after.erase(tmp);
      }
      std::set<std::string> names;
      for (const auto& [file, bytes] : after) names.insert(file);
      EXPECT_EQ(names, c.files_after);
      // Nothing deleted: every file there was is still there, in place or moved aside.
      for (const auto& [file, bytes] : before) {
        // The count comes first because indexing the map would add an empty entry for a missing
        // file.
        const bool in_place = after.count(file) && after[file] == bytes;
        const bool aside = after.count(file + ".damaged") && after[file + ".damaged"] == bytes;
        EXPECT_TRUE(in_place || aside) << file;
      }
      // An unreadable copy is never written over; a good file keeps a good backup.
      for (const auto& [file, bytes] : before)
        if (bytes == unreadable) {
          EXPECT_EQ(after[file], unreadable) << file;
        }
      // Five rows remain here: a good main file with a good, damaged or missing backup, and a good
      // backup with a damaged or missing main file. After each of them both copies must be good.
      if (c.loads == Loads::latest && !is_held(c.result) && c.bak != Copy::unreadable) {
        EXPECT_EQ(after[name], good);
        EXPECT_EQ(after[name + ".bak"], good);
      }
      const bool logged = !log.take().empty();
      // A load is silent in two cases only: both copies good, or neither there. A leftover
      // temporary does not change that.
      EXPECT_EQ(logged, !(c.main == Copy::good && c.bak == Copy::good) && c.result != MapLoadResult::missing);
      ++cases;
    }
  }
  std::printf("recovery: %d cases ({good, damaged, unreadable, missing} x the same for the backup x "
              "leftover temporary or not), all as the table says\n", cases);
}

// A read error at launch: nothing moved, nothing written, defaults in memory, and the next
// normal launch has everything back.
TEST(SaveProofs, UnreadableSaveFolderAtLaunchLosesNothing) {
  TempFolder dir;
  {
    // The store lives in its own block so that it lets go of the folder before the next one opens
    // it; a second store on a folder in use has its saving turned off, and this test would then
    // check the wrong thing.
    SaveStore store(dir.path());
    store.load_or_create(kNow);
    store.purchaseMap.set("vok.cat.7", 1.0);
    store.dataMap.set("cat_coins", 777.0);
    ASSERT_TRUE(store.save_purchaseMap());
    ASSERT_TRUE(store.save_dataMap());
  }
  const auto before = dir.contents();
  FaultyFileOps ops;
  for (const auto& [file, bytes] : before) ops.fail_reads_of((dir.path() / file).string());
  DevLog log;
  {
    SaveStore store(dir.path(), &log, &ops);
    store.load_or_create(kNow + 60);
    for (SaveMap m : kAllMaps) {
      // A held map refuses to be saved. Without that, the defaults now in memory would replace the
      // player's files, which are intact and merely could not be read.
      EXPECT_TRUE(store.held(m)) << file_of(m);
      EXPECT_FALSE(store.save(m)) << file_of(m);
    }
    EXPECT_EQ(store.purchaseMap.number("vok.cat.7"), 0);  // defaults, in memory only
  }
  EXPECT_EQ(dir.contents(), before);
  std::string text;
  for (const auto& line : log.take()) text += line + "\n";
  EXPECT_NE(text.find("save: iap_data.json could not be read: Input/output error; left in place"),
            std::string::npos)
      << text;
  // The same folder without injected faults: both values saved at the start must come back, which
  // shows that the failed launch cost nothing.
  SaveStore store(dir.path());
  store.load_or_create(kNow + 120);
  EXPECT_EQ(store.purchaseMap.number("vok.cat.7"), 1);
  EXPECT_EQ(store.dataMap.number("cat_coins"), 777);
}

// ---- Injected I/O errors: each call of a save failing once, then every call failing ----

struct InjectedError {
  const char* name;
  int error;
  // Applies to write calls only, so the loop below skips this entry for the other kinds of call.
  bool short_write;
};
constexpr InjectedError kInjectedErrors[] = {
    {"EIO", EIO, false}, {"ENOSPC", ENOSPC, false}, {"short write, then ENOSPC", ENOSPC, true}};

TEST(SaveProofs, InjectedIoErrorsLoseNothingAndTheNextSaveWritesItAll) {
  TempFolder dir;
  FaultyFileOps ops;
  DevLog log;
  const SaveMap which = SaveMap::purchaseMap;
  const std::string name(file_of(which));
  // Three contents, each with one key more than the last: v1 is on disk before the fault, v2 is
  // the save that meets it, and v3 is the save after it. The bytes tell which of them a load
  // found.
  const ValueMap v1 = reference().before[2], v2 = reference().after[2];
  ValueMap v3 = v2;
  v3.set("vok.cat.8", 1.0);

  // How many calls of each kind one save makes.
  int calls[test::kFileCallKinds];
  {
    SaveStore store(dir.path(), &log, &ops);
    store.load_or_create(kNow);
    // Start-up makes file calls of its own; resetting here leaves only those of one save, which
    // give the range of nth in the loop below.
    ops.reset_counts();
    ASSERT_TRUE(store.save(which));
    for (FileCall c : test::kAllFileCalls) calls[int(c)] = ops.count(c);
  }

  int tried = 0, failed_saves = 0;
  // One round on an emptied folder: v1 is saved cleanly, inject arms the fault, v2 is saved into
  // it, the result is loaded without faults, and v3 is saved. A failed ASSERT leaves only this
  // lambda, so the remaining rounds still run.
  auto check_round = [&](const std::string& what, auto inject) {
    SCOPED_TRACE(what);
    ops.heal();
    dir.clear();
    SaveStore store(dir.path(), &log, &ops);
    store.load_or_create(kNow);
    store.map(which) = v1;
    ASSERT_TRUE(store.save(which));
    // Drops the lines logged so far, so that those looked at after the save belong to the save
    // under test.
    log.take();
    ops.reset_counts();
    const int fired_before = ops.faults_fired();
    inject();
    store.map(which) = v2;
    const bool saved = store.save(which);
    // Guards the test itself: if the save made fewer calls than were counted above, the fault
    // would not fire and the round would prove nothing.
    EXPECT_GT(ops.faults_fired(), fired_before) << "the fault was reached";
    ops.heal();
    const auto lines = log.take();
    if (!saved) {
      ++failed_saves;
      EXPECT_FALSE(lines.empty()) << "a failed save is logged";
    }
    ValueMap out;
    const MapLoadResult r = load_map_file(dir.path(), name, out, nullptr, ops, false);
    ASSERT_TRUE(r == MapLoadResult::loaded || r == MapLoadResult::recovered);
    const std::string got = encode_map(out);
    // A save that reported success must load as v2. One that reported failure may load as either,
    // because the error can come after one copy already holds the new content; any other content
    // is a loss.
    EXPECT_TRUE(got == encode_map(v2) || (!saved && got == encode_map(v1))) << "saved " << saved;
    // The game goes on: the next save puts the whole map in both copies.
    store.map(which) = v3;
    ASSERT_TRUE(store.save(which));
    EXPECT_EQ(dir.read(name), encode_map(v3));
    EXPECT_EQ(dir.read(name + ".bak"), encode_map(v3));
    ++tried;
  };
  for (const InjectedError& e : kInjectedErrors)
    for (FileCall c : test::kAllFileCalls) {
      if (e.short_write && c != FileCall::write) continue;
      // Fails the first, second and later calls in turn. A kind that a save makes four times gives
      // four rounds for each error, and a kind it does not use gives none.
      for (int nth = 0; nth < calls[int(c)]; ++nth)
        check_round(std::string(e.name) + " on " + test::call_name(c) + " #" + std::to_string(nth),
                    [&] { ops.fail({c, nth, e.error, e.short_write}); });
    }
  const int once = tried;
  for (const InjectedError& e : kInjectedErrors)
    if (!e.short_write)
      check_round(std::string("every call failing with ") + e.name, [&] { ops.fail_everything(e.error); });
  // The seven counts are printed by position, so this text depends on the order of the FileCall
  // values.
  std::printf("io errors: one save makes %d open, %d read, %d write, %d fsync, %d rename, %d close, %d unlink calls; "
              "%d single faults and %d all-failing rounds tried, %d saves reported failure, nothing lost\n",
              calls[0], calls[1], calls[2], calls[3], calls[4], calls[5], calls[6], once, tried - once, failed_saves);
}

// ---- Power loss: a cut at every sync point, keeping any of the unsynced changes ----

constexpr int kRandomCutsPerSync = 24;

// The fixed seed makes the random cuts repeat from run to run, so a failing cut number can be
// found again.
TEST(SaveProofs, PowerLossAtEverySyncLoadsTheOldOrTheNewSave) {
  std::mt19937 rng(20261224);
  size_t images_checked = 0, repairs_checked = 0, sync_points = 0;
  for (SaveMap m : kAllMaps) {
    const std::string name(file_of(m));
    const std::string old_bytes = encode_map(reference().before[size_t(m)]);
    const std::string new_bytes = encode_map(reference().after[size_t(m)]);
    // Both copies start with the old save, as after an earlier save that finished.
    const SimFileSystem::Image start = {{(kSimFolder / name).string(), old_bytes},
                                        {(kSimFolder / (name + ".bak")).string(), old_bytes}};
    SimFileSystem sim(start);
    std::vector<SimFileSystem::Image> images;
    // Takes 26 images at each sync: one with none of the unsynced changes, one with all of them in
    // order, and 24 random ones. A save with five syncs would give 5 * 26 + 1 = 131 images,
    // counting the one taken after it returns.
    auto take = [&] {
      images.push_back(sim.power_cut(rng, SimFileSystem::kKeepNone));
      images.push_back(sim.power_cut(rng, SimFileSystem::kKeepAllInOrder));
      for (int i = 0; i < kRandomCutsPerSync; ++i) images.push_back(sim.power_cut(rng, SimFileSystem::kKeepRandom));
    };
    sim.on_sync = take;
    ASSERT_TRUE(save_map_file(kSimFolder, name, reference().after[size_t(m)], nullptr, sim));
    sim.on_sync = nullptr;
    sync_points += size_t(sim.syncs());
    // Dropping all that is unsynced at this point leaves the new save only if it was fully synced
    // before save_map_file returned. This image must stay last in the list, as the stricter check
    // below finds it by its position.
    images.push_back(sim.power_cut(rng, SimFileSystem::kKeepNone));  // after the save returned

    for (size_t i = 0; i < images.size(); ++i) {
      SCOPED_TRACE(name + " cut #" + std::to_string(i));
      SimFileSystem after(images[i]);
      std::vector<SimFileSystem::Image> repair_cuts;
      // The load may repair a copy, which syncs too; four random cuts are kept at each of those
      // syncs.
      after.on_sync = [&] {
        for (int k = 0; k < 4; ++k) repair_cuts.push_back(after.power_cut(rng, SimFileSystem::kKeepRandom));
      };
      ValueMap out;
      const MapLoadResult r = load_map_file(kSimFolder, name, out, nullptr, after);
      after.on_sync = nullptr;
      EXPECT_TRUE(r == MapLoadResult::loaded || r == MapLoadResult::recovered);
      const std::string got = encode_map(out);
      EXPECT_TRUE(got == old_bytes || got == new_bytes);
      if (&images[i] == &images.back()) {
        EXPECT_EQ(got, new_bytes) << "the acknowledged save";
      }
      ++images_checked;
      // A second cut during the start-up repair still loads the same save.
      for (const auto& image : repair_cuts) {
        SimFileSystem again(image);
        ValueMap out2;
        load_map_file(kSimFolder, name, out2, nullptr, again);
        // Compared with what the first load gave, not with either save: once a start-up has
        // settled on the old or the new save, a cut during its repair must not switch the player
        // to the other.
        EXPECT_EQ(encode_map(out2), got);
        ++repairs_checked;
      }
    }
  }
  std::printf("power loss: %zu sync points over the four files, %zu cut images (none, all in order, %d random "
              "subsets in random order per sync), %zu cuts during the start-up repair: every load gave the old "
              "or the new save\n",
              sync_points, images_checked, kRandomCutsPerSync, repairs_checked);
}

// ---- Damaged copies and two instances ----

TEST(SaveProofs, DamagedCopiesNeverCollideWhateverTheirNumber) {
  TempFolder dir;
  constexpr int kExisting = 10001;  // NAME.damaged and NAME.damaged.1 .. .10000
  dir.write("m.damaged", "0");
  // Each file holds its own number, so the check of number 10000 at the end would show if it had
  // been overwritten.
  for (int i = 1; i < kExisting; ++i) dir.write("m.damaged." + std::to_string(i), std::to_string(i));
  ASSERT_TRUE(save_map_file(dir.path(), "m", reference().after[0], nullptr));
  dir.write("m", "rotted");
  dir.write("m.bak", "rotted backup");
  ValueMap out;
  EXPECT_EQ(load_map_file(dir.path(), "m", out, nullptr), MapLoadResult::damaged);
  EXPECT_EQ(dir.read("m.damaged.10001"), "rotted");
  // The backup's damaged copies are numbered separately from the main file's, so this first one
  // gets the plain name.
  EXPECT_EQ(dir.read("m.bak.damaged"), "rotted backup");
  EXPECT_EQ(dir.read("m.damaged.10000"), "10000");
  std::printf("damaged copies: %d already there, the next one became m.damaged.10001\n", kExisting);
}

TEST(SaveProofs, SecondInstanceOnTheFolderLoadsButNeverWrites) {
  TempFolder dir;
  DevLog log;
  SaveStore first(dir.path(), &log);
  first.load_or_create(kNow);
  first.dataMap.set("cat_coins", 50.0);
  ASSERT_TRUE(first.save_dataMap());
  dir.write("data_ach.json", "rotted");  // a second instance must not even move this aside
  dir.write("data_ach.json.tmp", "another writer's half file");
  const auto before = dir.contents();

  // The first store is still alive and holds the folder, so this one may read the maps but must
  // leave every file as it is, the damaged one and the temporary included.
  SaveStore second(dir.path(), &log);
  second.load_or_create(kNow);
  EXPECT_TRUE(second.saving_off());
  EXPECT_EQ(second.dataMap.number("cat_coins"), 50);
  EXPECT_FALSE(second.save_dataMap());
  EXPECT_EQ(dir.contents(), before);
  std::string text;
  for (const auto& line : log.take()) text += line + "\n";
  EXPECT_NE(text.find("another instance of the game is using the save folder"), std::string::npos) << text;

  ASSERT_TRUE(first.save_dataMap());  // the owner goes on saving
  EXPECT_FALSE(first.saving_off());
}

// The headless game says so and exits with its own status when the folder is taken.
TEST(SaveProofs, HeadlessGameOnATakenFolderSavesNothingAndSaysSo) {
  if (std::string(MC_GAME_BINARY).empty()) GTEST_SKIP() << "built without the game binary";
  TempFolder dir;
  // The test process holds the folder for as long as the game runs, so the game started below is
  // the second instance.
  SaveStore owner(dir.path());
  owner.load_or_create(kNow);
  const auto before = dir.contents();
  const auto run = testing::run_command(std::string(MC_GAME_BINARY) + " --headless --no-draw --frames 30 --save-dir " +
                                        dir.path().string());
  EXPECT_EQ(run.code, 3) << run.output;
  EXPECT_NE(run.output.find("save: another instance holds the save folder"), std::string::npos) << run.output;
  EXPECT_EQ(dir.contents(), before);
}

TEST(SaveProofs, LeftoverTemporariesAreIgnoredAndClearedByTheOwner) {
  TempFolder dir;
  // Three forms of temporary name: the main file's, one with a number after it, and the backup's.
  // The fourth file ends the same way but does not belong to a save file, so it must stay.
  dir.write("iap_data.json.tmp", "half");
  dir.write("iap_data.json.tmp.4242", "half");
  dir.write("iap_data.json.bak.tmp", "half");
  dir.write("notes.tmp", "not ours");
  SaveStore store(dir.path());
  store.load_or_create(kNow);
  const auto after = dir.contents();
  EXPECT_FALSE(after.count("iap_data.json.tmp"));
  EXPECT_FALSE(after.count("iap_data.json.tmp.4242"));
  EXPECT_FALSE(after.count("iap_data.json.bak.tmp"));
  EXPECT_TRUE(after.count("notes.tmp"));
  ValueMap out;
  // The folder held no save at first, so this also shows that start-up wrote a whole file despite
  // the leftovers.
  EXPECT_EQ(load_map_file(dir.path(), "iap_data.json", out, nullptr), MapLoadResult::loaded);
}

}  // namespace
}  // namespace mc
