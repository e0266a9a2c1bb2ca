// Reading and writing 16-bit PCM WAV files: the sounds the game loads at start-up.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mc {

// Writes mono 16-bit PCM samples at `rate` Hz. Returns false on any error.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate);

// Reads a 16-bit PCM WAV, mono or stereo (stereo is mixed down to mono). Returns false on
// a missing, truncated or damaged file, or any other format; samples is left empty then.
bool read_wav(const std::string& path, std::vector<int16_t>& samples, int& rate);
// The same for the bytes of a WAV file.
bool decode_wav(std::span<const uint8_t> bytes, std::vector<int16_t>& samples, int& rate);

}  // namespace mc
