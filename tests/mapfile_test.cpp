// The protected map file: byte codec, damage detection, atomic writes and recovery.
#include "platform/mapfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>

namespace mc {
namespace {
namespace fs = std::filesystem;

// Copies the eight bytes of the double into an integer, because == on doubles would call -0 and 0
// equal and would never match a NaN with itself.
uint64_t bits_of(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// Values compared bit for bit, so NaN payloads and -0 count.
void expect_same_entries(const ValueMap& a, const ValueMap& b) {
  // The sizes must match before the loop, which indexes both maps with one counter. A failed
  // ASSERT here only leaves this helper; the calling test carries on.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Entries are paired by position, so the same keys in another order fail too.
    const auto& [ka, va] = a.entries()[i];
    const auto& [kb, vb] = b.entries()[i];
    EXPECT_EQ(ka, kb);
    // Fatal, because the std::get calls below assume both sides hold the same alternative: index 0
    // is the double, anything else is read as a string.
    ASSERT_EQ(va.index(), vb.index()) << ka;
    if (va.index() == 0)
      EXPECT_EQ(bits_of(std::get<double>(va)), bits_of(std::get<double>(vb))) << ka;
    else
      EXPECT_EQ(std::get<std::string>(va), std::get<std::string>(vb)) << ka;
  }
}

ValueMap sample_map() {
  ValueMap m;
  m.set("cat_coins", 20.0);
  m.set("tenth", 0.1);
  // This and the next three values are the doubles a codec going through decimal text or == is
  // most likely to lose.
  m.set("neg_zero", -0.0);
  m.set("nan", std::numeric_limits<double>::quiet_NaN());
  m.set("inf", -std::numeric_limits<double>::infinity());
  m.set("tiny", std::numeric_limits<double>::denorm_min());
  m.set("gift_time", 1718000000.5);
  m.set("iap_price_1", std::string("£0.99"));
  m.set("iap_price_2", std::string("¥120"));
  m.set("iap_price_3", std::string("1,09 €"));
  m.set("", std::string(""));
  // The explicit lengths keep the zero bytes: built from the bare literals, the key would end at
  // "nul" and the value at "a".
  m.set(std::string("nul\0key", 7), std::string("a\0b", 3));
  return m;
}

// A file with the given payload and entry count under a correct header and checksum, so
// the entry parser itself is what gets tested.
std::string seal(const std::string& payload, uint32_t count, uint32_t version = 1) {
  std::string out = "MCMP";
  // Appends four bytes, lowest first, whatever the host's byte order: 258 becomes 02 01 00 00.
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  u32(version);
  u32(count);
  u32(static_cast<uint32_t>(payload.size()));
  out += payload;
  // The checksum covers everything written so far, magic and header fields included, and is
  // computed before its own four bytes are appended. Header and checksum together take 16 + 4 = 20
  // bytes, so no sealed file is shorter.
  u32(static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()))));
  return out;
}

// One number entry as the file lays it out: four-byte key length, key, tag 1, eight value bytes,
// here all zero. The length field is passed separately so that it can disagree with the key really
// written.
std::string number_entry(std::string_view key, uint32_t key_len_field) {
  std::string e;
  for (int i = 0; i < 4; ++i) e.push_back(static_cast<char>(key_len_field >> (8 * i)));
  e += key;
  e.push_back(1);
  e += std::string(8, '\0');
  return e;
}
std::string number_entry(std::string_view key) {
  return number_entry(key, static_cast<uint32_t>(key.size()));
}

TEST(MapCodec, RoundTripKeepsOrderExactBitsAndAnyText) {
  const ValueMap original = sample_map();
  ValueMap back;
  ASSERT_EQ(decode_map(encode_map(original), back), MapDecodeError::none);
  expect_same_entries(original, back);

  ValueMap empty;
  // The target is filled first, so a successful decode has to replace the old entries and not
  // merge into them.
  back = sample_map();
  ASSERT_EQ(decode_map(encode_map(empty), back), MapDecodeError::none);
  EXPECT_EQ(back.size(), 0u);
}

