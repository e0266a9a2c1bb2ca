// The run record decoder. Any bytes are refused with a reason or decode to a record that
// encodes to bytes decoding to the same record. The first byte picks whether the rest is
// taken whole, or sealed with the right checksum so the fuzzer reaches the fields behind it.
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "app/run_record.h"
#include "platform/crc32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > mc::kMaxRunRecordBytes) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    const uint32_t crc = mc::crc32_update(0, bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(char(uint8_t(crc >> (8 * i))));
  }
  mc::RunRecord r, untouched;
  const std::string why = mc::decode_run_record(bytes, r);
  if (!why.empty()) {
    fuzz_check(r == untouched, "a refused record changed the output");
    return 0;
  }
  mc::RunRecord back;
  fuzz_check(mc::decode_run_record(mc::encode_run_record(r), back).empty(), "an encoded record does not decode");
  fuzz_check(back == r, "a record changed through encode and decode");
  return 0;
}
