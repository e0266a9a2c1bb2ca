// assetgen: turns assets-src/ into the assets folder the game loads at start-up, or draws the
// review sheets of every sprite (then it writes nothing else).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "contact_sheet.h"
#include "recipes.h"

#ifndef AG_DEFAULT_SRC
// Must stay a string literal, because kUsage joins it to its neighbours at compile time.
#define AG_DEFAULT_SRC "assets-src"
#endif
#ifndef AG_DEFAULT_OUT
#define AG_DEFAULT_OUT "assets"
#endif

namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitBadSource = 1;

constexpr const char* kUsage =
    "usage: assetgen [SRC_DIR [OUT_DIR]]\n"
    "       assetgen [SRC_DIR [OUT_DIR]] --contact-sheet DIR\n"
    "\n"
    "Makes every picture and sound of the game from the sources in SRC_DIR.\n"
    "\n"
    "  SRC_DIR              the editable sources (default " AG_DEFAULT_SRC ")\n"
    "  OUT_DIR              where the game's assets go (default " AG_DEFAULT_OUT ")\n"
    "  --contact-sheet DIR  write the review sheets (every sprite, the cats, mock play\n"
    "                       frames of each stretch) into DIR only; the game's assets are\n"
    "                       left alone unless OUT_DIR is given as well\n"
    "  -h, --help           print this text\n";

// Filled by parse and then only read by main. After a successful parse at least one of out and
// sheet_dir is set, unless a folder was given as an empty argument.
struct Options {
  std::string src = AG_DEFAULT_SRC;
  std::string out;  // empty: not asked for
  std::string sheet_dir;
  bool help = false;
};

// Returns an error text, or "" when the arguments are good.
std::string parse(int argc, char** argv, Options& o) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--contact-sheet") {
      if (i + 1 >= argc) return "--contact-sheet needs a folder";
      // The next argument is taken as the folder whatever it looks like, even with a leading dash,
      // and ++i keeps it from being counted as SRC_DIR or OUT_DIR.
      o.sheet_dir = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here; it is taken as a folder name.
      return "unknown flag '" + a + "'";
    } else if (positional == 0) {
      o.src = a;
      ++positional;
    } else if (positional == 1) {
      o.out = a;
      ++positional;
    } else {
      return "too many folders ('" + a + "')";
    }
  }
  // Without a sheet to draw, generating the assets is the whole point.
  if (o.out.empty() && o.sheet_dir.empty()) o.out = AG_DEFAULT_OUT;
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (const std::string err = parse(argc, argv, opt); !err.empty()) {
    std::fprintf(stderr, "assetgen: %s\n%s", err.c_str(), kUsage);
    return kExitBadUsage;
  }
  // Help is answered before the source folder is checked, so it works from anywhere, but a bad
  // argument elsewhere on the line still wins.
  if (opt.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!std::filesystem::is_directory(opt.src) ||
      !std::filesystem::is_regular_file(opt.src + "/palette.txt")) {
    std::fprintf(stderr, "assetgen: '%s' is not a source folder (it needs palette.txt)\n",
                 opt.src.c_str());
    return kExitBadSource;
  }
  const auto t0 = std::chrono::steady_clock::now();
  ag::Ctx ctx;
  ctx.src = opt.src;
  ctx.pal.load(opt.src + "/palette.txt");
  // The grids are read with the palette, so the palette has to be loaded first.
  ctx.grids.load_dir(opt.src + "/grids", ctx.pal);
  // The recipes share ctx, and their order matters: make_screens looks up finished fonts, the sky
  // and the mountain in ctx.out, and quietly leaves out lettering or backdrop it cannot find. Keep
  // it after the recipes that add them.
  ag::make_fonts(ctx);
  ag::make_grass_stretch(ctx);
  ag::make_upper_stretches(ctx);
  ag::make_cats(ctx);
  ag::make_screens(ctx);
  ag::make_sound_effects(ctx);
  ag::make_music(ctx);
  // Writing waits until every recipe has returned. The two outputs are independent, so a run may
  // produce either or both.
  if (!opt.out.empty()) ctx.out.write(opt.out);
  if (!opt.sheet_dir.empty()) ag::write_contact_sheets(ctx, opt.sheet_dir);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // When both outputs were asked for, the message names only OUT_DIR.
  const std::string into = opt.out.empty() ? "contact sheets into " + opt.sheet_dir
                                           : "into " + opt.out;
  std::printf("assetgen: %zu sprites, %zu sounds, %zu cats %s in %.0f ms\n",
              ctx.out.sprites.size(), ctx.out.sounds.size(), ctx.out.cats.size(), into.c_str(), ms);
  return 0;
}
