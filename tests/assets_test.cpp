// Checks over the generated assets folder: every sprite and sound name the game's code asks
// for exists, the 62 cats have their three picture sets, every manifest line matches its
// PNG strip, the glyph sheets fit the text routines; and the WAV reader survives bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "source_scan.h"
#include "platform/png_io.h"
#include "platform/wav_io.h"
#include "text/text.h"

namespace {

namespace fs = std::filesystem;

// One line of sprites.txt: the frame count, the origin and an optional box. The four box numbers
// mean something only when has_box is true.
struct ManifestEntry {
  int frames = 0, origin_x = 0, origin_y = 0;
  bool has_box = false;
  int l = 0, t = 0, r = 0, b = 0;
};

// Reads the manifest into a map sorted by name, skipping blank lines and # comments. A missing
// file gives an empty map, and a repeated name keeps its last line.
std::map<std::string, ManifestEntry> load_manifest() {
  std::map<std::string, ManifestEntry> out;
  std::ifstream in(std::string(MC_ASSETS_DIR) + "/sprites.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    std::string name, box;
    ManifestEntry e;
    // The fifth word is either "none" or the box's left edge, so it is read as text first.
    // Anything else that is not a number makes stoi throw.
    ss >> name >> e.frames >> e.origin_x >> e.origin_y >> box;
    if (box != "none") {
      e.has_box = true;
      e.l = std::stoi(box);
      ss >> e.t >> e.r >> e.b;
    }
    out[name] = e;
  }
  return out;
}

bool sound_exists(const std::string& name) {
  return fs::exists(std::string(MC_ASSETS_DIR) + "/sounds/" + name + ".wav");
}

// Every "spr_..." and "snd_..." string literal in the game's sources.
std::set<std::string> names_used_by_code() {
  // A set, so a name used in several places is checked and reported once.
  std::set<std::string> names;
  for (const mc::testing::SourceMatch& m : mc::testing::scan_sources(std::regex("\"((spr|snd)_[a-z0-9_]*)\"")))
    names.insert(m.text);
  return names;
}

// Shares one parsed manifest among the tests of this suite: it is loaded before the first of them
// and freed after the last.
class AssetsFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { manifest_ = new std::map<std::string, ManifestEntry>(load_manifest()); }
  static void TearDownTestSuite() { delete manifest_; }
  static const std::map<std::string, ManifestEntry>& manifest() { return *manifest_; }
  static bool has_prefix(const std::string& prefix) {
    // In sorted order the names starting with a prefix follow directly from where the prefix
    // itself would stand, so looking at one entry is enough. With spr_cat_10 and spr_cat_2
    // present, "spr_cat_" lands on spr_cat_10.
    auto it = manifest_->lower_bound(prefix);
    return it != manifest_->end() && it->first.rfind(prefix, 0) == 0;
  }

 private:
  static std::map<std::string, ManifestEntry>* manifest_;
};
std::map<std::string, ManifestEntry>* AssetsFolder::manifest_ = nullptr;

TEST_F(AssetsFolder, EveryNameTheCodeUsesExists) {
  // Stops here when the manifest could not be read, instead of reporting every sprite name as
  // missing.
  ASSERT_FALSE(manifest().empty()) << "no sprites.txt in " << MC_ASSETS_DIR;
  std::vector<std::string> missing;
  for (const std::string& n : names_used_by_code()) {
    // A literal ending in "_" is the stem of names built at run time (spr_cat_ + number).
    const bool stem = n.back() == '_';
    const bool is_sprite = n.rfind("spr_", 0) == 0;
    bool found;
    if (stem) {
      // Sprite stems are looked up in the manifest. Sounds have no manifest here, so their folder
      // is searched for a file starting with the stem.
      found = is_sprite ? has_prefix(n) : [&] {
        for (const auto& e : fs::directory_iterator(std::string(MC_ASSETS_DIR) + "/sounds"))
          if (e.path().stem().string().rfind(n, 0) == 0) return true;
        return false;
      }();
    } else {
      found = is_sprite ? manifest().count(n) > 0 : sound_exists(n);
    }
    if (!found) missing.push_back(n);
  }
  for (const std::string& n : missing) ADD_FAILURE() << "the code uses " << n << " but the assets lack it";
}