TEST(MapCodec, NamesEachKindOfDamage) {
  const std::string good = encode_map(sample_map());
  std::string flipped_payload = good;
  // Offset 20 lies past the 16-byte header and the first entry's four-byte key length. Only the
  // stored checksum can give this change away by name, as it is not recomputed.
  flipped_payload[20] ^= 0x10;
  std::string flipped_crc = good;
  flipped_crc.back() ^= 0x01;
  // A whole valid entry. The table follows it with its own first four bytes under a count of 1, so
  // the payload goes on after the last counted entry.
  std::string trailing = number_entry("a");
  std::string bad_tag = number_entry("a");
  // With the one-letter key, bytes 0 to 3 are the length, 4 is the key and 5 is the tag.
  bad_tag[5] = 7;

  struct Case {
    const char* name;
    std::string bytes;
    MapDecodeError expected;
  };
  // The expected names also fix the order of the checks. The oversized file of M's has a wrong
  // magic as well but must report its size, and the all-zero file must report its magic. The cases
  // about version and entries are sealed, since a bad checksum would otherwise hide them. The key
  // length 0xFFFFFFF0 would wrap past zero if a few more bytes were added to it in 32 bits.
  const Case cases[] = {
      {"empty", "", MapDecodeError::too_short},
      {"header only", good.substr(0, 16), MapDecodeError::too_short},
      {"zero bytes", std::string(good.size(), '\0'), MapDecodeError::bad_magic},
      {"plain json", R"({"cat_coins": 20, "sound": 1, "alerts": 1})", MapDecodeError::bad_magic},
      {"cut by one byte", good.substr(0, good.size() - 1), MapDecodeError::bad_length},
      {"one byte appended", good + "x", MapDecodeError::bad_length},
      {"payload bit flipped", flipped_payload, MapDecodeError::bad_checksum},
      {"checksum bit flipped", flipped_crc, MapDecodeError::bad_checksum},
      {"newer version", seal("", 0, 2), MapDecodeError::bad_version},
      {"huge entry count", seal(number_entry("a"), 0xFFFFFFFFu), MapDecodeError::bad_entry},
      {"huge key length", seal(number_entry("a", 0xFFFFFFF0u), 1), MapDecodeError::bad_entry},
      {"count short of payload", seal(trailing + trailing.substr(0, 4), 1),
       MapDecodeError::bad_entry},
      {"unknown tag", seal(bad_tag, 1), MapDecodeError::bad_entry},
      {"duplicate key", seal(number_entry("a") + number_entry("a"), 2),
       MapDecodeError::duplicate_key},
      {"over the size limit", std::string(kMaxMapFileBytes + 1, 'M'), MapDecodeError::too_large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueMap out;
    out.set("kept", 1.0);
    EXPECT_EQ(decode_map(c.bytes, out), c.expected);
    ASSERT_EQ(out.size(), 1u);  // a failed decode leaves the map alone
    EXPECT_TRUE(out.contains("kept"));
  }
}

TEST(MapCodec, EveryTruncationAndEverySingleBitFlipIsCaught) {
  const std::string good = encode_map(sample_map());
  ValueMap out;
  // Runs from the empty string up to one byte short of the whole file.
  for (size_t len = 0; len < good.size(); ++len)
    EXPECT_NE(decode_map(good.substr(0, len), out), MapDecodeError::none) << "length " << len;
  for (size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::string bad = good;
    // Bit 19, for example, is byte 2 with mask 8. A CRC-32 detects any single flipped bit, so no
    // position may slip through, the checksum's own bytes included.
    bad[bit / 8] = static_cast<char>(bad[bit / 8] ^ (1 << (bit % 8)));
    EXPECT_NE(decode_map(bad, out), MapDecodeError::none) << "bit " << bit;
  }
}

// Random bytes, raw and resealed with a valid header and checksum so that the entry parser
// sees them. Whatever decodes must be the canonical encoding of what it decoded to.
TEST(MapCodec, RandomBytesNeverCrashAndOnlyCanonicalFilesDecode) {
  // The fixed seed makes every run try the same inputs, so a failure can be repeated.
  std::mt19937 rng(20240611);
  const std::string good = encode_map(sample_map());
  int decoded = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string bytes;
    switch (i % 3) {
      case 0: {  // noise
        // Lengths run from 0 to 95, so some inputs are shorter than the 20 bytes of an empty map's
        // file.
        bytes.resize(rng() % 96);
        for (char& c : bytes) c = static_cast<char>(rng());
        break;
      }
      case 1: {  // noise under a valid seal, small length fields likely
        std::string payload(rng() % 64, '\0');
        // About three bytes in four are 0, 1 or 2, which lets lengths and tags look plausible
        // often enough to get the parser past the first field.
        for (char& c : payload) c = static_cast<char>(rng() % 4 == 0 ? rng() : rng() % 3);
        bytes = seal(payload, rng() % 6);
        break;
      }
      case 2: {  // a real file with a few bytes changed, then resealed
        // Cuts off the 16 header bytes in front and the 4 checksum bytes behind, which seal then
        // builds anew.
        std::string payload = good.substr(16, good.size() - 20);
        // The three positions may coincide, and a new byte may equal the old one, so some of these
        // files are barely changed and still parse.
        for (int k = 0; k < 3; ++k) payload[rng() % payload.size()] = static_cast<char>(rng());
        bytes = seal(payload, static_cast<uint32_t>(sample_map().size()));
        break;
      }
    }
    ValueMap out;
    if (decode_map(bytes, out) == MapDecodeError::none) {
      ++decoded;
      // Encoding the result must give back the very same input, so no two different files may
      // decode to the same map.
      EXPECT_EQ(encode_map(out), bytes);
    } else {
      EXPECT_EQ(out.size(), 0u);
    }
  }
  EXPECT_GT(decoded, 0);  // the resealed cases do reach a successful parse sometimes
}

