// Review pictures: every sprite with its frames, the 62 cats side by side, and a mock play
// frame, written as PNG files for artists to look at.
#pragma once
#include <string>

#include "assets.h"

namespace ag {

void write_contact_sheets(const Ctx& ctx, const std::string& dir);

}  // namespace ag
