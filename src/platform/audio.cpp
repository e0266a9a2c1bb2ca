#include "platform/audio.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/devlog.h"
#include "platform/file_handle.h"
#include "platform/wav_io.h"

namespace mc {

namespace {

// A streamed voice keeps this many samples read ahead of the mix (about 370 ms) ...
constexpr size_t kStreamAheadSamples = 16384;
// ... and tops them up by at most this many a frame (8 KB read; a frame mixes 735).
constexpr size_t kStreamChunkSamples = 4096;

}  // namespace

// The ring holds `count` samples from ring[head] on (wrapping), which are the track's
// samples from position `start` on (wrapping at the track's end when looping); the file
// stands at position `next`, the first sample not read yet.
struct Audio::Stream {
  File file;
  WavLayout layout;
  std::string name;
  std::vector<int16_t> ring = std::vector<int16_t>(kStreamAheadSamples);
  size_t head = 0, count = 0;
  size_t start = 0, next = 0;
  bool failed = false;

  size_t length() const { return layout.frames; }

  bool restart_at(size_t pos) {
    head = count = 0;
    start = next = pos;
    return file && seek_to(file.get(), layout.data_offset + pos * layout.frame_bytes());
  }

  // Reads up to `want` more samples behind the buffered ones (fewer when the ring is full
  // or a one-shot sound's end comes first). A read that fails gives silence, logged once.
  void fill(size_t want, bool loop, DevLog* log) {
    want = std::min(want, ring.size() - count);
    while (want > 0) {
      if (next == length()) {
        if (!loop) return;
        if (!restart_file()) fail(log);
      }
      const size_t tail = (head + count) % ring.size();
      const size_t n = std::min({want, length() - next, ring.size() - tail});
      if (failed || !read_wav_frames(file.get(), layout, ring.data() + tail, n)) {
        fail(log);
        std::fill_n(ring.data() + tail, n, int16_t(0));
      }
      count += n;
      next += n;
      want -= n;
    }
  }

  void fail(DevLog* log) {
    if (!failed && log) log->write("audio: reading " + name + ".wav failed, it goes on silent");
    failed = true;
  }

  // Adds the first `n` buffered samples to out and lets them go.
  void mix_out(size_t n, float scale, float* out) {
    for (size_t i = 0; i < n; ++i) {
      out[i] += float(ring[head]) * scale;
      head = head + 1 == ring.size() ? 0 : head + 1;
    }
    count -= n;
    start = (start + n) % length();
  }

 private:
  bool restart_file() {
    next = 0;
    return !failed && seek_to(file.get(), layout.data_offset);
  }
};

void Audio::StreamDeleter::operator()(Stream* s) const { delete s; }

int Audio::load_folder(const std::string& dir, DevLog* log) {
  if (log) log_ = log;
  std::error_code ec;
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.path().extension() != ".wav") continue;
    unread_[e.path().stem().string()] = e.path().string();
    ++n;
  }
  if (ec && log) log->write("audio: cannot list " + dir + ", playing silently");
  return n;
}

Audio::Sound* Audio::find_sound(std::string_view name) {
  if (auto it = sounds_.find(name); it != sounds_.end()) return &it->second;
  auto file = unread_.find(name);
  if (file == unread_.end()) return nullptr;
  const std::string key = file->first, path = file->second;
  unread_.erase(file);
  load_file(key, path);
  return &sounds_[key];
}

bool Audio::load_file(const std::string& name, const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  WavLayout layout;
  long size = -1;
  bool ok = f && std::fseek(f.get(), 0, SEEK_END) == 0 && (size = std::ftell(f.get())) >= 0 &&
            read_wav_layout(f.get(), size_t(size), layout) && seek_to(f.get(), layout.data_offset);
  // Streaming reads at the mixer's rate only; a file at another rate is read in full and
  // resampled (our own assets are all at kRate).
  if (ok && layout.rate == kRate && layout.frames * layout.frame_bytes() > kStreamAboveBytes) {
    Sound s;
    s.stream_path = path;
    s.data_offset = layout.data_offset;
    s.channels = layout.channels;
    s.length = layout.frames;
    unread_.erase(name);
    install(name, std::move(s));
    return true;
  }
  std::vector<int16_t> samples;
  if (ok) {
    samples.resize(layout.frames);
    ok = read_wav_frames(f.get(), layout, samples.data(), layout.frames);
  }
  if (!ok) {
    if (log_) log_->write("audio: cannot read " + name + ".wav, it stays silent");
    samples.clear();
  }
  add_sound(name, std::move(samples), ok ? layout.rate : 0);
  return ok;
}

bool Audio::add_sound_file(const std::string& name, const std::string& path) { return load_file(name, path); }

void Audio::expect_sound(const std::string& name, size_t length) {
  if (has_sound(name)) return;
  Sound& s = sounds_[name];
  s.pending = true;
  s.length = length;
}

void Audio::add_sound(const std::string& name, std::vector<int16_t> samples, int rate) {
  Sound s;
  if (rate <= 0 || rate == kRate) {
    s.samples = std::move(samples);
  } else if (!samples.empty()) {
    // Resample to the mixer's rate (nearest sample; our own assets are made at kRate).
    const size_t n = size_t(double(samples.size()) * kRate / rate);
    s.samples.resize(n);
    for (size_t i = 0; i < n; ++i) s.samples[i] = samples[std::min(samples.size() - 1, size_t(double(i) * rate / kRate))];
  }
  s.length = s.samples.size();
  unread_.erase(name);  // what is added replaces the file
  install(name, std::move(s));
}

