// The mixer: sounds by name, played once or looping, each playing copy behind a handle.
// The game loop drives it: every frame advance() moves every voice on by that frame's
// time and, on the desktop, mixes the samples the audio device is then given. A headless
// run advances it without mixing, so lengths and "is playing" behave exactly the same.
//
// Long sounds (the music: files above kStreamAboveBytes) are not kept in memory: each
// playing copy reads its file a little ahead of the mix, a bounded piece per frame, and a
// run that never mixes never reads their samples at all.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_map.h"

namespace mc {

class DevLog;

using SoundHandle = int64_t;  // 0 is "no sound"

class Audio {
 public:
  static constexpr int kRate = 44100;
  // Sound files with more sample bytes than this are streamed (about 12 s of mono).
  static constexpr size_t kStreamAboveBytes = size_t(1) << 20;

  // Makes every NAME.wav of the folder the sound NAME; returns how many. A file is read the
  // first time its sound is played or measured (a streamed one's header only), so start-up
  // reads no sound data.
  int load_folder(const std::string& dir, DevLog* log);
  void add_sound(const std::string& name, std::vector<int16_t> samples, int rate);
  // The sound NAME from a WAV file (read or streamed as load_folder's are); false, logged,
  // and the sound silent when the file is bad.
  bool add_sound_file(const std::string& name, const std::string& path);
  // Makes a name known before its data arrives (by add_sound or add_sound_file). A name
  // already known is left be.
  // - Of unknown length (0): a looping play waits silently and starts from the beginning
  //   once the data is there; a one-shot play plays nothing; its length is 0.
  // - Of known length (samples at kRate): it behaves as that sound, only silent, until the
  //   data comes: plays run on and end on time, and the data is heard from where they
  //   stand (from the start if it comes at another length).
  void expect_sound(const std::string& name, size_t length = 0);
  bool has_sound(std::string_view name) const;

  // Starts a copy of the sound; an unknown name is logged once and plays nothing.
  SoundHandle play(std::string_view name, bool loop = false);
  void stop(SoundHandle h);
  void stop_sound(std::string_view name);  // every copy of it
  void stop_all();

  // Volume of a sound, shared by all its playing copies (0..1).
  void set_sound_volume(std::string_view name, double v);
  void set_master(double v);
  double master() const { return master_; }

  double length_seconds(std::string_view name);
  bool is_playing(std::string_view name) const;
  bool is_playing(SoundHandle h) const;
  // Names of the playing sounds, in the order they were started.
  std::vector<std::string> playing_names() const;
  std::string name_of(SoundHandle h) const;

  // Moves every voice on by `frames` output samples; mixes them into `out` (mono, added,
  // -1..1) when it is not null. Voices that end are dropped.
  void advance(int frames, float* out);

  void set_log(DevLog* log) { log_ = log; }

 private:
  struct Stream;  // a streamed voice's file and the samples read ahead
  struct StreamDeleter {
    void operator()(Stream* s) const;  // where Stream is complete
  };
  struct Sound {
    std::vector<int16_t> samples;  // at kRate, when read in full; kept as loaded
    std::string stream_path;       // when streamed: its file ...
    size_t data_offset = 0;        // ... where its samples start
    int channels = 1;
    size_t length = 0;  // in samples at kRate
    bool pending = false;  // expected, its data not here yet
    double volume = 1.0;
    bool streamed() const { return !stream_path.empty(); }
  };
  struct Voice {
    SoundHandle handle;
    const Sound* sound = nullptr;
    std::string name;
    size_t pos = 0;
    bool loop = false;
    std::unique_ptr<Stream, StreamDeleter> stream;  // opened on the first mix of a streamed sound
  };
  // The sound of that name, read from its file first if need be; null when there is none.
  Sound* find_sound(std::string_view name);
  // Reads or opens the file as the sound `name`; a bad file leaves it silent (logged).
  bool load_file(const std::string& name, const std::string& path);
  // Puts the new sound in place: a pending sound's waiting voices start on it, a replaced
  // one's voices stop.
  void install(const std::string& name, Sound s);
  void mix_voice(Voice& v, int frames, float scale, float* out);

  NameMap<Sound> sounds_;
  NameMap<std::string> unread_;  // name -> file not read yet
  std::vector<Voice> voices_;
  SoundHandle next_handle_ = 1;
  double master_ = 1.0;
  DevLog* log_ = nullptr;
  NameMap<bool> reported_missing_;
};

}  // namespace mc
