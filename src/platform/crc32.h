// CRC-32 with the polynomial of PNG, zip and zlib's crc32() (reflected 0xEDB88320): the save
// files' checksum and the PNG chunks' one, with no library under it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mc {

namespace crc32_detail {
constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
inline constexpr std::array<uint32_t, 256> kTable = make_table();
}  // namespace crc32_detail

// Continues `crc` (0 to start) over `bytes`, as zlib's crc32(crc, bytes, size).
inline uint32_t crc32_update(uint32_t crc, std::string_view bytes) {
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = crc32_detail::kTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

inline uint32_t crc32_of(std::string_view bytes) { return crc32_update(0, bytes); }

}  // namespace mc
