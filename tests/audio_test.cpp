// The mixer: lengths, handles, shared volumes, loops, sounds read from their files on first
// use, long sounds streamed from their files, and sounds whose data comes later.
#include <gtest/gtest.h>

#include <filesystem>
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

// A sound long enough to be streamed, in a file, and the same samples held in memory.
class StreamedTrack : public ::testing::Test {
 protected:
  // Just past the streaming size, and not a whole number of frames or ring buffers.
  static constexpr size_t kLength = Audio::kStreamAboveBytes / 2 + 12345;
  static constexpr int kFrame = Audio::kRate / 60;

  void SetUp() override {
    samples.resize(kLength);
    // A pattern that never repeats within the track, so a sample from a wrong place shows.
    for (size_t i = 0; i < kLength; ++i) samples[i] = int16_t((i * 7919) % 65521 - 32760);
    path = (dir.path() / "track.wav").string();
    ASSERT_TRUE(write_wav(path, samples, Audio::kRate));
    whole.add_sound("track", samples, Audio::kRate);
    streamed.set_log(&log);
    ASSERT_TRUE(streamed.add_sound_file("track", path));
  }

  // Advances both mixers alike and expects the very same output.
  void expect_same_mix(int frames, int times) {
    for (int t = 0; t < times; ++t) {
      std::vector<float> a(size_t(frames), 0.0f), b(size_t(frames), 0.0f);
      whole.advance(frames, a.data());
      streamed.advance(frames, b.data());
      ASSERT_EQ(a, b) << "call " << t << " of " << frames << " frames";
    }
  }

  testing::TempDir dir;
  std::string path;
  std::vector<int16_t> samples;
  DevLog log;
  Audio whole, streamed;
};

TEST_F(StreamedTrack, LoopMixesSampleForSampleLikeTheWholeReadAcrossTheLoop) {
  EXPECT_EQ(streamed.length_seconds("track"), whole.length_seconds("track"));
  whole.play("track", true);
  streamed.play("track", true);
  expect_same_mix(kFrame, 10);
  // Unmixed frames (a headless run) move it on without reading; mixing resumes in place.
  whole.advance(int(kLength) - 30 * kFrame, nullptr);
  streamed.advance(int(kLength) - 30 * kFrame, nullptr);
  expect_same_mix(kFrame, 60);  // over the loop's seam
  expect_same_mix(50000, 2);    // a call longer than what is read ahead
  whole.set_sound_volume("track", 0.25);
  streamed.set_sound_volume("track", 0.25);
  expect_same_mix(kFrame, 5);
  EXPECT_TRUE(streamed.is_playing("track"));
  EXPECT_TRUE(log.take().empty());
}

TEST_F(StreamedTrack, OneShotEndsWithTheTrackAndStopsLikeAnyVoice) {
  whole.play("track");
  const SoundHandle h = streamed.play("track");
  whole.advance(int(kLength) - 100, nullptr);
  streamed.advance(int(kLength) - 100, nullptr);
  expect_same_mix(99, 1);
  EXPECT_TRUE(streamed.is_playing(h));
  expect_same_mix(kFrame, 1);  // the last sample, then silence
  EXPECT_FALSE(streamed.is_playing(h));
  const SoundHandle again = streamed.play("track", true);
  streamed.stop(again);
  EXPECT_FALSE(streamed.is_playing("track"));
}

TEST_F(StreamedTrack, UnmixedFramesReadNothingAndAFileGoneIsSilentAndLogged) {
  streamed.play("track", true);
  std::filesystem::remove(path);
  streamed.advance(3 * kFrame, nullptr);
  EXPECT_TRUE(streamed.is_playing("track"));
  EXPECT_TRUE(log.take().empty());
  std::vector<float> out(kFrame, 0.0f);
  streamed.advance(kFrame, out.data());
  EXPECT_EQ(out, std::vector<float>(kFrame, 0.0f));
  EXPECT_TRUE(streamed.is_playing("track"));
  const auto lines = log.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("track.wav"), std::string::npos);
}

