#include "recipes.h"

namespace ag {

void make_grass_stretch(Ctx& ctx) { (void)ctx; }

}  // namespace ag
