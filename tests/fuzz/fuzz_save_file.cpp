// The save file decoder. The input's first byte picks how the rest is taken: as a whole file
// (every damage must be refused cleanly), or as a header and payload that this target seals
// with the right length and checksum, so the fuzzer reaches the entry parser behind the
// checksum. A decoded map encodes to a file that decodes to the same map.
#include <zlib.h>

#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "platform/mapfile.h"

namespace {

constexpr size_t kLengthAt = 12;  // the header's u32 payload length
constexpr size_t kHeaderBytes = 16;

void put_u32_at(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The bytes as a save file: payload length and CRC-32 trailer set to match.
std::string sealed(std::string_view body) {
  std::string out(body);
  if (out.size() < kHeaderBytes) out.resize(kHeaderBytes, '\0');
  put_u32_at(out, kLengthAt, uint32_t(out.size() - kHeaderBytes));
  const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.data()), uInt(out.size()));
  out.resize(out.size() + 4);
  put_u32_at(out, out.size() - 4, uint32_t(crc));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > mc::kMaxMapFileBytes) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string file = (data[0] & 1) ? sealed(rest) : std::string(rest);
  mc::ValueMap map;
  if (mc::decode_map(file, map) != mc::MapDecodeError::none) {
    fuzz_check(map.size() == 0, "a refused file left entries");
    return 0;
  }
  const std::string again = mc::encode_map(map);
  mc::ValueMap back;
  fuzz_check(mc::decode_map(again, back) == mc::MapDecodeError::none, "an encoded map does not decode");
  fuzz_check(mc::encode_map(back) == again, "a map changed through encode and decode");
  return 0;
}
