#include "platform/wav_io.h"

#include <cstdio>
#include <cstring>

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
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, kFormatPcm);
  put_u16(out, 1);
  put_u32(out, uint32_t(rate));
  put_u32(out, uint32_t(rate) * 2);
  put_u16(out, 2);
  put_u16(out, kBitsPerSample);
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (int16_t s : samples) put_u16(out, uint16_t(s));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

bool read_wav(const std::string& path, std::vector<int16_t>& samples, int& rate) {
  samples.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> buf;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size >= 12 && size_t(size) <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
      buf.resize(size_t(size));
      if (std::fread(buf.data(), 1, buf.size(), f) != buf.size()) buf.clear();
    }
  }
  std::fclose(f);
  return decode_wav(buf, samples, rate);
}

bool decode_wav(std::span<const uint8_t> buf, std::vector<int16_t>& samples, int& rate) {
  samples.clear();
  if (buf.size() < 12) return false;
  if (std::memcmp(buf.data(), "RIFF", 4) != 0 || std::memcmp(buf.data() + 8, "WAVE", 4) != 0) {
    return false;
  }
  int channels = 0;
  int file_rate = 0;
  bool have_fmt = false;
  size_t pos = 12;
  while (pos + 8 <= buf.size()) {
    const uint8_t* chunk = buf.data() + pos;
    const size_t len = get_u32(chunk + 4);
    const size_t body = pos + 8;
    if (len > buf.size() - body) return false;  // chunk runs past the end of the file
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (len < 16) return false;
      const uint8_t* f = buf.data() + body;
      channels = get_u16(f + 2);
      file_rate = int(get_u32(f + 4));
      if (get_u16(f) != kFormatPcm || get_u16(f + 14) != kBitsPerSample || channels < 1 ||
          channels > kMaxChannels || file_rate <= 0) {
        return false;
      }
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_fmt) return false;
      const size_t frame_bytes = size_t(2) * channels;
      const size_t frames = len / frame_bytes;
      samples.resize(frames);
      const uint8_t* d = buf.data() + body;
      if (channels == 1) {  // the common case: the bytes are the samples (little-endian)
        for (size_t i = 0; i < frames; ++i) samples[i] = int16_t(get_u16(d + 2 * i));
        rate = file_rate;
        return true;
      }
      for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
          sum += int16_t(get_u16(d + i * frame_bytes + 2 * c));
        }
        samples[i] = int16_t(sum / channels);
      }
      rate = file_rate;
      return true;
    }
    pos = body + len + (len & 1);  // chunks are padded to an even length
  }
  return false;
}

}  // namespace mc
