#include "recipes.h"

namespace ag {

void make_screens(Ctx& ctx) { (void)ctx; }

}  // namespace ag
