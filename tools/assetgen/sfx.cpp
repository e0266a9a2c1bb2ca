// Sound effects from assets-src/sfx.txt, and the seamless waterfall loops.
#include <cmath>

#include "recipes.h"
#include "rng.h"
#include "synth.h"

namespace ag {

namespace {

// Only the first '=' splits a word, so a value may itself contain '='. A repeated key keeps its
// last value, and `from` skips the leading words that are not pairs.
std::map<std::string, std::string> key_values(const std::vector<std::string>& w, size_t from) {
  std::map<std::string, std::string> kv;
  for (size_t i = from; i < w.size(); ++i) {
    const size_t eq = w[i].find('=');
    if (eq == std::string::npos) fail("sfx.txt: expected key=value, got " + w[i]);
    kv[w[i].substr(0, eq)] = w[i].substr(eq + 1);
  }
  return kv;
}

// A value with no leading number makes std::stod throw, while text after the number is ignored:
// "0.5s" reads as 0.5.
double num(const std::map<std::string, std::string>& kv, const char* k, double dflt) {
  auto it = kv.find(k);
  return it == kv.end() ? dflt : std::stod(it->second);
}

Voice voice_from(const std::map<std::string, std::string>& kv) {
  Voice v;
  if (kv.count("wave")) v.wave = wave_from(kv.at("wave"));
  v.duty = num(kv, "duty", 0.5);
  v.f0 = num(kv, "f0", 440);
  // Needs f0 to be set already: without an f1 key the end equals the start, so the pitch does not
  // slide.
  v.f1 = num(kv, "f1", v.f0);
  v.start = num(kv, "start", 0);
  v.dur = num(kv, "dur", 0.1);
  v.attack = num(kv, "attack", 0.005);
  v.decay = num(kv, "decay", 0.05);
  v.sustain = num(kv, "sustain", 0.6);
  v.release = num(kv, "release", 0.05);
  v.vol = num(kv, "vol", 0.5);
  v.vibrato_hz = num(kv, "vib", 0);
  v.vibrato_depth = num(kv, "vibdepth", 0);
  v.lowpass = num(kv, "lowpass", 0);
  v.arp_step = num(kv, "arpstep", 0);
  v.seed = uint64_t(num(kv, "seed", 1));
  if (kv.count("arp")) {
    std::string s = kv.at("arp");
    size_t p = 0;
    // Cuts at each comma, with the end of the string closing the last piece. "0,4,7" starts pieces
    // at 0, 2 and 4, then p becomes 6 and the loop ends.
    while (p < s.size()) {
      size_t q = s.find(',', p);
      if (q == std::string::npos) q = s.size();
      v.arp.push_back(std::stod(s.substr(p, q - p)));
      p = q + 1;
    }
  }
  return v;
}

// Rushing water that loops without a seam: noise through two low-passes (a rumble and a
// hiss), with a slow swell whose period divides the loop, and the last part of the buffer
// cross-faded into the first so that the end runs on into the start.
std::vector<int16_t> waterfall(const std::map<std::string, std::string>& kv) {
  const double seconds = num(kv, "seconds", 4);
  const size_t n = size_t(seconds * kSampleRate), x = size_t(0.5 * kSampleRate);
  const double cut = num(kv, "lowpass", 900), hiss = num(kv, "hiss", 0.3), swell = num(kv, "swell", 0.5);
  Rng rng(uint64_t(num(kv, "seed", 1)));
  std::vector<double> raw(n + x);
  const double a = 1 - std::exp(-2 * M_PI * cut / kSampleRate);
  const double b = 1 - std::exp(-2 * M_PI * cut * 5 / kSampleRate);
  double lo = 0, lo2 = 0, hi = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    const double w = rng.range(-1, 1);
    // lo2 has passed the low filter twice and makes the rumble. hi - lo keeps the band between the
    // two cutoffs, which is the hiss.
    lo += a * (w - lo);
    lo2 += a * (lo - lo2);
    hi += b * (w - hi);
    raw[i] = lo2 * 2.2 + (hi - lo) * hiss;
  }
  std::vector<double> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = raw[i];
  for (size_t i = 0; i < x; ++i) {
    const double t = double(i) / x;
    // At i = 0 this is exactly raw[n], the sample that follows raw[n - 1] at the loop's end. The
    // squares of the two weights add up to 1, which keeps the loudness of unrelated noise even
    // during the fade.
    out[i] = raw[i] * std::sqrt(t) + raw[n + i] * std::sqrt(1 - t);
  }
  // Two swells over the loop, so the level breathes but the loop point is invisible.
  for (size_t i = 0; i < n; ++i) out[i] *= 1 + 0.15 * swell * std::sin(2 * M_PI * 2.0 * double(i) / n);
  // The edge fade stays off because it would put a dip in the level at the loop point.
  return finish(out, 0.5, false);
}

}  // namespace

void make_sound_effects(Ctx& ctx) {
  std::string name;
  double peak = 0.6;
  std::vector<double> buf;
  // Writes out the open sound, if there is one. An empty name means none is open, so calling it
  // again does nothing.
  auto flush = [&]() {
    if (name.empty()) return;
    ctx.out.sound(name, finish(buf, peak));
    name.clear();
    buf.clear();
  };
  for (const std::string& line : table_lines(ctx.src + "/sfx.txt")) {
    const auto w = words(line);
    if (w[0] == "sound") {
      // Must come before name and peak change, since flush uses both for the previous sound.
      flush();
      if (w.size() < 2) fail("sfx.txt: sound needs a name");
      name = w[1];
      peak = w.size() >= 4 && w[2] == "peak" ? std::stod(w[3]) : 0.6;
    } else if (w[0] == "voice") {
      if (name.empty()) fail("sfx.txt: voice outside a sound");
      render_voice(buf, voice_from(key_values(w, 1)));
    } else if (w[0] == "waterfall") {
      // This closes the open sound too, so a voice line after a waterfall needs a new sound line
      // first.
      flush();
      if (w.size() < 2) fail("sfx.txt: waterfall needs a name");
      ctx.out.sound(w[1], waterfall(key_values(w, 2)));
    } else {
      fail("sfx.txt: unknown line: " + line);
    }
  }
  // The last sound has no later line to close it.
  flush();
}

}  // namespace ag
