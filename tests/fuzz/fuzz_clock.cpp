// The --clock parser: any text is refused or read as a date-time that writes back as the
// very same text (the parser takes exactly YYYY-MM-DDTHH:MM:SS and nothing near it).
#include <string>

#include "fuzz_target.h"
#include "platform/datetime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  mc::DateTime t = 0;
  if (mc::parse_datetime(text, t)) fuzz_check(mc::format_datetime(t) == text, "a parsed clock writes back as other text");
  return 0;
}
