// Texts that come from outside the game (a store's price texts, a share target's name, what
// the desktop's stand-in files hold) get a length bound before the game keeps them: a price
// of megabytes must not make a save map too large to be written.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mc {

class DevLog;

// Far above any real price ("CHF 1'234.00", "1.234,56 €") or service name.
inline constexpr size_t kMaxOutsideTextBytes = 64;

// `text` cut to at most `max` bytes, at a UTF-8 character boundary. When it is cut, one line
// goes to `log` (may be null) naming `what` ("store: price of vok.cat.2") and both lengths.
std::string bounded_text(std::string text, std::string_view what, DevLog* log,
                         size_t max = kMaxOutsideTextBytes);

}  // namespace mc
