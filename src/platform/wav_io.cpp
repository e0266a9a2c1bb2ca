/*
 * Writes mono 16-bit PCM files, and reads mono or stereo ones into mono samples. The file reader
 * and the memory reader each hand find_layout a small read callback; it fills a WavLayout saying
 * where the frames start and how many there are. read_wav then seeks to that offset before
 * read_wav_frames pulls the samples in, while decode_wav converts straight from its buffer. Both
 * leave the conversion to to_mono and set the rate only on success.
 */
#include "platform/wav_io.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

namespace mc {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr int kMaxChannels = 2;
// A file larger than this is not one of ours; refuse it rather than allocate wildly.
constexpr size_t kMaxFileBytes = size_t(512) << 20;

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put_tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

uint32_t get_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  if (rate <= 0) return false;
  const uint32_t data_bytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
  // samples.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, kFormatPcm);
  put_u16(out, 1);
  put_u32(out, uint32_t(rate));
  // Bytes per second, then bytes per frame: one channel of 2 bytes, so a rate of 22050 gives 44100
  // and 2.
  put_u32(out, uint32_t(rate) * 2);
  put_u16(out, 2);
  put_u16(out, kBitsPerSample);
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (int16_t s : samples) put_u16(out, uint16_t(s));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The close comes first so that it happens even after a short write; it also flushes, so a full
  // disk may only show here.
  return std::fclose(f) == 0 && ok;
}

namespace {

// Walks the chunks of a WAV file through `read(offset, bytes, dst)`, which is how the file
// and the in-memory forms share one set of checks.
template <class Read>
bool find_layout(size_t size, Read read, WavLayout& layout) {
  uint8_t riff[12];
  if (size < sizeof riff || !read(0, sizeof riff, riff)) return false;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
  bool have_fmt = false;
  size_t pos = sizeof riff;
  uint8_t chunk[8];
  while (pos + sizeof chunk <= size && read(pos, sizeof chunk, chunk)) {
    const size_t len = get_u32(chunk + 4);
    const size_t body = pos + sizeof chunk;
    // The loop condition keeps body within size, so this subtraction cannot wrap.
    if (len > size - body) return false;  // chunk runs past the end of the file
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t f[16];
      // A longer fmt chunk is accepted: the first 16 bytes are read and the step to the next chunk
      // skips the rest.
      if (len < sizeof f || !read(body, sizeof f, f)) return false;
      layout.channels = get_u16(f + 2);
      layout.rate = int(get_u32(f + 4));
      if (get_u16(f) != kFormatPcm || get_u16(f + 14) != kBitsPerSample || layout.channels < 1 ||
          layout.channels > kMaxChannels || layout.rate <= 0) {
        return false;
      }
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The frame size comes from the channel count, so fmt has to precede data; without it the
      // division below would be by zero.
      if (!have_fmt) return false;
      layout.data_offset = body;
      // Whole frames only: 10 bytes of stereo, at 4 bytes a frame, give 2 frames and the last 2
      // bytes are dropped.
      layout.frames = len / layout.frame_bytes();
      return true;
    }
    // A chunk of 5 bytes is followed by one pad byte that its length doesn't count, so the next
    // one starts 6 bytes on.
    pos = body + len + (len & 1);  // chunks are padded to an even length
  }
  return false;
}

// Turns `count` frames of little-endian sample bytes into mono samples. `out` may be the
// very memory of `bytes` when mono (each sample is rewritten in its own place).
void to_mono(const uint8_t* bytes, int channels, int16_t* out, size_t count) {
  if (count == 0) return;  // an empty data chunk: `out` may be no memory at all
  const size_t frame_bytes = size_t(2) * channels;
  if (channels == 1) {
    if constexpr (std::endian::native == std::endian::little) {
      if (static_cast<const void*>(bytes) != static_cast<const void*>(out)) std::memcpy(out, bytes, count * 2);
    } else {
      for (size_t i = 0; i < count; ++i) out[i] = int16_t(get_u16(bytes + 2 * i));
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += int16_t(get_u16(bytes + i * frame_bytes + 2 * c));
    // The average is taken in int, where two samples cannot overflow, and rounds toward zero: -3
    // and 0 give -1.
    out[i] = int16_t(sum / channels);
  }
}

// Stereo is read through a small buffer and mixed down block by block.
constexpr size_t kMixDownBlockFrames = 4096;

}  // namespace

bool read_wav_layout(std::FILE* f, size_t file_size, WavLayout& layout) {
  layout = {};
  const auto read = [f](size_t offset, size_t n, uint8_t* dst) {
    // fseek takes a long, which is 32 bits on some platforms, so a larger offset is refused before
    // the cast.
    return offset <= size_t(std::numeric_limits<long>::max()) && std::fseek(f, long(offset), SEEK_SET) == 0 &&
           std::fread(dst, 1, n, f) == n;
  };
  return find_layout(file_size, read, layout);
}

bool read_wav_frames(std::FILE* f, const WavLayout& layout, int16_t* out, size_t count) {
  if (count == 0) return true;
  if (layout.channels == 1) {
    // The file's bytes land directly in the caller's samples; to_mono then fixes their order in
    // place, which on a little-endian machine means doing nothing.
    if (std::fread(out, 2, count, f) != count) return false;
    to_mono(reinterpret_cast<const uint8_t*>(out), 1, out, count);
    return true;
  }
  std::vector<uint8_t> block(std::min(count, kMixDownBlockFrames) * layout.frame_bytes());
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kMixDownBlockFrames);
    if (std::fread(block.data(), layout.frame_bytes(), n, f) != n) return false;
    to_mono(block.data(), layout.channels, out + done, n);
    done += n;
  }
  return true;
}

bool read_wav(const std::string& path, std::vector<int16_t>& samples, int& rate) {
  samples.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  WavLayout layout;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    ok = size >= 0 && size_t(size) <= kMaxFileBytes && read_wav_layout(f, size_t(size), layout) &&
         std::fseek(f, long(layout.data_offset), SEEK_SET) == 0;
  }
  if (ok) {
    samples.resize(layout.frames);
    ok = read_wav_frames(f, layout, samples.data(), layout.frames);
  }
  std::fclose(f);
  if (!ok) {
    samples.clear();
    return false;
  }
  rate = layout.rate;
  return true;
}

bool decode_wav(std::span<const uint8_t> buf, std::vector<int16_t>& samples, int& rate) {
  samples.clear();
  WavLayout layout;
  const auto read = [buf](size_t offset, size_t n, uint8_t* dst) {
    // Comparing n with what is left after offset, rather than adding the two, avoids overflow.
    if (offset > buf.size() || n > buf.size() - offset) return false;
    std::memcpy(dst, buf.data() + offset, n);
    return true;
  };
  if (!find_layout(buf.size(), read, layout)) return false;
  samples.resize(layout.frames);
  to_mono(buf.data() + layout.data_offset, layout.channels, samples.data(), layout.frames);
  rate = layout.rate;
  return true;
}

}  // namespace mc
