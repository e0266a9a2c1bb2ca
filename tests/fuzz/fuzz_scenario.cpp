// The scenario script parser: any text is parsed or refused with a line-numbered error, and
// the commands of a good script come in frame order.
#include <string>

#include "fuzz_target.h"
#include "platform/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const mc::ScenarioParse p = mc::parse_scenario(std::string(reinterpret_cast<const char*>(data), size));
  fuzz_check(p.error.empty() || (p.commands.empty() && p.error.rfind("script:", 0) == 0),
             "a refused script keeps commands or has no line number");
  for (size_t i = 1; i < p.commands.size(); ++i)
    fuzz_check(p.commands[i - 1].frame <= p.commands[i].frame, "commands out of frame order");
  return 0;
}
