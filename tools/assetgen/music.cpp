#include "recipes.h"

namespace ag {

void make_music(Ctx& ctx) { (void)ctx; }

}  // namespace ag
