/*
 * Builds sounds as sums of voices in a buffer of doubles and converts the result to 16-bit
 * samples. render_voice adds to what is already there, so voices may overlap and the sum may pass
 * 1. finish comes after the last voice, because it scales by the loudest sample of the whole mix.
 * Nothing is kept between calls, and noise is drawn from a generator seeded per voice.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "rng.h"

namespace ag {

Wave wave_from(const std::string& n) {
  if (n == "square") return Wave::square;
  if (n == "triangle") return Wave::triangle;
  if (n == "sine") return Wave::sine;
  if (n == "saw") return Wave::saw;
  if (n == "noise") return Wave::noise;
  fail("unknown wave '" + n + "'");
}

static double envelope(const Voice& v, double t) {
  if (t < 0) return 0;
  if (t < v.attack) return t / v.attack;
  double level;
  if (t < v.attack + v.decay) level = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
  else level = v.sustain;
  if (t > v.dur) {
    // r runs from 0 to 1 over the release, and the minimum avoids dividing by zero. The fade is
    // squared, so a quarter of the level is left halfway.
    const double r = (t - v.dur) / std::max(v.release, 1e-4);
    if (r >= 1) return 0;
    // The level at the moment of release fades out.
    double at_release;
    if (v.dur < v.attack) at_release = v.dur / v.attack;
    else if (v.dur < v.attack + v.decay) at_release = 1 - (1 - v.sustain) * (v.dur - v.attack) / v.decay;
    else at_release = v.sustain;
    return at_release * (1 - r) * (1 - r);
  }
  return level;
}

void render_voice(std::vector<double>& buf, const Voice& v) {
  const size_t first = size_t(std::max(0.0, v.start) * kSampleRate);
  const size_t len = size_t((v.dur + v.release) * kSampleRate) + 1;
  if (buf.size() < first + len) buf.resize(first + len, 0.0);
  Rng rng(v.seed);
  // noise_phase starts at 1 so that the first noise sample draws a value at once.
  double phase = 0, lp = 0, noise_val = 0, noise_phase = 1;
  const double total = v.dur + v.release;
  const double a = v.lowpass > 0 ? 1 - std::exp(-2 * M_PI * v.lowpass / kSampleRate) : 1;
  for (size_t i = 0; i < len; ++i) {
    const double t = double(i) / kSampleRate;
    // Equal times give equal pitch ratios: 400 to 100 Hz passes 200 Hz halfway. The slide stops at
    // dur, so the release holds f1.
    double f = v.f0 * std::pow(v.f1 / v.f0, std::min(1.0, t / std::max(v.dur, 1e-4)));
    if (!v.arp.empty() && v.arp_step > 0) {
      const size_t k = size_t(t / v.arp_step) % v.arp.size();
      f *= std::pow(2.0, v.arp[k] / 12.0);
    }
    if (v.vibrato_hz > 0) f *= std::pow(2.0, v.vibrato_depth * std::sin(2 * M_PI * v.vibrato_hz * t) / 12.0);
    // Adding up steps, rather than computing the phase from t, keeps the wave unbroken while the
    // frequency changes.
    phase += f / kSampleRate;
    phase -= std::floor(phase);
    double s = 0;
    switch (v.wave) {
      case Wave::square: s = phase < v.duty ? 1 : -1; break;
      case Wave::triangle: s = 4 * std::abs(phase - 0.5) - 1; break;
      case Wave::sine: s = std::sin(2 * M_PI * phase); break;
      case Wave::saw: s = 2 * phase - 1; break;
      case Wave::noise:
        // Sample-and-hold noise whose rate follows the frequency: low notes rumble.
        noise_phase += f / kSampleRate;
        if (noise_phase >= 1) {
          noise_phase -= std::floor(noise_phase);
          noise_val = rng.range(-1, 1);
        }
        s = noise_val;
        break;
    }
    // With no low-pass a is 1, and lp simply equals s.
    lp += a * (s - lp);
    buf[first + i] += lp * envelope(v, t) * v.vol * (t <= total ? 1 : 0);
  }
}

std::vector<int16_t> finish(std::vector<double> buf, double peak, bool fade_edges) {
  if (buf.empty()) return {};
  double mean = 0;
  for (double s : buf) mean += s;
  mean /= double(buf.size());
  // The mean goes before the fade, or the faded ends would be shifted away from zero.
  for (double& s : buf) s -= mean;
  if (fade_edges) {
    // The cap of a quarter keeps the two fades apart in very short sounds.
    const size_t fade = std::min(buf.size() / 4, size_t(kSampleRate * 0.004));
    for (size_t i = 0; i < fade; ++i) {
      const double g = double(i) / fade;
      buf[i] *= g;
      buf[buf.size() - 1 - i] *= g;
    }
  }
  // The tiny floor keeps pure silence from dividing by zero.
  double mx = 1e-9;
  for (double s : buf) mx = std::max(mx, std::abs(s));
  const double k = peak / mx;
  std::vector<int16_t> out(buf.size());
  for (size_t i = 0; i < buf.size(); ++i)
    out[i] = int16_t(std::lround(std::clamp(buf[i] * k, -1.0, 1.0) * 32767));
  return out;
}

double note_hz(const std::string& note) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g from c
  if (note.size() < 2 || note[0] < 'a' || note[0] > 'g') fail("bad note '" + note + "'");
  int semi = base[note[0] - 'a'];
  size_t i = 1;
  // A 'b' here is a flat only if more text follows. "bb3" gives 11 - 1 = 10, then 12 * 4 + 10 =
  // 58.
  if (note[i] == '#') { ++semi; ++i; }
  else if (note[i] == 'b' && i + 1 < note.size()) { --semi; ++i; }
  const int octave = std::stoi(note.substr(i));
  const int midi = 12 * (octave + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace ag
