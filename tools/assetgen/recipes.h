// The recipes: each adds one family of sprites or sounds to the set, from the sources.
#pragma once
#include "assets.h"

namespace ag {

void make_fonts(Ctx& ctx);          // the seven glyph sheets (assets-src/fonts)
void make_grass_stretch(Ctx& ctx);  // sky, mountains, ground, decorations, water, logs
void make_upper_stretches(Ctx& ctx);  // tree, branches, clouds, space, rainbow, coins
void make_cats(Ctx& ctx);           // the 62 cats: play sprites, portraits, icons
void make_screens(Ctx& ctx);        // logos, buttons, banners, panels, boxes
void make_sound_effects(Ctx& ctx);  // assets-src/sfx.txt
void make_music(Ctx& ctx);          // assets-src/music/*.txt

}  // namespace ag
