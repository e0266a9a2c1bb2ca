// A small deterministic synthesiser: square, triangle, sine, saw and noise voices with an
// attack-decay-sustain-release envelope, pitch slides, vibrato and a one-pole low-pass.
// Used by the sound effects and the music; all output is mono at kSampleRate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets.h"

namespace ag {

enum class Wave { square, triangle, sine, saw, noise };
Wave wave_from(const std::string& name);

struct Voice {
  Wave wave = Wave::square;
  double duty = 0.5;          // square only
  double f0 = 440, f1 = 440;  // start and end frequency (exponential slide), Hz
  double start = 0;           // seconds into the sound
  double dur = 0.1;           // seconds the note is held (release follows)
  double attack = 0.005, decay = 0.05, sustain = 0.6, release = 0.05;
  double vol = 0.5;
  double vibrato_hz = 0, vibrato_depth = 0;  // depth in semitones
  double lowpass = 0;                        // cutoff Hz, 0 = none
  double arp_step = 0;                       // seconds per arpeggio note, 0 = none
  std::vector<double> arp;                   // semitone offsets cycled through
  uint64_t seed = 1;
};

// Adds the voice into buf (growing it as needed).
void render_voice(std::vector<double>& buf, const Voice& v);

// Removes any DC offset, puts a few milliseconds of fade at both ends (no clicks) and scales
// so that the loudest sample reaches `peak` (0..1), then converts to 16-bit.
std::vector<int16_t> finish(std::vector<double> buf, double peak, bool fade_edges = true);

double note_hz(const std::string& note);  // "c4", "f#5", "bb3"; a4 = 440

}  // namespace ag
