// The cat card: one cat on the game's backdrop with its name, the game's logo and, for a
// Furlow cat, the partner's logo; the picture that the cat select screen, the cat box and
// the purchase overlay share as "screenshotcat.png".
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

// Where the card writes the name: centred by counting characters, its top lifted for a
// two-line name.
double cat_card_name_left(double card_w, const std::string& name);
double cat_card_name_top(const CatCard& card);

// Composes the card at the view's size and writes it over `file` (an older picture is
// removed first). False, and logged, when it cannot be written.
bool compose_cat_card(World& w, const std::filesystem::path& file, const CatCard& card);

}  // namespace mc
