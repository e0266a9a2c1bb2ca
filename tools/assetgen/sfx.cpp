#include "recipes.h"

namespace ag {

void make_sound_effects(Ctx& ctx) { (void)ctx; }

}  // namespace ag