TEST(AudioPending, LoopsWaitForTheDataOneShotsPlayNothing) {
  DevLog log;
  Audio a;
  a.set_log(&log);
  a.expect_sound("music");
  EXPECT_TRUE(a.has_sound("music"));
  EXPECT_EQ(a.length_seconds("music"), 0);
  EXPECT_EQ(a.play("music"), 0);
  const SoundHandle h = a.play("music", true);
  ASSERT_NE(h, 0);
  a.set_sound_volume("music", 0.5);
  std::vector<float> out(100, 0.0f);
  a.advance(100, out.data());
  EXPECT_TRUE(a.is_playing(h));
  EXPECT_EQ(out, std::vector<float>(100, 0.0f));
  EXPECT_TRUE(log.take().empty());

  a.add_sound("music", {16384, 8192, -16384}, Audio::kRate);
  EXPECT_TRUE(a.is_playing(h));  // the same voice, now from the start
  a.advance(4, out.data());
  EXPECT_EQ(out[0], 0.25f);  // half scale at half volume
  EXPECT_EQ(out[1], 0.125f);
  EXPECT_EQ(out[2], -0.25f);
  EXPECT_EQ(out[3], 0.25f);  // round again
  EXPECT_EQ(a.length_seconds("music"), 3.0 / Audio::kRate);
}

TEST(AudioPending, AFileArrivingStartsTheWaitingLoopAndAKnownNameStaysAsItIs) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "late.wav").string();
  ASSERT_TRUE(write_wav(path, {1000, 2000}, Audio::kRate));
  Audio a;
  a.add_sound("beep", {5}, Audio::kRate);
  a.expect_sound("beep");  // already here: nothing changes
  EXPECT_EQ(a.length_seconds("beep"), 1.0 / Audio::kRate);
  a.expect_sound("late");
  const SoundHandle h = a.play("late", true);
  a.advance(500, nullptr);
  ASSERT_TRUE(a.add_sound_file("late", path));
  std::vector<float> out(3, 0.0f);
  a.advance(3, out.data());
  EXPECT_TRUE(a.is_playing(h));
  EXPECT_EQ(out, (std::vector<float>{1000 / 32768.0f, 2000 / 32768.0f, 1000 / 32768.0f}));
  // Data that comes empty leaves nothing to wait for.
  a.expect_sound("empty");
  a.play("empty", true);
  a.add_sound("empty", {}, Audio::kRate);
  EXPECT_FALSE(a.is_playing("empty"));
}

// The web page announces each sound with its length before its data: the game must see
// exactly what it would with the data there (timers, is_playing), only hear nothing.
TEST(AudioPending, ASoundOfKnownLengthRunsSilentAndIsHeardFromWhereItStands) {
  Audio a;
  a.expect_sound("track", 4);
  EXPECT_EQ(a.length_seconds("track"), 4.0 / Audio::kRate);
  const SoundHandle once = a.play("track");
  const SoundHandle loop = a.play("track", true);
  ASSERT_NE(once, 0);
  std::vector<float> out(3, 0.0f);
  a.advance(3, out.data());
  EXPECT_EQ(out, std::vector<float>(3, 0.0f));
  a.add_sound("track", {100, 200, 300, 400}, Audio::kRate);
  out.assign(2, 0.0f);
  a.advance(2, out.data());  // both voices at sample 3: 400 each, then the loop's 100
  EXPECT_EQ(out, (std::vector<float>{800 / 32768.0f, 100 / 32768.0f}));
  EXPECT_FALSE(a.is_playing(once));  // ended on time
  EXPECT_TRUE(a.is_playing(loop));
  a.stop_all();

  // A one-shot still silent at its end ends as the real sound would.
  a.expect_sound("late", 5);
  const SoundHandle h = a.play("late");
  a.advance(4, nullptr);
  EXPECT_TRUE(a.is_playing(h));
  a.advance(1, nullptr);
  EXPECT_FALSE(a.is_playing(h));

  // Data of another length than announced: the plays start it from the beginning.
  a.expect_sound("odd", 10);
  const SoundHandle o = a.play("odd", true);
  a.advance(7, nullptr);
  a.add_sound("odd", {50, 60}, Audio::kRate);
  out.assign(1, 0.0f);
  a.advance(1, out.data());
  EXPECT_TRUE(a.is_playing(o));
  EXPECT_EQ(out[0], 50 / 32768.0f);
}

}  // namespace
}  // namespace mc