// Gives each test its own temporary folder, removed afterwards, so files set aside by one test
// cannot change the names another expects.
class MapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "mc_mapfile_XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
    // buffer, and root is taken only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    // Only the path is set. The folder does not exist until a save or write() makes it, which lets
    // a test see the first save create it.
    dir = root / "save";
  }
  void TearDown() override { fs::remove_all(root); }

  // A file that cannot be opened reads as an empty string, so use files() to tell an absent file
  // from an empty one.
  std::string read(const std::string& name) const {
    std::ifstream f(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  void write(const std::string& name, const std::string& bytes) const {
    fs::create_directories(dir);
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the next call loads them.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (fs::exists(dir))
      for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    // Directory iteration has no set order; sorting allows comparison with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string log_text() {
    std::string s;
    for (const auto& line : log.take()) s += line + "\n";
    return s;
  }
  // The maps differ only in the number, so the coin count tells which save a file came from, and
  // encode_map(coins(n)) gives the exact bytes expected on disk.
  static ValueMap coins(double n) {
    ValueMap m;
    m.set("cat_coins", n);
    m.set("iap_price_1", std::string("£0.99"));
    return m;
  }

  fs::path root, dir;
  DevLog log;
};

using Files = std::vector<std::string>;

TEST_F(MapFileTest, SaveLoadAndTwoCopiesOfTheLatestSave) {
  ValueMap out;
  EXPECT_FALSE(map_file_exists(dir, "m.json"));
  EXPECT_EQ(load_map_file(dir, "m.json", out, &log), MapLoadResult::missing);

  ASSERT_TRUE(save_map_file(dir, "m.json", coins(1), &log));  // creates the folder too
  EXPECT_EQ(files(), (Files{"m.json", "m.json.bak"}));
  // Even the very first save leaves a backup, equal to the file itself.
  EXPECT_EQ(read("m.json.bak"), encode_map(coins(1)));
  ASSERT_TRUE(save_map_file(dir, "m.json", coins(2), &log));
  EXPECT_EQ(files(), (Files{"m.json", "m.json.bak"}));
  EXPECT_EQ(read("m.json"), encode_map(coins(2)));
  EXPECT_EQ(read("m.json.bak"), encode_map(coins(2)));

  EXPECT_TRUE(map_file_exists(dir, "m.json"));
  EXPECT_EQ(load_map_file(dir, "m.json", out, &log), MapLoadResult::loaded);
  expect_same_entries(out, coins(2));
  // Neither the load that found nothing nor the saves and the clean load may write a log line.
  EXPECT_EQ(log_text(), "");
}

struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> apply;
};
const Damage kDamages[] = {
    {"truncated", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
    {"bit flipped",
     [](const std::string& s) {
       std::string d = s;
       // The last four bytes are the checksum, so this hits the last payload byte but one and
       // leaves the length right.
       d[d.size() - 6] ^= 4;
       return d;
     }},
    {"zero bytes", [](const std::string& s) { return std::string(s.size(), '\0'); }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"garbage", [](const std::string&) { return std::string("\xff\xd8\xff\xe0 not a save"); }},
};

TEST_F(MapFileTest, DamagedFileIsMovedAsideAndTheBackupLoadedAndRestored) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    // Starting from an empty folder keeps the name at m.json.damaged; a copy left by the previous
    // round would push it to m.json.damaged.1.
    fs::remove_all(dir);
    save_map_file(dir, "m.json", coins(1), &log);
    save_map_file(dir, "m.json", coins(2), &log);
    const std::string damaged = d.apply(read("m.json"));
    write("m.json", damaged);

    ValueMap out;
    EXPECT_EQ(load_map_file(dir, "m.json", out, &log), MapLoadResult::recovered);
    expect_same_entries(out, coins(2));  // the latest save, not the one before
    EXPECT_EQ(read("m.json.damaged"), damaged);
    // The text stops at the bracket because the reason inside it differs from one kind of damage
    // to the next.
    EXPECT_NE(log_text().find("save: m.json failed its check ("), std::string::npos);
    // The file itself is whole again, so the next launch loads it without recovering.
    EXPECT_EQ(load_map_file(dir, "m.json", out, &log), MapLoadResult::loaded);
    expect_same_entries(out, coins(2));
  }
}

