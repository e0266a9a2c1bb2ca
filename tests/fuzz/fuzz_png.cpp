// The PNG reader: any bytes give a picture of the size it says, or a refusal with nothing
// left behind (the sanitizers see leaks and bad reads; libpng's complaints go to the log).
#include <string_view>

#include "fuzz_target.h"
#include "platform/devlog.h"
#include "platform/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mc::DevLog log;
  mc::RgbaImage img;
  const bool ok = mc::decode_png(std::string_view(reinterpret_cast<const char*>(data), size), img, &log, "fuzz");
  if (ok) fuzz_check(img.w > 0 && img.h > 0 && img.px.size() == size_t(img.w) * img.h * 4, "picture size and pixels disagree");
  else fuzz_check(img.w == 0 && img.h == 0 && img.px.empty(), "a refused PNG left a picture");
  return 0;
}
