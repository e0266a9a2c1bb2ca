// The mixer: lengths, handles, shared volumes, loops, and sounds read from their files on
// first use.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio.h"
#include "platform/devlog.h"
#include "platform/wav_io.h"
#include "test_support.h"

namespace mc {
namespace {

constexpr int kSecond = Audio::kRate;

TEST(Audio, PlayingCopiesEndAfterTheirLengthUnlessLooping) {
  Audio a;
  a.add_sound("beep", std::vector<int16_t>(kSecond / 2, 1000), Audio::kRate);  // 0.5 s
  EXPECT_DOUBLE_EQ(a.length_seconds("beep"), 0.5);
  SoundHandle once = a.play("beep");
  SoundHandle loop = a.play("beep", true);
  EXPECT_NE(once, loop);
  EXPECT_EQ(a.playing_names(), (std::vector<std::string>{"beep", "beep"}));
  a.advance(kSecond / 2 - 1, nullptr);
  EXPECT_TRUE(a.is_playing(once));
  a.advance(1, nullptr);
  EXPECT_FALSE(a.is_playing(once));
  EXPECT_TRUE(a.is_playing(loop));
  a.advance(3 * kSecond, nullptr);
  EXPECT_TRUE(a.is_playing("beep"));
  a.stop(loop);
  EXPECT_FALSE(a.is_playing("beep"));
  EXPECT_EQ(a.play("nothing"), 0);
}

TEST(Audio, VolumePerSoundIsSharedAndMasterScalesAll) {
  Audio a;
  a.add_sound("tone", std::vector<int16_t>(100, 16384), Audio::kRate);  // 0.5 full scale
  a.play("tone");
  a.play("tone");
  a.set_sound_volume("tone", 0.5);
  a.set_master(0.5);
  std::vector<float> mix(10, 0.0f);
  a.advance(10, mix.data());
  EXPECT_NEAR(mix[0], 2 * 0.5 * 0.5 * 0.5, 1e-6);  // two copies, each 0.5 x 0.5 x 0.5
  a.set_master(7);  // kept within 0..1
  EXPECT_EQ(a.master(), 1);
  a.stop_all();
  EXPECT_TRUE(a.playing_names().empty());
}

TEST(Audio, FolderSoundsAreReadOnFirstUseAndBadFilesStaySilent) {
  testing::TempDir dir;
  ASSERT_TRUE(write_wav((dir.path() / "good.wav").string(), std::vector<int16_t>(kSecond, 5), Audio::kRate));
  std::ofstream(dir.path() / "bad.wav") << "RIFF nonsense";
  DevLog log;
  Audio a;
  EXPECT_EQ(a.load_folder(dir.path().string(), &log), 2);
  EXPECT_TRUE(a.has_sound("good"));
  EXPECT_TRUE(log.take().empty());  // nothing read yet
  EXPECT_DOUBLE_EQ(a.length_seconds("good"), 1.0);
  EXPECT_EQ(a.play("bad"), 0);
  EXPECT_EQ(a.length_seconds("bad"), 0);
  const auto lines = log.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("bad.wav"), std::string::npos);
}

}  // namespace
}  // namespace mc
