// The 62 cats from assets-src/cats.txt: for each its play sprite (11 frames), portrait
// (not owned / owned) and carousel icon (not owned / owned / centred); the reference grey
// cat; the lucky cat's jump. The names are checked and copied to assets/cats.txt.
#include <cmath>
#include <set>

#include "cat_art.h"
#include "recipes.h"

namespace ag {

namespace {

// A portrait holds the 20-pixel cat at double size, 40 pixels, and an icon holds it at its own
// size, so the offsets in portrait() and icon() depend on these two numbers.
constexpr int kPortrait = 50, kIcon = 25;
// The collision box of every cat: its body and head, bottom on the frame's bottom edge so
// that the cat drawn with its bottom at y + 45 stands on what it bounces on.
constexpr Box kCatBox{5, 4, 15, kCatH};
// The origin is at (10, 11), nine pixels above the frame's bottom edge; at five room units a pixel
// that is the 45 of the comment above.
constexpr int kCatOriginX = kCatW / 2, kCatOriginY = kCatH - 9;
const std::string kNameAlphabet = "abcdefghijklmnopqrstuvwxyz /#";

// Both numbers end up in sprite names: product names the icon, sprite names the play sprite and
// the portrait.
struct CatEntry {
  int product = 0, sprite = 0;
  CatLook look;
  std::string name;
};

enum class Group { main, lucky, furlow };
// Products 1 to 49 are main, 50 alone is lucky, and 51 upwards are furlow.
Group group_of(int product) { return product == 50 ? Group::lucky : product > 50 ? Group::furlow : Group::main; }

std::vector<CatEntry> load_cats(const std::string& path) {
  std::vector<CatEntry> cats;
  std::set<std::string> names;
  for (const std::string& line : table_lines(path)) {
    const auto w = words(line);
    // Ten words are nine columns plus at least one word of name, which keeps the indexes up to
    // w[8] valid.
    if (w.size() < 10) fail(path + ": short cat row: " + line);
    CatEntry e;
    e.product = std::stoi(w[0]);
    e.sprite = std::stoi(w[1]);
    // The strings fill CatLook by position, so the column order must follow its declaration order.
    // The seed comes from the product number alone, so a cat looks the same on each run: product 2
    // gives 15838.
    e.look = {w[2], w[3], w[4], w[5], w[6], w[7], w[8], uint64_t(e.product) * 7919};
    // The name is everything after the ninth column.
    size_t pos = 0;
    // Each turn skips blanks, then one word, leaving pos just behind the ninth column. The name is
    // cut from the raw line rather than from w so that its inner blanks survive.
    for (int col = 0; col < 9; ++col) {
      pos = line.find_first_not_of(" \t", pos);
      pos = line.find_first_of(" \t", pos);
    }
    e.name = line.substr(line.find_first_not_of(" \t", pos));
    while (!e.name.empty() && (e.name.back() == ' ' || e.name.back() == '\t')) e.name.pop_back();
    // Products 1 to 50 map to sprites 2 to 51, and 51 to 62 map to 102 to 113.
    const int want_sprite = e.product <= 50 ? e.product + 1 : e.product + 51;
    // Comparing with the count so far rules out gaps, repeats and disorder at once, and lets
    // make_cats find product 50 at index 49.
    if (e.product != int(cats.size()) + 1) fail(path + ": cats must be listed 1 to 62 in order");
    if (e.sprite != want_sprite) fail(path + ": product " + w[0] + " must have sprite number " + std::to_string(want_sprite));
    if (e.name.size() < 3 || e.name.size() > 22 || e.name.find_first_not_of(kNameAlphabet) != std::string::npos)
      fail(path + ": name of product " + w[0] + " must be 3 to 22 of a-z, blank, '/', '#'");
    if (!names.insert(e.name).second) fail(path + ": name '" + e.name + "' used twice");
    cats.push_back(e);
  }
  // The order check cannot notice a table that stops early or runs on to a 63rd row.
  if (cats.size() != 62) fail(path + ": there must be 62 cats");
  return cats;
}

// Keeps pixels that match the outline colour exactly and paints the other visible ones in one flat
// tone, so shape and inner outlines remain while coat and pattern vanish.
Img silhouette(const Img& cat, const Ctx& ctx) {
  Img s = cat;
  const Color o = ctx.c("outline"), fill = ctx.c("outline_soft");
  for (Color& c : s.px)
    if (c.a > 0 && !(c == o)) c = fill;
  return s;
}

struct TileColors {
  Color light, mid, dark;
};

TileColors tile_colors(Group g, const Ctx& ctx) {
  switch (g) {
    case Group::lucky: return {ctx.c("btn_yellow_hi"), ctx.c("btn_yellow"), ctx.c("btn_yellow_dk")};
    case Group::furlow: return {ctx.c("btn_pink_hi"), ctx.c("btn_pink"), ctx.c("btn_pink_dk")};
    default: return {ctx.c("btn_blue_hi"), ctx.c("btn_blue"), ctx.c("btn_blue_dk")};
  }
}

Img portrait(const Ctx& ctx, const CatEntry& e, bool owned) {
  Img p(kPortrait, kPortrait);
  TileColors t = tile_colors(group_of(e.product), ctx);
  if (!owned) t = {ctx.c("btn_grey_hi"), ctx.c("btn_grey"), ctx.c("btn_grey_dk")};
  // The bubble fills its frame: drawn over the centred icon, whose bottom corners lie 24
  // art pixels from the bubble's middle, it must reach past them, or they peek out below it.
  p.ellipse(24.5, 24.5, 24.5, 24.5, ctx.c("outline"));
  p.ellipse(24.5, 24.5, 23.5, 23.5, t.dark);
  p.ellipse(24.5, 23.5, 22, 22, t.mid);
  p.ellipse(24.5, 21.5, 17, 16, t.light);
  p.ellipse(24.5, 42.5, 12, 2.5, fade(ctx.c("outline"), 0.35));
  const Img cat = draw_cat(ctx, e.look, 4).scaled(2, 2);
  p.draw(owned ? cat : silhouette(cat, ctx), 5, 4);
  if (!owned) {
    if (const SpriteDef* f = ctx.out.find("spr_font_bubble")) p.draw(f->frames[26], 20, 18);
  }
  return p;
}

Img tile(const Ctx& ctx, const TileColors& t, bool selected) {
  Img tl(kIcon, kIcon);
  // Two crossing bars, each a pixel short at both ends, leave the four corner pixels clear.
  tl.rect(1, 0, kIcon - 2, kIcon, ctx.c("outline"));
  tl.rect(0, 1, kIcon, kIcon - 2, ctx.c("outline"));
  tl.rect(1, 1, kIcon - 2, kIcon - 2, t.dark);
  // Two rows less than the dark fill, so rows 22 and 23 stay dark as a lower edge.
  tl.rect(1, 1, kIcon - 2, kIcon - 4, t.mid);
  tl.rect(2, 2, kIcon - 4, 9, t.light);
  if (selected) {
    tl.rect(1, 1, kIcon - 2, 1, ctx.c("white"));
    tl.rect(1, 1, 1, kIcon - 2, ctx.c("white"));
    tl.rect(kIcon - 2, 1, 1, kIcon - 2, ctx.c("white"));
    tl.rect(1, kIcon - 2, kIcon - 2, 1, ctx.c("white"));
  }
  return tl;
}

std::vector<Img> icon(const Ctx& ctx, const CatEntry& e) {
  const TileColors t = tile_colors(group_of(e.product), ctx);
  const TileColors grey{ctx.c("btn_grey_hi"), ctx.c("btn_grey"), ctx.c("btn_grey_dk")};
  const Img cat = draw_cat(ctx, e.look, 4);
  Img off = tile(ctx, grey, false), on = tile(ctx, t, false), centred = tile(ctx, t, true);
  off.draw(silhouette(cat, ctx), 2, 3);
  on.draw(cat, 2, 3);
  centred.draw(cat, 2, 3);
  // The order is the frame order of the sprite: not owned, owned, centred.
  return {off, on, centred};
}

// The playing cat flies over pale skies, pink and blue mountains, water, bark, clouds,
// night and rainbows: round its dark outline it wears a soft light rim, so one edge or the
// other stands out on every background, whatever the coat.
constexpr double kHaloAlpha = 0.9;
Img with_halo(const Ctx& ctx, const Img& cat) {
  // Neighbours are read from cat and the rim is written to the copy, so the rim cannot grow from
  // itself. The size stays the same, so a cat touching the frame's edge gets no rim on that side.
  Img out = cat;
  const Color rim = fade(ctx.c("white"), kHaloAlpha);
  for (int y = 0; y < cat.h; ++y)
    for (int x = 0; x < cat.w; ++x)
      if (!cat.solid(x, y) && (cat.solid(x - 1, y) || cat.solid(x + 1, y) || cat.solid(x, y - 1) ||
                               cat.solid(x, y + 1)))
        out.set(x, y, rim);
  return out;
}

std::vector<Img> play_frames(const Ctx& ctx, const CatLook& look) {
  std::vector<Img> frames;
  for (int f = 0; f < kCatFrames; ++f) frames.push_back(with_halo(ctx, draw_cat(ctx, look, f)));
  return frames;
}

// The lucky cat hopping in place in a taller frame, with sparkles turning around it.
std::vector<Img> lucky_jump(const Ctx& ctx, const CatLook& look) {
  constexpr int kW = 28, kH = 34;
  // The last step returns to pose 0, and the strike, pose 10, is left out.
  const int pose_of_step[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  std::vector<Img> frames;
  for (int i = 0; i < 11; ++i) {
    Img f(kW, kH);
    const double t = i / 10.0;
    // A parabola that is 0 at both ends and 12 at the middle step. There the cat's top is at 34 -
    // 20 - 1 - 12 = 1, still inside the frame, and the shadow has shrunk from 6 to 3.
    const int lift = int(std::lround(48 * t * (1 - t)));
    f.ellipse(13.5, kH - 2.5, 6 - lift / 4.0, 1.5, fade(ctx.c("outline"), 0.3));
    f.draw(draw_cat(ctx, look, pose_of_step[i]), 4, kH - kCatH - 1 - lift);
    for (int s = 0; s < 3; ++s) {
      // Dividing by 11, not 10, makes the step after the last one equal the first, so the sparkles
      // turn on without a doubled frame when the animation loops.
      const double a = (i / 11.0 + s / 3.0) * 2 * M_PI;
      const int sx = 13 + int(std::lround(12 * std::cos(a))), sy = 14 + int(std::lround(9 * std::sin(a)));
      f.set(sx, sy, ctx.c("gold_hi"));
      if (s == 0) {
        f.set(sx - 1, sy, ctx.c("gold"));
        f.set(sx + 1, sy, ctx.c("gold"));
        f.set(sx, sy - 1, ctx.c("gold"));
        f.set(sx, sy + 1, ctx.c("gold"));
      }
    }
    frames.push_back(f);
  }
  return frames;
}

}  // namespace

// Loads and checks the whole table before adding a sprite. Each set_section call groups the
// sprites that follow it, and the rows pushed last give later steps the product, sprite and name
// of each cat.
void make_cats(Ctx& ctx) {
  const std::vector<CatEntry> cats = load_cats(ctx.src + "/cats.txt");
  ctx.out.set_section("cats");
  const CatLook grey{"grey", "solid", "-", "pointy", "green", "none", "-", 1};
  ctx.out.sprite("spr_grey_cat", play_frames(ctx, grey), kCatOriginX, kCatOriginY, &kCatBox);
  for (const CatEntry& e : cats) {
    ctx.out.sprite("spr_cat_" + std::to_string(e.sprite), play_frames(ctx, e.look), kCatOriginX,
                   kCatOriginY, &kCatBox);
  }
  ctx.out.set_section("cat_portraits");
  for (const CatEntry& e : cats) {
    ctx.out.sprite("spr_catportrait_" + std::to_string(e.sprite),
                   {portrait(ctx, e, false), portrait(ctx, e, true)}, 0, 0);
  }
  ctx.out.set_section("cat_icons");
  for (const CatEntry& e : cats) ctx.out.sprite("spr_caticon_" + std::to_string(e.product), icon(ctx, e), 0, 0);
  ctx.out.set_section("cats");
  // The origin is the middle of the 28 x 34 frame.
  ctx.out.sprite("spr_jumpcat_50", lucky_jump(ctx, cats[49].look), 14, 17);
  for (const CatEntry& e : cats) ctx.out.cats.push_back({e.product, e.sprite, e.name});
}

}  // namespace ag
