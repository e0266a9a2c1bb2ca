// The WAV reader: any bytes give samples at a positive rate, or a refusal with no samples.
#include <span>

#include "fuzz_target.h"
#include "platform/wav_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int16_t> samples;
  int rate = 0;
  if (mc::decode_wav(std::span<const uint8_t>(data, size), samples, rate))
    fuzz_check(rate > 0 && samples.size() <= size / 2, "a WAV gave more samples than bytes or no rate");
  else
    fuzz_check(samples.empty(), "a refused WAV left samples");
  return 0;
}
