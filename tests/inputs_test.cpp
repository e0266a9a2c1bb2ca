// Inputs from outside the game that once crashed it or misled whoever ran it: script files
// that are not scripts, malformed --clock texts, corrupt PNG files, an unusable save folder,
// a screenshot that cannot be written, a save path that cannot be looked up, and map keys
// that are not UTF-8 in the dumps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "course_fixture.h"
#include "platform/datetime.h"
#include "platform/devlog.h"
#include "platform/json.h"
#include "platform/mapfile.h"
#include "platform/png_io.h"
#include "platform/scenario.h"
#include "test_support.h"

namespace mc {
namespace {

using testing::CourseFixture;
using testing::TempDir;

bool has_game() { return !std::string(MC_GAME_BINARY).empty(); }

testing::CommandRun run_game(const std::string& args) {
  return testing::run_command(std::string(MC_GAME_BINARY) + " --headless " + args);
}

std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool any_line_has(const std::vector<std::string>& lines, std::string_view part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// /dev/zero once read without end until the allocation failed; a folder ran as an empty
// script with exit 0.
TEST(ScriptFile, OnlySmallRegularFilesAreRead) {
  TempDir d;
  const std::filesystem::path huge = d.path() / "huge.txt";
  {
    std::ofstream(huge) << "1 online 1\n";
  }
  std::filesystem::resize_file(huge, kMaxScriptBytes + 1);  // sparse: costs no disk
  const std::filesystem::path fifo = d.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {"/dev/zero", "is not a regular file"},
      {fifo.string(), "is not a regular file"},
      {d.path().string(), "is a folder, not a script file"},
      {huge.string(), "more than a script may be"},
      {(d.path() / "missing.txt").string(), "cannot read"},
  };
  for (const Case& c : cases) {
    std::string text = "left over";
    const std::string error = read_script_file(c.path, text);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_TRUE(text.empty()) << c.path;
  }
  std::string text;
  std::ofstream(d.path() / "good.txt") << "1 online 0\n";
  EXPECT_EQ(read_script_file((d.path() / "good.txt").string(), text), "");
  EXPECT_EQ(text, "1 online 0\n");

  if (!has_game()) GTEST_SKIP() << "built without the game binary";
  for (const std::string& path : {std::string("/dev/zero"), d.path().string()}) {
    const testing::CommandRun r = run_game("--frames 3 --script " + path);
    EXPECT_EQ(r.code, 2) << path << ": " << r.output;
    EXPECT_NE(r.output.find("script: " + path), std::string::npos) << r.output;
  }
}

// ' 026-...' and '+026-...' were read as the year 26 by a scanf that skips blanks and takes
// signs.
TEST(ClockText, OnlyExactDateTimesParse) {
  struct Case {
    const char* text;
    bool good;
  };
  const Case cases[] = {
      {"2026-01-01T12:00:00", true},  {"2024-02-29T23:59:59", true},
      {"0000-01-01T00:00:00", true},  {"9999-12-31T23:59:59", true},
      {" 026-01-01T12:00:00", false}, {"+026-01-01T12:00:00", false},
      {"-026-01-01T12:00:00", false}, {"2026-+1-01T12:00:00", false},
      {"2026- 1-01T12:00:00", false}, {"2026-01-01T12:00: 0", false},
      {"2026-01-01 12:00:00", false}, {"2026-01-01t12:00:00", false},
      {"2026-1-01T12:00:00Z", false}, {"2026-01-01T12:00:00 ", false},
      {"2026-01-01T12:00", false},    {"", false},
      {"2023-02-29T12:00:00", false}, {"2026-04-31T12:00:00", false},
      {"2026-13-01T12:00:00", false}, {"2026-00-10T12:00:00", false},
      {"2026-01-00T12:00:00", false}, {"2026-01-01T24:00:00", false},
      {"2026-01-01T12:60:00", false}, {"2026-01-01T12:00:60", false},
      {"2026/01/01T12:00:00", false}, {"2026-01-01T12:00:0\xd9", false},
  };
  for (const Case& c : cases) {
    DateTime t = -1;
    EXPECT_EQ(parse_datetime(c.text, t), c.good) << "'" << c.text << "'";
    if (c.good) EXPECT_EQ(format_datetime(t), c.text);
    else EXPECT_EQ(t, -1) << c.text;
  }
  if (!has_game()) GTEST_SKIP() << "built without the game binary";
  const testing::CommandRun r = run_game("--frames 3 --clock '+026-01-01T12:00:00'");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("--clock wants YYYY-MM-DDTHH:MM:SS"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("'+026-01-01T12:00:00'"), std::string::npos) << r.output;
}

// A corrupt PNG made libpng jump out past the row table (a leak the sanitizer build reports)
// and libpng printed its complaint on stderr itself.
TEST(PngInput, CorruptFilesAreRefusedIntoTheLog) {
  const std::string good = read_bytes(std::string(MC_SOURCE_DIR) + "/tests/fuzz_corpus/png/spr_banner_red.png");
  ASSERT_GT(good.size(), 100u);
  constexpr size_t kFirstChunkData = 8 + 8 + 13 + 4 + 8;  // signature, IHDR, next chunk's head
  std::string flipped = good;
  flipped[kFirstChunkData + 2] ^= 0x5a;  // damages the first chunk after IHDR (a CRC error)
  std::string short_rows = good.substr(0, good.size() - 20);  // the pixel data ends early
  std::string bad_header = good;
  bad_header[16] = '\x7f';  // a width of over 2 billion
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a damaged chunk", flipped}, {"cut short", short_rows}, {"an absurd header", bad_header},
      {"only the signature", good.substr(0, 8)}, {"not a PNG", "GIF89a..."},
  };
  for (const Case& c : cases) {
    TempDir d;
    const std::string path = (d.path() / "bad.png").string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    DevLog log;
    RgbaImage img;
    ::testing::internal::CaptureStderr();
    const bool loaded = load_png(path, img, &log);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded) << c.what;
    EXPECT_EQ(img.w, 0) << c.what;
    EXPECT_TRUE(img.px.empty()) << c.what;
    EXPECT_EQ(err, "") << c.what;
    const std::vector<std::string> lines = log.take();
    EXPECT_TRUE(any_line_has(lines, "png: " + path + ": ")) << c.what;
  }
  RgbaImage img;
  DevLog log;
  EXPECT_TRUE(decode_png(good, img, &log));
  EXPECT_GT(img.w, 0);
}

