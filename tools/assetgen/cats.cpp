#include "recipes.h"

namespace ag {

void make_cats(Ctx& ctx) { (void)ctx; }

}  // namespace ag
