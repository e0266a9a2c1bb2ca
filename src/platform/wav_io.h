// Reading and writing 16-bit PCM WAV files: the sounds the game loads at start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace mc {

// Writes mono 16-bit PCM samples at `rate` Hz. Returns false on any error.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate);

// Reads a 16-bit PCM WAV, mono or stereo (stereo is mixed down to mono). Returns false on
// a missing, truncated or damaged file, or any other format; samples is left empty then.
// The samples are read straight into `samples`: no copy of the whole file is made.
bool read_wav(const std::string& path, std::vector<int16_t>& samples, int& rate);

// Where a WAV file's samples are and how they are laid out: enough to read them a piece
// at a time.
struct WavLayout {
  int rate = 0;
  int channels = 0;
  size_t data_offset = 0;  // of the first sample frame, from the file's start
  size_t frames = 0;       // sample frames (one sample per channel each)
  size_t frame_bytes() const { return size_t(2) * channels; }
};
// Reads the chunk headers of an open WAV file (of `file_size` bytes) but no samples; the
// same checks as read_wav. Leaves the file position anywhere.
bool read_wav_layout(std::FILE* f, size_t file_size, WavLayout& layout);
// Reads `count` sample frames from the file's current position as mono samples (stereo
// mixed down as read_wav does). False on a short read.
bool read_wav_frames(std::FILE* f, const WavLayout& layout, int16_t* out, size_t count);
// The same for the bytes of a WAV file.
bool decode_wav(std::span<const uint8_t> bytes, std::vector<int16_t>& samples, int& rate);

}  // namespace mc