TEST_F(AssetsFolder, EveryCatHasItsThreePictureSetsAndAName) {
  std::ifstream in(std::string(MC_ASSETS_DIR) + "/cats.txt");
  std::string line;
  int rows = 0;
  std::set<std::string> names;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    int product = 0, sprite = 0;
    ss >> product >> sprite;
    std::string name;
    // Skips the blanks after the numbers and takes the rest of the line, as a cat's name may
    // contain spaces.
    std::getline(ss >> std::ws, name);
    ++rows;
    // Products must be numbered from 1 in file order, without gaps.
    EXPECT_EQ(product, rows) << line;
    // Sprite numbers jump after product 50: product 50 uses sprite 51, product 51 uses 102 and
    // product 62 uses 113.
    EXPECT_EQ(sprite, product <= 50 ? product + 1 : product + 51) << line;
    EXPECT_GE(name.size(), 3u) << line;
    EXPECT_LE(name.size(), 22u) << line;
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz /#"), std::string::npos) << line;
    // insert reports false in second when the name is already in the set.
    EXPECT_TRUE(names.insert(name).second) << "name used twice: " << name;
    // The cat and its portrait go by the sprite number, the icon by the product number. Product 51
    // needs spr_cat_102, spr_catportrait_102 and spr_caticon_51.
    const struct {
      std::string sprite;
      int frames;
    } sets[] = {{"spr_cat_" + std::to_string(sprite), 11},
                {"spr_catportrait_" + std::to_string(sprite), 2},
                {"spr_caticon_" + std::to_string(product), 3}};
    for (const auto& s : sets) {
      auto it = manifest().find(s.sprite);
      if (it == manifest().end()) {
        ADD_FAILURE() << s.sprite << " is missing";
        continue;
      }
      EXPECT_EQ(it->second.frames, s.frames) << s.sprite;
    }
  }
  // Also catches a missing cats.txt, for which the loop above checks nothing.
  EXPECT_EQ(rows, 62);
}

TEST_F(AssetsFolder, EveryManifestLineMatchesItsStrip) {
  for (const auto& [name, e] : manifest()) {
    mc::RgbaImage img;
    const std::string path = std::string(MC_ASSETS_DIR) + "/sprites/" + name + ".png";
    if (!mc::load_png(path, img)) {
      ADD_FAILURE() << name << ": cannot load " << path;
      continue;
    }
    // Fatal, because the frame count is a divisor in the lines below.
    ASSERT_GT(e.frames, 0) << name;
    EXPECT_EQ(img.w % e.frames, 0) << name << ": " << img.w << " wide does not split into " << e.frames;
    const int fw = img.w / e.frames;
    if (e.has_box) {
      // The right and bottom edges are exclusive: they may equal the frame's size, and the box
      // must be at least one pixel wide and high.
      EXPECT_TRUE(0 <= e.l && e.l < e.r && e.r <= fw && 0 <= e.t && e.t < e.b && e.b <= img.h)
          << name << ": box outside its " << fw << " x " << img.h << " frame";
    }
  }
}

TEST_F(AssetsFolder, GlyphSheetsFitTheTextRoutines) {
  for (const mc::GlyphSheetSpec& g : mc::kGlyphSheets) {
    const std::string name(g.sprite);
    auto it = manifest().find(name);
    // Fatal, because the entry is dereferenced below.
    ASSERT_NE(it, manifest().end()) << name;
    mc::RgbaImage img;
    ASSERT_TRUE(mc::load_png(std::string(MC_ASSETS_DIR) + "/sprites/" + name + ".png", img)) << name;
    // The sheet needs one frame for each glyph its routine lays out, all of them of the native
    // size.
    EXPECT_EQ(size_t(it->second.frames), mc::glyph_layout(g.routine).size()) << name;
    EXPECT_EQ(img.w, g.native_w * it->second.frames) << name;
    EXPECT_EQ(img.h, g.native_h) << name;
  }
}

TEST_F(AssetsFolder, SoundsAreMono44100AndMusicLastsAMinuteOrTwo) {
  for (const auto& e : fs::directory_iterator(std::string(MC_ASSETS_DIR) + "/sounds")) {
    std::vector<int16_t> s;
    int rate = 0;
    // Fatal, so that a file that can't be read never reaches the division by its rate.
    ASSERT_TRUE(mc::read_wav(e.path().string(), s, rate)) << e.path();
    EXPECT_EQ(rate, 44100) << e.path();
    EXPECT_FALSE(s.empty()) << e.path();
    if (e.path().stem().string().rfind("snd_music_", 0) == 0) {
      // One sample per moment, so samples divided by rate gives seconds: 60 seconds at 44100 are
      // 2,646,000 samples.
      const double seconds = double(s.size()) / rate;
      EXPECT_GE(seconds, 60) << e.path();
      EXPECT_LE(seconds, 120) << e.path();
    }
  }
}