TEST_F(MapFileTest, LogLineNamesTheProblemAndWhatWasDone) {
  save_map_file(dir, "data_save.json", coins(1), &log);
  save_map_file(dir, "data_save.json", coins(2), &log);
  std::string bytes = read("data_save.json");
  // The last byte belongs to the checksum, so the data is intact and the reason must still be a
  // bad checksum.
  bytes[bytes.size() - 1] ^= 1;
  write("data_save.json", bytes);
  ValueMap out;
  load_map_file(dir, "data_save.json", out, &log);
  EXPECT_EQ(log_text(),
            "save: data_save.json failed its check (bad checksum); moved to "
            "data_save.json.damaged; loaded the backup\n");
}

TEST_F(MapFileTest, RepeatedDamageNeverOverwritesAnEarlierDamagedCopy) {
  save_map_file(dir, "m.json", coins(1), &log);
  save_map_file(dir, "m.json", coins(2), &log);
  ValueMap out;
  // Each load restores m.json from the backup and the next round spoils it again, so the backup
  // has to survive being used three times.
  for (const char* junk : {"first junk", "second junk", "third junk"}) {
    write("m.json", junk);
    EXPECT_EQ(load_map_file(dir, "m.json", out, &log), MapLoadResult::recovered);
  }
  EXPECT_EQ(read("m.json.damaged"), "first junk");
  EXPECT_EQ(read("m.json.damaged.1"), "second junk");
  EXPECT_EQ(read("m.json.damaged.2"), "third junk");
}

TEST_F(MapFileTest, WithoutAGoodBackupTheMapIsEmptyAndEveryFileKept) {
  ValueMap out;
  write("m.json", "junk");
  // Unlike decode_map, which leaves its target alone on failure, a damaged load must clear these
  // old entries.
  out = coins(9);
  EXPECT_EQ(load_map_file(dir, "m.json", out, &log), MapLoadResult::damaged);
  EXPECT_EQ(out.size(), 0u);
  // The exact list also shows that no empty m.json or backup was written in place of the lost one.
  EXPECT_EQ(files(), (Files{"m.json.damaged"}));
  EXPECT_NE(log_text().find("no backup; the map starts empty"), std::string::npos);

  write("n.json", "junk n");
  write("n.json.bak", "junk bak");
  EXPECT_EQ(load_map_file(dir, "n.json", out, &log), MapLoadResult::damaged);
  EXPECT_EQ(read("n.json.damaged"), "junk n");
  EXPECT_EQ(read("n.json.bak.damaged"), "junk bak");

  // A damaged backup alone still counts as damaged and not as missing, since something was saved
  // here once.
  write("o.json.bak", "junk bak");  // file gone, backup damaged
  EXPECT_EQ(load_map_file(dir, "o.json", out, &log), MapLoadResult::damaged);
  EXPECT_EQ(read("o.json.bak.damaged"), "junk bak");
}