void Audio::install(const std::string& name, Sound s) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    sounds_.emplace(name, std::move(s));
    return;
  }
  s.volume = it->second.volume;
  const bool was_pending = it->second.pending;
  // Plays of a sound expected at this very length stand where they are.
  const bool keep_places = was_pending && it->second.length == s.length;
  // Voices point at the old sound: a replaced sound's stop; an awaited one's start afresh.
  if (!was_pending) stop_sound(name);
  it->second = std::move(s);
  if (!was_pending) return;
  for (Voice& v : voices_) {
    if (v.name != name) continue;
    if (!keep_places) v.pos = 0;
    v.stream.reset();
  }
  if (it->second.length == 0) stop_sound(name);  // the data came empty: nothing to wait for
}

bool Audio::has_sound(std::string_view name) const {
  return sounds_.find(name) != sounds_.end() || unread_.find(name) != unread_.end();
}

SoundHandle Audio::play(std::string_view name, bool loop) {
  const Sound* sound = find_sound(name);
  if (!sound) {
    std::string n(name);
    if (log_ && !reported_missing_[n]) log_->write("audio: sound " + n + " is missing");
    reported_missing_[n] = true;
    return 0;
  }
  // An awaited sound of unknown length: a loop waits for it, a one-shot would be over
  // before it came.
  if (sound->length == 0 && !(sound->pending && loop)) return 0;
  voices_.push_back(Voice{next_handle_++, sound, std::string(name), 0, loop, nullptr});
  return voices_.back().handle;
}

void Audio::stop(SoundHandle h) {
  std::erase_if(voices_, [h](const Voice& v) { return v.handle == h; });
}

void Audio::stop_sound(std::string_view name) {
  std::erase_if(voices_, [name](const Voice& v) { return v.name == name; });
}

void Audio::stop_all() { voices_.clear(); }

void Audio::set_sound_volume(std::string_view name, double v) {
  if (Sound* s = find_sound(name)) s->volume = std::clamp(v, 0.0, 1.0);
}

void Audio::set_master(double v) { master_ = std::clamp(v, 0.0, 1.0); }

double Audio::length_seconds(std::string_view name) {
  const Sound* s = find_sound(name);
  return s ? double(s->length) / kRate : 0.0;
}

bool Audio::is_playing(std::string_view name) const {
  return std::any_of(voices_.begin(), voices_.end(), [name](const Voice& v) { return v.name == name; });
}

bool Audio::is_playing(SoundHandle h) const {
  return std::any_of(voices_.begin(), voices_.end(), [h](const Voice& v) { return v.handle == h; });
}

std::vector<std::string> Audio::playing_names() const {
  std::vector<std::string> out;
  for (const Voice& v : voices_) out.push_back(v.name);
  return out;
}

std::string Audio::name_of(SoundHandle h) const {
  for (const Voice& v : voices_) {
    if (v.handle == h) return v.name;
  }
  return {};
}

void Audio::mix_voice(Voice& v, int frames, float scale, float* out) {
  const Sound& s = *v.sound;
  // A one-shot voice stops at the sound's end; a loop goes round.
  const size_t todo = v.loop ? size_t(frames) : std::min(size_t(frames), s.length - v.pos);
  if (!s.streamed()) {
    size_t pos = v.pos;
    for (size_t i = 0; i < todo; ++i) {
      if (pos >= s.length) pos = 0;
      out[i] += float(s.samples[pos++]) * scale;
    }
    return;
  }
  if (!v.stream) {
    v.stream.reset(new Stream());
    v.stream->file.reset(std::fopen(s.stream_path.c_str(), "rb"));
    v.stream->layout = WavLayout{kRate, s.channels, s.data_offset, s.length};
    v.stream->name = v.name;
    v.stream->start = v.stream->next = size_t(-1);  // positioned below
  }
  Stream& st = *v.stream;
  // Mixed every frame, the ring starts where the voice stands; after frames that were not
  // mixed (a volume of 0) it starts over there.
  if (st.start != v.pos && !st.restart_at(v.pos)) st.fail(log_);
  for (size_t done = 0; done < todo;) {
    const size_t n = std::min(todo - done, st.ring.size());
    if (st.count < n) st.fill(n - st.count, v.loop, log_);
    st.mix_out(n, scale, out + done);
    done += n;
  }
  st.fill(kStreamChunkSamples, v.loop, log_);
}

void Audio::advance(int frames, float* out) {
  if (frames <= 0) return;
  for (Voice& v : voices_) {
    if (v.sound->pending && v.sound->length == 0) continue;  // waits, at the start, for its data
    const float gain = float(v.sound->volume * master_);
    if (out && gain > 0 && !v.sound->pending) mix_voice(v, frames, gain / 32768.0f, out);
    v.pos += size_t(frames);
    if (v.loop) v.pos %= v.sound->length;
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= v.sound->length; });
}

}  // namespace mc
