#include "platform/audio.h"

#include <algorithm>
#include <filesystem>

#include "platform/devlog.h"
#include "platform/wav_io.h"

namespace mc {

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
  const std::string key(name);
  if (auto it = sounds_.find(key); it != sounds_.end()) return &it->second;
  auto file = unread_.find(key);
  if (file == unread_.end()) return nullptr;
  std::vector<int16_t> samples;
  int rate = 0;
  const bool ok = read_wav(file->second, samples, rate);
  if (!ok && log_) log_->write("audio: cannot read " + key + ".wav, it stays silent");
  unread_.erase(file);
  add_sound(key, std::move(samples), rate);
  return &sounds_[key];
}

void Audio::add_sound(const std::string& name, std::vector<int16_t> samples, int rate) {
  unread_.erase(name);  // what is added replaces the file
  Sound s;
  if (rate <= 0 || rate == kRate) {
    s.samples = std::move(samples);
  } else if (!samples.empty()) {
    // Resample to the mixer's rate (nearest sample; our own assets are made at kRate).
    const size_t n = size_t(double(samples.size()) * kRate / rate);
    s.samples.resize(n);
    for (size_t i = 0; i < n; ++i) s.samples[i] = samples[std::min(samples.size() - 1, size_t(double(i) * rate / kRate))];
  }
  auto it = sounds_.find(name);
  if (it != sounds_.end()) {
    // Voices point at the old samples: stop them before replacing.
    stop_sound(name);
    s.volume = it->second.volume;
  }
  sounds_[name] = std::move(s);
}

bool Audio::has_sound(std::string_view name) const {
  const std::string key(name);
  return sounds_.count(key) > 0 || unread_.count(key) > 0;
}

SoundHandle Audio::play(std::string_view name, bool loop) {
  const Sound* sound = find_sound(name);
  if (!sound) {
    std::string n(name);
    if (log_ && !reported_missing_[n]) log_->write("audio: sound " + n + " is missing");
    reported_missing_[n] = true;
    return 0;
  }
  if (sound->samples.empty()) return 0;
  Voice v{next_handle_++, sound, std::string(name), 0, loop};
  voices_.push_back(std::move(v));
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
  return s ? double(s->samples.size()) / kRate : 0.0;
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

void Audio::advance(int frames, float* out) {
  if (frames <= 0) return;
  for (Voice& v : voices_) {
    const std::vector<int16_t>& s = v.sound->samples;
    const float gain = float(v.sound->volume * master_);
    const float scale = gain / 32768.0f;
    if (out && gain > 0) {
      size_t pos = v.pos;
      for (int i = 0; i < frames; ++i) {
        if (pos >= s.size()) {
          if (!v.loop) break;
          pos = 0;
        }
        out[i] += float(s[pos++]) * scale;
      }
    }
    v.pos += size_t(frames);
    if (v.loop) v.pos %= s.size();
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= v.sound->samples.size(); });
}

}  // namespace mc
