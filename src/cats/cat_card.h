// The cat card: one cat on the game's backdrop with its name and the game's logo, the
// picture that the cat select screen (and later the cat box and the purchase overlay)
// shares as "screenshotcat.png".
#pragma once
#include <filesystem>
#include <string>

#include "platform/world.h"

namespace mc {

struct CatCard {
  int sprite = 0;     // the cat's sprite number
  std::string name;   // its display name
  double yscale = 0;  // 30 for a two-line name
};

// Composes the card at the view's size and writes it over `file` (an older picture is
// removed first). False, and logged, when it cannot be written.
bool compose_cat_card(World& w, const std::filesystem::path& file, const CatCard& card);

}  // namespace mc