// ---- WAV reader ------------------------------------------------------------------------

constexpr size_t kWavHeaderBytes = 44;

// Builds a WAV file in memory. Channels, bits and format go only into the header; the samples are
// written as 16 bits whatever it says, so a test can declare a kind the reader must refuse.
std::vector<uint8_t> wav_bytes(int channels, int bits, int format, const std::vector<int16_t>& data) {
  std::vector<uint8_t> b;
  b.reserve(kWavHeaderBytes + data.size() * 2);
  // Lowest byte first, as WAV requires: 44100 (0xAC44) becomes 44 AC 00 00.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  // Byte by byte: a ranged insert of a four-letter literal trips GCC 12's -Wstringop-overflow.
  auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the samples.
  u32(uint32_t(36 + data.size() * 2));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(uint16_t(format));
  u16(uint16_t(channels));
  u32(44100);
  // Bytes per second, then bytes per sample frame: 176400 and 4 for 16-bit stereo.
  u32(44100 * channels * bits / 8);
  u16(uint16_t(channels * bits / 8));
  u16(uint16_t(bits));
  tag("data");
  u32(uint32_t(data.size() * 2));
  for (int16_t s : data) u16(uint16_t(s));
  return b;
}

std::string temp_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (fs::temp_directory_path() / ("mc_assets_test_" + name)).string();
  // The unnamed stream closes at the end of this statement, so the file is complete before a test
  // reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

TEST(WavIo, WritesAndReadsBackTheSameSamples) {
  // Includes both ends of the 16-bit range, where a sign or clipping error would show.
  const std::vector<int16_t> samples{0, 1, -1, 32767, -32768, 1234};
  const std::string path = (fs::temp_directory_path() / "mc_assets_test_roundtrip.wav").string();
  ASSERT_TRUE(mc::write_wav(path, samples, 22050));
  std::vector<int16_t> back;
  int rate = 0;
  ASSERT_TRUE(mc::read_wav(path, back, rate));
  EXPECT_EQ(back, samples);
  EXPECT_EQ(rate, 22050);
}

TEST(WavIo, StereoIsMixedToMono) {
  // Samples alternate between the two channels and each pair is averaged: 100 and 300 give 200,
  // -200 and -400 give -300.
  const std::string path = temp_file("stereo.wav", wav_bytes(2, 16, 1, {100, 300, -200, -400}));
  std::vector<int16_t> s;
  int rate = 0;
  ASSERT_TRUE(mc::read_wav(path, s, rate));
  EXPECT_EQ(s, (std::vector<int16_t>{200, -300}));
}

TEST(WavIo, DamagedOrForeignFilesAreRefused) {
  std::vector<uint8_t> good = wav_bytes(1, 16, 1, {1, 2, 3, 4});
  // 30 bytes end inside the fmt chunk, which runs from byte 12 to byte 35.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
  std::vector<uint8_t> long_chunk = good;
  // Bytes 40 to 43 hold the data size, lowest first, so setting the first two to 0xff turns 8 into
  // 65535.
  long_chunk[40] = 0xff;  // data chunk claims far more bytes than the file holds
  long_chunk[41] = 0xff;
  std::vector<uint8_t> not_riff = good;
  not_riff[0] = 'X';
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated", truncated},
      {"chunk past the end", long_chunk},
      {"not riff", not_riff},
      {"8 bit", wav_bytes(1, 8, 1, {1, 2})},
      {"float format", wav_bytes(1, 16, 3, {1, 2})},
      {"six channels", wav_bytes(6, 16, 1, {1, 2, 3, 4, 5, 6})},
  };
  for (const auto& c : cases) {
    // Starts with a sample in it, so it can be empty afterwards only if the reader clears it when
    // refusing a file.
    std::vector<int16_t> s{7};
    int rate = 0;
    EXPECT_FALSE(mc::read_wav(temp_file("bad.wav", c.bytes), s, rate)) << c.name;
    EXPECT_TRUE(s.empty()) << c.name;
  }
  std::vector<int16_t> s;
  int rate = 0;
  EXPECT_FALSE(mc::read_wav("/nonexistent/dir/none.wav", s, rate));
}

}  // namespace
