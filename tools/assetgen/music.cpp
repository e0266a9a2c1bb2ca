// The four music tracks from assets-src/music/*.txt: a tempo, instruments (synth voices),
// patterns of eighth-note steps and a song order, rendered by the synthesiser.
#include <cmath>

#include "recipes.h"
#include "synth.h"

namespace ag {

namespace {

// One parsed music file. parse_track fills it and checks its names; render then looks up patterns
// and instruments by those names.
struct Track {
  std::string name;
  double tempo = 120;
  std::map<std::string, Voice> instruments;
  // One instrument's part in a pattern. A token is "." for a rest, "-" to hold the note before it,
  // or else a note name or, for "drums", a drum letter.
  struct Line {
    std::string instrument;
    std::vector<std::string> tokens;
  };
  struct Pattern {
    int steps = 16;
    std::vector<Line> lines;
  };
  std::map<std::string, Pattern> patterns;
  std::vector<std::string> song;
};

// Words 0 to 2 are the keyword, the name and the wave; settings start at word 3. Keys not given
// keep Voice's defaults, and pitch, start and length are left for render to set per note.
Voice parse_instrument(const std::vector<std::string>& w, const std::string& where) {
  if (w.size() < 3) fail(where + ": instrument NAME WAVE key=value...");
  Voice v;
  v.wave = wave_from(w[2]);
  for (size_t i = 3; i < w.size(); ++i) {
    const size_t eq = w[i].find('=');
    if (eq == std::string::npos) fail(where + ": expected key=value, got " + w[i]);
    const std::string k = w[i].substr(0, eq);
    const double x = std::stod(w[i].substr(eq + 1));
    if (k == "duty") v.duty = x;
    else if (k == "vol") v.vol = x;
    else if (k == "attack") v.attack = x;
    else if (k == "decay") v.decay = x;
    else if (k == "sustain") v.sustain = x;
    else if (k == "release") v.release = x;
    else if (k == "lowpass") v.lowpass = x;
    else if (k == "vib") v.vibrato_hz = x;
    else if (k == "vibdepth") v.vibrato_depth = x;
    else fail(where + ": unknown instrument key " + k);
  }
  return v;
}

Track parse_track(const std::string& path) {
  Track t;
  // The pattern that instrument lines are added to. Pointing into the map is sound because
  // std::map never moves its entries on insertion.
  Track::Pattern* cur = nullptr;
  for (const std::string& line : table_lines(path)) {
    const auto w = words(line);
    if (w[0] == "name") {
      t.name = w.at(1);
    } else if (w[0] == "tempo") {
      t.tempo = std::stod(w.at(1));
    } else if (w[0] == "instrument") {
      t.instruments[w.at(1)] = parse_instrument(w, path);
    } else if (w[0] == "pattern") {
      // A repeated pattern name reopens the same entry: its lines are added to, its step count is
      // overwritten.
      cur = &t.patterns[w.at(1)];
      cur->steps = w.size() > 2 ? std::stoi(w[2]) : 16;
    } else if (w[0] == "song") {
      t.song.assign(w.begin() + 1, w.end());
      // Closes the pattern, so a stray instrument line after the song is rejected instead of
      // joining the last pattern.
      cur = nullptr;
    } else if (cur) {
      // Instruments must therefore be declared above the lines that play them.
      if (!t.instruments.count(w[0])) fail(path + ": unknown instrument " + w[0]);
      cur->lines.push_back({w[0], std::vector<std::string>(w.begin() + 1, w.end())});
    } else {
      fail(path + ": unexpected line: " + line);
    }
  }
  // Checked only once the whole file is read, so the song line may stand before the patterns it
  // names.
  if (t.name.empty() || t.song.empty()) fail(path + ": a track needs a name and a song");
  for (const std::string& p : t.song)
    if (!t.patterns.count(p)) fail(path + ": song names unknown pattern " + p);
  return t;
}

// The drum kit, played by the tokens of a "drums" line: one row a layer, a hit sounding
// every layer of its kind.
struct DrumLayer {
  char kind;
  Wave wave;
  double f0, f1, dur, attack, decay, sustain, release, lowpass, gain;
};
constexpr DrumLayer kDrumKit[] = {
    // kind wave            f0     f1     dur   attack decay sustain release lowpass gain
    {'k', Wave::sine,      150,   42,    0.12, 0.001, 0.11, 0,      0.05,   0,      0.75},  // kick
    {'s', Wave::noise,     7000,  7000,  0.1,  0.001, 0.09, 0.05,   0.05,   6000,   0.3},   // snare
    {'s', Wave::triangle,  220,   160,   0.06, 0.001, 0.09, 0.05,   0.05,   0,      0.3},   //   its body
    {'h', Wave::noise,     16000, 16000, 0.02, 0.001, 0.02, 0.1,    0.03,   0,      0.1},   // closed hat
    {'o', Wave::noise,     16000, 16000, 0.1,  0.001, 0.1,  0.1,    0.03,   0,      0.1},   // open hat
};

// Adds one voice for each kit row of this kind, all with the same start and seed: 's' gives two,
// 'k' one. vol scales each row's own gain, which keeps the balance between layers.
void drum(std::vector<double>& buf, char kind, double at, double vol, uint64_t seed) {
  bool known = false;
  for (const DrumLayer& d : kDrumKit) {
    if (d.kind != kind) continue;
    known = true;
    Voice v;
    v.start = at;
    v.seed = seed;
    v.wave = d.wave;
    v.f0 = d.f0;
    v.f1 = d.f1;
    v.dur = d.dur;
    v.attack = d.attack;
    v.decay = d.decay;
    v.sustain = d.sustain;
    v.release = d.release;
    v.lowpass = d.lowpass;
    v.vol = d.gain * vol;
    render_voice(buf, v);
  }
  if (!known) fail(std::string("unknown drum '") + kind + "'");
}

std::vector<int16_t> render(const Track& t) {
  // At tempo 120 a step is 0.25 s, so a 16-step pattern lasts 4 s.
  const double step = 60.0 / t.tempo / 2;  // eighth notes
  std::vector<double> buf;
  double at = 0;
  // Each note or drum hit takes the next number, so the seeds depend only on the track's text.
  uint64_t seed = 1;
  for (const std::string& pname : t.song) {
    const Track::Pattern& p = t.patterns.at(pname);
    for (const Track::Line& line : p.lines) {
      const Voice& inst = t.instruments.at(line.instrument);
      const bool drums = line.instrument == "drums";
      const int n = int(line.tokens.size());
      for (int s = 0; s < p.steps; ++s) {
        // A line shorter than the pattern repeats: 4 tokens over 16 steps play four times.
        const std::string& tok = line.tokens[size_t(s % n)];
        // A "-" met here was already counted into its note's length below, or follows no note and
        // stays silent.
        if (tok == "." || tok == "-") continue;
        if (drums) {
          drum(buf, tok[0], at + s * step, inst.vol, ++seed);
          continue;
        }
        // Counts the holds after the note, up to the pattern's end. "X - - ." gives len 3, which
        // at tempo 120 sounds for 3 * 0.25 * 0.92 = 0.69 s; the rest is a small gap before the
        // next note.
        int len = 1;
        while (s + len < p.steps && line.tokens[size_t((s + len) % n)] == "-") ++len;
        Voice v = inst;
        v.f0 = v.f1 = note_hz(tok);
        v.start = at + s * step;
        v.dur = len * step * 0.92;
        v.seed = ++seed;
        render_voice(buf, v);
      }
    }
    // Moves on only after all lines are done, since they play together from the same start.
    at += p.steps * step;
  }
  // Let the last notes ring, then fade the final second and a half.
  buf.resize(size_t((at + 1.5) * kSampleRate), 0.0);
  const size_t fade = size_t(1.5 * kSampleRate);
  // i counts back from the end: the last sample is multiplied by 0, the one halfway through the
  // fade by 0.5.
  for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= double(i) / fade;
  return finish(buf, 0.8);
}

}  // namespace

void make_music(Ctx& ctx) {
  for (const std::string& path : files_in(ctx.src + "/music", ".txt")) {
    const Track t = parse_track(path);
    std::vector<int16_t> samples = render(t);
    // Measured before the samples are moved away, and on the rendered result, so the limits apply
    // to what is really stored.
    const double seconds = double(samples.size()) / kSampleRate;
    if (seconds < 60 || seconds > 120)
      fail(path + ": a track must last 60 to 120 seconds, this one lasts " + std::to_string(seconds));
    ctx.out.sound(t.name, std::move(samples));
  }
}

}  // namespace ag
