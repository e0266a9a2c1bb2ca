#include "recipes.h"

namespace ag {

void make_upper_stretches(Ctx& ctx) { (void)ctx; }

}  // namespace ag
