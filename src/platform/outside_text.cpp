#include "platform/outside_text.h"

#include "platform/devlog.h"

namespace mc {

namespace {

constexpr unsigned char kContinuationMask = 0xC0, kContinuation = 0x80;

bool continues_a_character(char c) {
  return (static_cast<unsigned char>(c) & kContinuationMask) == kContinuation;
}

}  // namespace

std::string bounded_text(std::string text, std::string_view what, DevLog* log, size_t max) {
  if (text.size() <= max) return text;
  const size_t was = text.size();
  size_t cut = max;
  // Never half a character: step back over the continuation bytes of the one cut through.
  while (cut > 0 && continues_a_character(text[cut])) --cut;
  text.resize(cut);
  if (log)
    log->write(std::string(what) + " was " + std::to_string(was) + " bytes long; cut to " +
               std::to_string(cut));
  return text;
}

}  // namespace mc