// An unusable --save-dir in a headless run once gave exit 0 and not a word.
TEST(SaveFolderFlag, AnUnusableFolderIsSaidOnStderrAndTheRunGoesOn) {
  if (!has_game()) GTEST_SKIP() << "built without the game binary";
  TempDir d;
  std::ofstream(d.path() / "a_file") << "x";
  const std::string under_file = (d.path() / "a_file" / "saves").string();
  testing::CommandRun r = run_game("--frames 3 --save-dir " + under_file);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("the save folder " + under_file + " cannot be used"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("without saving"), std::string::npos) << r.output;

  r = run_game("--frames 3 --save-dir " + (d.path() / "fresh" / "saves").string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("cannot be used"), std::string::npos) << r.output;
}

// The screenshot's fclose (where a full disk shows once the buffer is written) went unchecked.
TEST(ScreenshotFile, AFailedWriteIsLogged) {
  RgbaImage img;
  img.w = img.h = 4;
  img.px.assign(4 * 4 * 4, 200);
  EXPECT_FALSE(save_png("/dev/full", img));

  CourseFixture f;
  const std::filesystem::path shot = f.s.game().save.folder() / "screenshot.png";
  std::filesystem::remove(shot);
  std::filesystem::create_symlink("/dev/full", shot);
  player* cat = f.world().create<player>(270, 500);
  wall* ledge = f.world().create<wall>(270, 0);
  ledge->y = cat->y + cat->mask.t - 10 - ledge->mask.b;
  cat->vsp = -13;
  f.step(40);  // struck at once; the screenshot comes 20 frames later
  EXPECT_TRUE(any_line_has(f.world().log.take(), "player: could not write screenshot.png"));
}

// A save path that cannot be looked up (here: too long) counted as a file present, and its
// moving aside then tried every .damaged name before giving up with "too many damaged
// copies".
TEST(SavePathLookup, ALookupErrorIsReportedAsSuch) {
  TempDir d;
  const std::filesystem::path too_long = d.path() / std::string(300, 'a');
  DevLog log;
  ValueMap m;
  load_map_file(too_long, "data_save.json", m, &log);
  const std::vector<std::string> lines = log.take();
  ASSERT_FALSE(lines.empty());
  // Said as what it is, and the file (if any) is left where it is: not taken for damage.
  EXPECT_TRUE(any_line_has(lines, "could not be read: File name too long")) << lines[0];
  EXPECT_TRUE(any_line_has(lines, "left in place")) << lines[0];
  EXPECT_FALSE(any_line_has(lines, "too many damaged copies")) << lines[0];
  EXPECT_EQ(m.size(), 0u);
}

// The save format allows any bytes in keys and texts; the dumps were not valid JSON then.
TEST(JsonText, BytesThatAreNotUtf8AreEscaped) {
  struct Case {
    std::string text, quoted;
  };
  const Case cases[] = {
      {"cat_coins", "\"cat_coins\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb1", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb1\""},
      {"a\xff", "\"a\\\\xFF\""},
      {"\xc3", "\"\\\\xC3\""},                      // cut-off sequence
      {"\xc0\xaf", "\"\\\\xC0\\\\xAF\""},           // overlong '/'
      {"\xed\xa0\x80", "\"\\\\xED\\\\xA0\\\\x80\""},  // a surrogate
      {"\xf4\x90\x80\x80", "\"\\\\xF4\\\\x90\\\\x80\\\\x80\""},  // past U+10FFFF
      {"\x80x", "\"\\\\x80x\""},                    // stray continuation byte
      {std::string("q\"\\\n\x01", 5), "\"q\\\"\\\\\\n\\u0001\""},
  };
  for (const Case& c : cases) EXPECT_EQ(json_quote(c.text), c.quoted);

  testing::Session t;
  t.s.run_until(2);
  t.s.game().save.dataMap.set("bad\xff key", std::string("text \xfe"));
  const std::string dump = t.s.state_json();
  EXPECT_NE(dump.find("\"bad\\\\xFF key\":\"text \\\\xFE\""), std::string::npos);
  EXPECT_EQ(dump.find('\xff'), std::string::npos);
}

}  // namespace
}  // namespace mc
