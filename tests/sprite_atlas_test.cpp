// The sprite atlas: the generator's atlas gives the very sheets the PNG strips give, and an
// atlas that is damaged, stale or missing falls back to the strips with one log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/devlog.h"
#include "platform/png_io.h"
#include "platform/sprite.h"
#include "platform/sprite_atlas.h"
#include "test_support.h"

namespace mc {
namespace {

namespace fs = std::filesystem;

// Both banks must list the same names before anything is fetched: get() answers an unknown name
// with a placeholder, so differing lists would end in comparing placeholders. Fetching a sprite is
// also what makes its sheet be read, so a caller who expects damaged pixels to be logged must take
// the log after this call.
void expect_same_sprites(const SpriteBank& a, const SpriteBank& b) {
  ASSERT_EQ(a.names(), b.names());
  // get() may read a sheet or add a placeholder, so it needs a non-const bank. The cast is well
  // defined because the banks passed in are declared non-const.
  SpriteBank& ma = const_cast<SpriteBank&>(a);
  SpriteBank& mb = const_cast<SpriteBank&>(b);
  for (const std::string& name : a.names()) {
    const Sprite& x = ma.get(name);
    const Sprite& y = mb.get(name);
    EXPECT_EQ(std::tie(x.w, x.h, x.frames, x.origin_x, x.origin_y, x.has_box, x.box_l, x.box_t, x.box_r, x.box_b),
              std::tie(y.w, y.h, y.frames, y.origin_x, y.origin_y, y.has_box, y.box_l, y.box_t, y.box_r, y.box_b))
        << name;
    EXPECT_EQ(x.frame_opaque, y.frame_opaque) << name;
    EXPECT_EQ(x.sheet.image().px, y.sheet.image().px) << name;
  }
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// The temporary stream truncates the file and closes at the end of the statement, so the new bytes
// are on disk before the next load, with no tail left from a longer version.
void write_bytes(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(SpriteAtlas, TheGeneratorsAtlasGivesTheSheetsOfThePngStrips) {
  const fs::path assets = MC_ASSETS_DIR;
  ASSERT_TRUE(fs::exists(assets / std::string(kAtlasFileName)));
  testing::TempDir pngs_only;
  fs::copy(assets / "sprites.txt", pngs_only.path() / "sprites.txt");
  // With default options the copy takes the files directly in the folder and does not descend into
  // subfolders.
  fs::copy(assets / "sprites", pngs_only.path() / "sprites");
  DevLog from_atlas_log, from_pngs_log;
  SpriteBank from_atlas, from_pngs;
  const int n = from_atlas.load(assets.string(), &from_atlas_log);
  EXPECT_GT(n, 0);
  EXPECT_TRUE(from_atlas_log.take().empty());
  EXPECT_EQ(from_pngs.load(pngs_only.path().string(), &from_pngs_log), n);
  // Strips alone are a normal folder (the web build's): read without a log line.
  EXPECT_TRUE(from_pngs_log.take().empty());
  expect_same_sprites(from_atlas, from_pngs);
}

// A two-sprite folder with its strips and a good atlas, to be spoiled case by case.
class AtlasFolder : public ::testing::Test {
 protected:
  // After the name come the frame count, the origin and then either a box or "none". The atlas is
  // written with this same text, and a folder whose sprites.txt differs from it falls back to the
  // strips.
  static constexpr std::string_view kManifest =
      "# test\n"
      "spr_a 2 1 1 0 0 2 2\n"
      "spr_b 1 0 0 none\n";

  // The order matters: the atlas is built from the stacked pixels, which come from the strips'
  // pixels, and png_bank is loaded last from a copy of the finished strips.
  void SetUp() override {
    fs::create_directories(dir.path() / "sprites");
    write_text("sprites.txt", kManifest);
    // spr_a: two 2 x 2 frames, the first opaque, the second with one clear pixel.
    RgbaImage a{4, 2, {}};
    // Red rises by 30 per pixel, from 0 to 210, so it stays within a byte and no two pixels are
    // alike: a swapped pixel or frame shows up in the comparison.
    for (int i = 0; i < 8; ++i) a.px.insert(a.px.end(), {uint8_t(i * 30), 7, uint8_t(200 - i), 255});
    // Row 1, column 3, alpha: byte 31, the last of the 32. Columns 2 and 3 belong to the second
    // frame, so only that frame stops being opaque.
    a.px[(1 * 4 + 3) * 4 + 3] = 0;
    RgbaImage b{3, 1, {1, 2, 3, 4, 5, 6, 7, 255, 9, 10, 11, 12}};
    ASSERT_TRUE(save_png((dir.path() / "sprites/spr_a.png").string(), a));
    ASSERT_TRUE(save_png((dir.path() / "sprites/spr_b.png").string(), b));
    // The atlas as the generator lays it out: frames stacked top to bottom.
    stacked_a = {};
    // The strip holds its frames side by side, 4 pixels to a row. For f = 1, y = 1, x = 0 the
    // source pixel is 1 * 4 + 2 + 0 = 6, and it lands as the seventh stacked pixel only after both
    // rows of frame 0.
    for (int f = 0; f < 2; ++f)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
          for (int c = 0; c < 4; ++c) stacked_a.push_back(a.px[size_t((y * 4 + f * 2 + x) * 4 + c)]);
    // A single frame is already stacked, so its strip pixels serve as they are.
    stacked_b = b.px;
    write_atlas(kManifest);
    png_bank.load(pngs_only().string(), nullptr);
  }

  void write_text(const std::string& name, std::string_view text) {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }
  // The numbers are frames, width and height, as spr_b's 1, 3, 1 shows. The opacity flags are
  // written by hand and must agree with the alpha values set in SetUp.
  void write_atlas(std::string_view manifest) {
    const std::vector<AtlasSprite> sprites = {
        {"spr_a", 2, 2, 2, {true, false}, stacked_a},
        {"spr_b", 1, 3, 1, {false}, stacked_b},
    };
    ASSERT_TRUE(write_sprite_atlas(atlas_path().string(), manifest, sprites));
  }
  fs::path atlas_path() const { return dir.path() / std::string(kAtlasFileName); }
  // Refreshes a second folder that never receives the atlas, so a bank loaded from it can only use
  // the strips. Overwriting lets a test call this again after changing the manifest.
  fs::path pngs_only() {
    fs::create_directories(png_dir.path() / "sprites");
    fs::copy(dir.path() / "sprites.txt", png_dir.path() / "sprites.txt", fs::copy_options::overwrite_existing);
    // Once any option is given, copying a directory does nothing unless recursive is among them.
    fs::copy(dir.path() / "sprites", png_dir.path() / "sprites",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return png_dir.path();
  }

  testing::TempDir dir, png_dir;
  std::vector<uint8_t> stacked_a, stacked_b;
  SpriteBank png_bank;
};

TEST_F(AtlasFolder, AGoodAtlasIsReadWithoutALogLine) {
  DevLog log;
  SpriteBank bank;
  EXPECT_EQ(bank.load(dir.path().string(), &log), 2);
  EXPECT_TRUE(log.take().empty());
  expect_same_sprites(bank, png_bank);
  EXPECT_EQ(bank.get("spr_a").frame_opaque, (std::vector<bool>{true, false}));
}

TEST_F(AtlasFolder, ADamagedOrStaleAtlasFallsBackToTheStripsWithOneLine) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* why;
  };
  // The pixels end the file, so this is the last alpha byte of spr_b: flipping its low bit turns
  // 12 into 13.
  const size_t last_pixel = fs::file_size(atlas_path()) - 1;
  const std::vector<Case> cases = {
      {"a pixel changed", [&](auto& b) { b[last_pixel] ^= 1; }, "do not match their checksum"},
      {"cut short", [](auto& b) { b.pop_back(); }, "is damaged"},
      {"a byte too many", [](auto& b) { b.push_back(0); }, "is damaged"},
      {"only half a header", [](auto& b) { b.resize(kAtlasHeaderBytes / 2); }, "too short"},
      {"not an atlas", [](auto& b) { b[0] = 'X'; }, "bad magic"},
      {"a later format", [](auto& b) { b[8] = uint8_t(kAtlasVersion + 1); }, "format version"},
      {"a name changed", [](auto& b) { b[kAtlasHeaderBytes + 2] = 'X'; }, "directory checksum"},
      {"a wild sprite count", [](auto& b) { b[15] = 0x7f; }, "does not fit"},
      {"empty", [](auto& b) { b.clear(); }, "too short"},
  };
  // Read once before the loop, because each case overwrites the file and must start from undamaged
  // bytes.
  const std::vector<uint8_t> good = read_bytes(atlas_path());
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    write_bytes(atlas_path(), bytes);
    DevLog log;
    SpriteBank bank;
    EXPECT_EQ(bank.load(dir.path().string(), &log), 2) << c.name;
    // Damaged pixels show when their sheet is first asked for: after every sprite was.
    expect_same_sprites(bank, png_bank);
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << c.name << ": " << lines[0];
    EXPECT_NE(lines[0].find("reading the PNG strip"), std::string::npos) << c.name;
  }
}

TEST_F(AtlasFolder, ASheetIsReadWhenFirstAskedForAndADamagedOneWithoutItsPngIsAPlaceholder) {
  std::vector<uint8_t> bytes = read_bytes(atlas_path());
  // spr_b's 12 bytes close the file, so the 13th byte from the end is spr_a's last alpha, which
  // goes from 0 to 64. spr_b's own pixels stay intact and must still load.
  bytes[bytes.size() - stacked_b.size() - 1] ^= 0x40;  // spr_a's last byte
  write_bytes(atlas_path(), bytes);
  // Without its strip, spr_a has nothing left to fall back to.
  fs::remove(dir.path() / "sprites/spr_a.png");
  DevLog log;
  SpriteBank bank;
  ASSERT_EQ(bank.load(dir.path().string(), &log), 2);
  // Start-up reads no sheet, so spr_a's damage is found only when it is asked for.
  EXPECT_TRUE(log.take().empty());
  EXPECT_EQ(bank.get("spr_b").sheet.image().px, png_bank.get("spr_b").sheet.image().px);
  const Sprite& a = bank.get("spr_a");
  EXPECT_TRUE(a.placeholder);
  // The placeholder keeps the manifest's frame count, so code that steps through frames stays
  // inside the sheet. Comparing areas leaves the arrangement of the frames open.
  EXPECT_EQ(size_t(a.sheet.w()) * a.sheet.h(), size_t(a.w) * a.h * a.frames);
  const auto lines = log.take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("spr_a's pixels do not match"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("cannot load spr_a.png"), std::string::npos) << lines[1];
  EXPECT_EQ(&bank.get("spr_a"), &a);
  EXPECT_TRUE(log.take().empty());  // logged once
}

// Without an atlas (the web build's folder) start-up reads only the strips' headers: each
// sprite has its size at once and its pixels when first asked for. A strip whose pixels are
// damaged behind a good header is a placeholder from then on, logged once; one whose header
// is damaged is found at start-up and skipped, as before.
TEST_F(AtlasFolder, WithoutAnAtlasAStripIsDecodedWhenFirstAskedFor) {
  const fs::path folder = pngs_only();
  std::vector<uint8_t> a = read_bytes(folder / "sprites/spr_a.png");
  a.resize(a.size() - 20);  // the pixel data cut short; the header intact
  write_bytes(folder / "sprites/spr_a.png", a);
  DevLog log;
  SpriteBank bank;
  ASSERT_EQ(bank.load(folder.string(), &log), 2);
  EXPECT_TRUE(log.take().empty()) << "no strip is decoded at start-up";
  EXPECT_EQ(bank.get("spr_b").sheet.image().px, stacked_b);
  EXPECT_EQ(bank.get("spr_b").frame_opaque, (std::vector<bool>{false}));
  EXPECT_TRUE(log.take().empty());
  const Sprite& broken = bank.get("spr_a");
  EXPECT_TRUE(broken.placeholder);
  const auto lines = log.take();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("cannot load spr_a.png"), std::string::npos) << lines.back();
  EXPECT_EQ(&bank.get("spr_a"), &broken);
  EXPECT_TRUE(log.take().empty()) << "logged once";

