// assetgen: turns assets-src/ into the assets folder the game loads at start-up.
//   assetgen SRC_DIR OUT_DIR                   generate every sprite and sound
//   assetgen SRC_DIR --contact-sheet DIR       also write review sheets into DIR
//   assetgen --contact-sheet DIR               the same, with the source folder built in
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "contact_sheet.h"
#include "recipes.h"

#ifndef AG_DEFAULT_SRC
#define AG_DEFAULT_SRC "assets-src"
#endif
#ifndef AG_DEFAULT_OUT
#define AG_DEFAULT_OUT "assets"
#endif

int main(int argc, char** argv) {
  std::string src = AG_DEFAULT_SRC, out = AG_DEFAULT_OUT, sheet_dir;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
      sheet_dir = argv[++i];
    } else if (positional == 0) {
      src = argv[i];
      ++positional;
    } else if (positional == 1) {
      out = argv[i];
      ++positional;
    } else {
      std::fprintf(stderr, "usage: assetgen [SRC_DIR [OUT_DIR]] [--contact-sheet DIR]\n");
      return 2;
    }
  }
  const auto t0 = std::chrono::steady_clock::now();
  ag::Ctx ctx;
  ctx.src = src;
  ctx.pal.load(src + "/palette.txt");
  ctx.grids.load_dir(src + "/grids", ctx.pal);
  ag::make_fonts(ctx);
  ag::make_grass_stretch(ctx);
  ag::make_upper_stretches(ctx);
  ag::make_cats(ctx);
  ag::make_screens(ctx);
  ag::make_sound_effects(ctx);
  ag::make_music(ctx);
  ctx.out.write(out);
  if (!sheet_dir.empty()) ag::write_contact_sheets(ctx, sheet_dir);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("assetgen: %zu sprites, %zu sounds, %zu cats into %s in %.0f ms\n",
              ctx.out.sprites.size(), ctx.out.sounds.size(), ctx.out.cats.size(), out.c_str(), ms);
  return 0;
}