// A crash can stop a save at any step; each state on disk must load the newest complete
// map that was in place before, and a stray temporary file is never read.
TEST_F(MapFileTest, InterruptedWritesLoseNothingCommitted) {
  struct State {
    const char* name;
    const std::string* main;  // null: absent
    const std::string* bak;
    const std::string* tmp;
    double expected_coins;
    MapLoadResult expected;
  };
  // The states below hold pointers to these strings, so the strings must outlive the table.
  const std::string v1 = encode_map(coins(1)), v2 = encode_map(coins(2)), v3 = encode_map(coins(3));
  const std::string half = v3.substr(0, v3.size() / 2);
  const State states[] = {
      {"half-written tmp", &v2, &v2, &half, 2, MapLoadResult::loaded},
      {"complete tmp not yet renamed", &v2, &v2, &v3, 2, MapLoadResult::loaded},
      {"file committed, backup not yet", &v3, &v2, &half, 3, MapLoadResult::loaded},
      {"older format's backup of the save before", &v2, &v1, nullptr, 2, MapLoadResult::loaded},
      {"file gone, backup and tmp left", nullptr, &v2, &v3, 2, MapLoadResult::recovered},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (s.main) write("m.json", *s.main);
    if (s.bak) write("m.json.bak", *s.bak);
    if (s.tmp) write("m.json.tmp", *s.tmp);
    ValueMap out;
    EXPECT_EQ(load_map_file(dir, "m.json", out, &log), s.expected);
    // The default of -1 matches no expected count, so a missing key cannot pass.
    EXPECT_EQ(out.number("cat_coins", -1), s.expected_coins);
    // Loading left two equal copies of what it loaded; the stray temporary file is untouched.
    EXPECT_EQ(read("m.json"), encode_map(coins(s.expected_coins)));
    EXPECT_EQ(read("m.json.bak"), encode_map(coins(s.expected_coins)));
    if (s.tmp) {
      EXPECT_EQ(read("m.json.tmp"), *s.tmp);
    }
    // A save must also succeed with the old temporary file still lying there, and none of its
    // bytes may end up in the result.
    ASSERT_TRUE(save_map_file(dir, "m.json", coins(4), &log));
    EXPECT_EQ(read("m.json"), encode_map(coins(4)));
    EXPECT_EQ(read("m.json.bak"), encode_map(coins(4)));
  }
}

// Saving checks the file it is about to replace: a damaged one is set aside first, although the
// new map does not depend on it.
TEST_F(MapFileTest, SaveOverADamagedFileKeepsItAside) {
  save_map_file(dir, "m.json", coins(1), &log);
  save_map_file(dir, "m.json", coins(2), &log);
  write("m.json", "rotted");
  ASSERT_TRUE(save_map_file(dir, "m.json", coins(3), &log));
  EXPECT_EQ(read("m.json"), encode_map(coins(3)));
  EXPECT_EQ(read("m.json.bak"), encode_map(coins(3)));
  EXPECT_EQ(read("m.json.damaged"), "rotted");
  EXPECT_NE(log_text().find("m.json failed its check before saving"), std::string::npos);
}

TEST_F(MapFileTest, RefusesAnythingButAPlainFileName) {
  // The folder exists, so a failure below can only come from the name, and the later check for an
  // empty folder means something.
  fs::create_directories(dir);
  // A double dot is refused even inside a name, as in "a..b". The length 7 keeps the zero byte,
  // without which the last but one would be just "m".
  const std::string names[] = {"", "a/b", "/etc/passwd", "..", "../m.json", "a..b",
                               "a\\b", std::string("m\0.json", 7), "."};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ValueMap out = coins(1);
    EXPECT_FALSE(save_map_file(dir, name, coins(1), &log));
    EXPECT_EQ(load_map_file(dir, name, out, &log), MapLoadResult::refused_name);
    EXPECT_FALSE(map_file_exists(dir, name));
    EXPECT_NE(log_text().find("not a plain file name"), std::string::npos);
  }
  EXPECT_TRUE(files().empty());
  // "../m.json" taken from the save folder would have landed here.
  EXPECT_FALSE(fs::exists(root / "m.json"));
  // An ordinary name must pass, or a check that refuses everything would satisfy the test.
  EXPECT_TRUE(is_plain_file_name("iaprestore_data.json"));
}

TEST_F(MapFileTest, SaveFailsWithALogLineWhenTheFolderCannotBeMade) {
  // A regular file stands where a parent folder is needed, so creating the folder fails whatever
  // rights the test runs with.
  std::ofstream(root / "blocker") << "a file where the folder should be";
  EXPECT_FALSE(save_map_file(root / "blocker" / "save", "m.json", coins(1), &log));
  EXPECT_NE(log_text().find("save: m.json not written (cannot create folder"), std::string::npos);
}

}  // namespace
}  // namespace mc