  write_bytes(folder / "sprites/spr_a.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  SpriteBank again;
  EXPECT_EQ(again.load(folder.string(), &log), 1) << "a strip without a header is skipped at start-up";
  EXPECT_FALSE(again.has("spr_a"));
}

TEST_F(AtlasFolder, ADirectoryBeyondTheFirstReadAsksForMore) {
  const std::vector<uint8_t> bytes = read_bytes(atlas_path());
  AtlasDirectory dir;
  size_t need = 0;
  // Each prefix ends before the directory does. need must exceed what was given, so a caller that
  // reads more and retries makes progress, and must not exceed the file's size.
  for (size_t head = 0; head < kAtlasHeaderBytes + 20; head += 7) {
    EXPECT_EQ(parse_atlas_directory(std::span(bytes).first(head), bytes.size(), dir, need), "short") << head;
    EXPECT_GT(need, head);
    EXPECT_LE(need, bytes.size());
  }
  ASSERT_EQ(parse_atlas_directory(bytes, bytes.size(), dir, need), "");
  ASSERT_EQ(dir.entries.size(), 2u);
  EXPECT_EQ(dir.entries[0].name, "spr_a");
  // The pixel data, 32 + 12 bytes here, runs exactly to the end of the file.
  EXPECT_EQ(dir.pixels_offset + stacked_a.size() + stacked_b.size(), bytes.size());
}

TEST_F(AtlasFolder, AnAtlasOfAnotherManifestIsNotUsed) {
  // The same sprites with another origin: the pixels would fit, the manifest does not.
  write_text("sprites.txt", "spr_a 2 0 0 0 0 2 2\nspr_b 1 0 0 none\n");
  // SetUp loaded this bank with the old origin, so it is reloaded from the rewritten manifest
  // before serving as the reference.
  png_bank.load(pngs_only().string(), nullptr);
  DevLog log;
  SpriteBank bank;
  EXPECT_EQ(bank.load(dir.path().string(), &log), 2);
  const auto lines = log.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("another sprites.txt"), std::string::npos) << lines[0];
  expect_same_sprites(bank, png_bank);
  EXPECT_EQ(bank.get("spr_a").origin_x, 0);
}

TEST_F(AtlasFolder, APngReplacedAfterTheAtlasIsReadFromThePng) {
  RgbaImage red{3, 1, {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}};
  const fs::path png = dir.path() / "sprites/spr_b.png";
  ASSERT_TRUE(save_png(png.string(), red));
  // The time is set explicitly because files written in quick succession may carry equal times.
  fs::last_write_time(png, fs::last_write_time(atlas_path()) + std::chrono::hours(1));
  DevLog log;
  SpriteBank bank;
  EXPECT_EQ(bank.load(dir.path().string(), &log), 2);
  const auto lines = log.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("spr_b.png is newer than the atlas"), std::string::npos) << lines[0];
  EXPECT_EQ(bank.get("spr_b").sheet.image().px, red.px);
  // Only the replaced sprite changes; its neighbour keeps its pixels.
  EXPECT_EQ(bank.get("spr_a").sheet.image().px, png_bank.get("spr_a").sheet.image().px);
  EXPECT_EQ(bank.names(), png_bank.names());
}

TEST(SpriteBankLookup, AMissingNameBecomesOnePlaceholderLoggedOnce) {
  DevLog log;
  SpriteBank bank;
  bank.load("/nonexistent", &log);
  // Drops whatever loading the absent folder logged, so the final count covers the lookups alone.
  log.take();
  // Asked for by a piece of a longer text (no terminating zero) and then by itself.
  const std::string text = "spr_nowhere_at_all";
  const std::string name = "spr_nowhere";
  // Treating this view as a zero-terminated string would read on to "spr_nowhere_at_all" and
  // create a placeholder under the wrong name.
  const Sprite& first = bank.get(std::string_view(text).substr(0, name.size()));
  const Sprite& again = bank.get(name);
  EXPECT_EQ(&first, &again);
  EXPECT_TRUE(first.placeholder);
  // The stored placeholder does not count as having the sprite.
  EXPECT_FALSE(bank.has(name));
  EXPECT_EQ(log.take().size(), 1u);
}

}  // namespace
}  // namespace mc
