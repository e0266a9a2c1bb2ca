// The grass stretch and the backdrop: the tall sky, the two mountain pictures, the ledge
// ground, the eight ledge decorations, the falling water, the waterfall top ledge and the
// three log pictures.
#include <algorithm>
#include <cmath>

#include "draw_util.h"
#include "recipes.h"

namespace ag {

namespace {

// ---- sky -------------------------------------------------------------------------------
// 1860 rows: the view shows the bottom 192 at the start and sinks 14 room pixels (2.8 rows)
// a gap, so the rows the player sees follow the stretches: warm afternoon over the
// waterfalls, blue day over the tree and clouds, night and stars for space and the rainbow.
// Its top kNightH rows are the night tile `spr_bck_stars`, which repeats seamlessly, so the
// game can carry the night on above the picture's top in a long stars phase.
constexpr int kSkyW = 108, kSkyH = 1860;
constexpr int kNightH = 192;
constexpr double kStarDensity = 0.022;

struct SkyStop {
  int row;
  const char* color;
};
constexpr SkyStop kSkyStops[] = {
    {0, "sky_16"},     {760, "sky_16"},   {930, "sky_15"},   {1050, "sky_14"}, {1140, "sky_13"},
    {1210, "sky_12"},  {1270, "sky_11"},  {1330, "sky_10"},  {1395, "sky_09"}, {1470, "sky_08"},
    {1545, "sky_07"},  {1605, "sky_06"},  {1655, "sky_05"},  {1705, "sky_04"}, {1755, "sky_03"},
    {1805, "sky_02"},  {1859, "sky_01"},
};

void star(Img& img, int x, int y, int kind, const Ctx& ctx) {
  if (kind == 0) {
    img.set(x, y, ctx.c("star_dim"));
  } else if (kind == 1) {
    img.set(x, y, ctx.c("star"));
  } else {
    img.set(x, y, ctx.c("star_hi"));
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) img.set(x + dx, y + dy, ctx.c("star"));
    if (kind == 3)
      for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}}) img.set(x + dx, y + dy, ctx.c("star_dim"));
  }
}

void wisp(Img& img, int cx, int cy, int len, const Ctx& ctx, Color top, Color under) {
  img.ellipse(cx, cy + 1, len, 1.5, under);
  img.ellipse(cx - len / 4.0, cy, len * 0.6, 1.5, top);
  img.ellipse(cx + len / 3.0, cy - 1, len * 0.35, 1.2, top);
  (void)ctx;
}

void make_sky(Ctx& ctx) {
  Img sky(kSkyW, kSkyH);
  for (int y = 0; y < kSkyH; ++y) {
    size_t s = 0;
    while (s + 2 < std::size(kSkyStops) && kSkyStops[s + 1].row <= y) ++s;
    const SkyStop &a = kSkyStops[s], &b = kSkyStops[s + 1];
    const double t = std::clamp(double(y - a.row) / (b.row - a.row), 0.0, 1.0);
    const Color ca = ctx.c(a.color), cb = ctx.c(b.color);
    for (int x = 0; x < kSkyW; ++x) sky.set(x, y, dither(ca, cb, t, x, y));
  }
  Rng rng(1860);
  // The night tile: stars that wrap from its bottom row to its top one.
  Img night(kSkyW, kNightH);
  for (int y = 0; y < kNightH; ++y)
    for (int x = 0; x < kSkyW; ++x) night.set(x, y, sky.at(x, y));
  Img wrapped(kSkyW, kNightH * 3);
  for (int y = 0; y < kNightH; ++y) {
    for (int x = 1; x < kSkyW - 1; ++x) {
      if (!rng.chance(kStarDensity)) continue;
      const double r = rng.real();
      star(wrapped, x, y + kNightH, r < 0.6 ? 0 : r < 0.92 ? 1 : r < 0.985 ? 2 : 3, ctx);
    }
  }
  for (int y = 0; y < kNightH * 3; ++y) {
    for (int x = 0; x < kSkyW; ++x) {
      const Color c = wrapped.at(x, y);
      if (c.a != 0) night.set(x, y % kNightH, c);
    }
  }
  for (int y = 0; y < kNightH; ++y)
    for (int x = 0; x < kSkyW; ++x) sky.set(x, y, night.at(x, y));
  // Below it the stars thin out toward the blue of the day sky.
  for (int y = kNightH + 2; y < 1330; ++y) {
    const double density = y < 900 ? kStarDensity : kStarDensity * (1330 - y) / 430.0;
    for (int x = 1; x < kSkyW - 1; ++x) {
      if (!rng.chance(density)) continue;
      const double r = rng.real();
      star(sky, x, y, r < 0.6 ? 0 : r < 0.92 ? 1 : r < 0.985 ? 2 : 3, ctx);
    }
  }
  // A ringed planet and a small moon for the space stretch.
  sky.ellipse(80, 1160, 8, 8, ctx.c("petal_violet_dk"));
  sky.ellipse(79, 1159, 7, 7, ctx.c("petal_violet"));
  sky.ellipse(77, 1157, 3, 3, ctx.c("coat_violet_hi"));
  for (int x = -13; x <= 13; ++x) {
    const int y = 1160 + int(std::lround(x * 0.25));
    if (std::abs(x) > 7 || x * 0.25 > 0) sky.set(80 + x, y + 1, ctx.c("rb_base_sh"));
    if (std::abs(x) > 7 || x * 0.25 > 0) sky.set(80 + x, y, ctx.c("rb_base"));
  }
  sky.ellipse(22, 1010, 4, 4, ctx.c("stone_mid"));
  sky.ellipse(21, 1009, 3.5, 3.5, ctx.c("stone_hi"));
  sky.set(20, 1008, ctx.c("stone"));
  sky.set(23, 1011, ctx.c("stone"));
  sky.ellipse(40, 560, 6, 6, ctx.c("coat_peach_dk"));
  sky.ellipse(39, 559, 5, 5, ctx.c("coat_peach"));
  sky.hline(35, 43, 561, ctx.c("coat_peach_dk"));
  // High wisps in the blue, where the clouds come.
  for (int i = 0; i < 14; ++i) {
    const int y = 1400 + i * 17 + rng.between(-4, 4);
    wisp(sky, rng.between(5, 103), y, rng.between(8, 18), ctx,
         ctx.c(y < 1500 ? "sky_07" : "sky_06"), ctx.c(y < 1500 ? "sky_08" : "sky_07"));
  }
  // The low autumn sun and three birds.
  sky.ellipse(82, 1772, 13, 13, fade(ctx.c("sky_01"), 0.6));
  sky.ellipse(82, 1772, 9, 9, ctx.c("gold_hi"));
  sky.ellipse(81, 1771, 7, 7, ctx.c("sky_01"));
  for (auto [bx, by] : {std::pair{30, 1735}, {38, 1741}, {24, 1748}}) {
    const Color b = ctx.c("outline_soft");
    sky.set(bx - 2, by - 1, b);
    sky.set(bx - 1, by, b);
    sky.set(bx, by, b);
    sky.set(bx + 1, by, b);
    sky.set(bx + 2, by - 1, b);
  }
  Box none;
  ctx.out.sprite("spr_bck_autumn", {sky}, 0, 0, &none);
  ctx.out.sprite("spr_bck_stars", {night}, 0, 0, &none);
}

// ---- mountains -------------------------------------------------------------------------
constexpr int kMountW = 108, kMountH = 96;

struct MountainColors {
  const char *far, *far_hi, *mid, *mid_hi, *near, *near_hi;
  const char* tree_colors[4];
  bool snow;
};

// Faceted peaks: a ridge of straight slopes between peaks and valleys, each peak split by
// a line from its top into a lit left face and a shaded right face.
void faceted_layer(Img& img, Rng& rng, int base_y, int min_h, int max_h, int count, Color lit,
                   Color shade, bool snow, const Ctx& ctx) {
  struct P {
    double x, y;
  };
  std::vector<P> pts;
  const double step = double(kMountW + 40) / count;
  double x = -20;
  for (int i = 0; i <= count; ++i) {
    pts.push_back({x + rng.range(-step * 0.2, step * 0.2), double(base_y - rng.between(min_h, max_h))});
    pts.push_back({x + step / 2 + rng.range(-step * 0.15, step * 0.15),
                   double(base_y - rng.between(min_h / 4, min_h / 2))});
    x += step;
  }
  for (int px = 0; px < kMountW; ++px) {
    size_t i = 0;
    while (i + 2 < pts.size() && pts[i + 1].x <= px) ++i;
    const P &a = pts[i], &b = pts[i + 1];
    const double t = (px - a.x) / (b.x - a.x);
    const double top = a.y + (b.y - a.y) * t;
    // Peak of this slope and its split line, leaning a little to the right as it falls.
    const P& peak = a.y < b.y ? a : b;
    for (int py = int(std::ceil(top)); py < kMountH; ++py) {
      const double split = peak.x + (py - peak.y) * 0.35;
      const bool is_lit = px < split;
      Color c = is_lit ? lit : shade;
      if (snow && peak.y < base_y - min_h && py < peak.y + (base_y - peak.y) * 0.3 +
                                                   ((px * 7 + py * 3) % 5 == 0 ? 1 : 0)) {
        c = ctx.c(is_lit ? "mount_snow" : "mount_snow_sh");
      }
      img.set(px, py, c);
    }
  }
}

void tree_line(Img& img, Rng& rng, int top, const MountainColors& mc, const Ctx& ctx) {
  // Rolling near hill, then round trees in front of it, darker at the bottom.
  PeriodicNoise n(rng.next(), 8);
  for (int x = 0; x < kMountW; ++x) {
    const int y0 = top + int(n(x / 14.0) * 8);
    for (int y = y0; y < kMountH; ++y) img.set(x, y, ctx.c(y < y0 + 2 ? mc.near_hi : mc.near));
  }
  for (int row = 0; row < 3; ++row) {
    const int base = top + 12 + row * 9;
    for (int x = -4; x < kMountW + 4; x += rng.between(5, 8)) {
      const double r = rng.range(3.0, 5.5);
      const int cy = base + rng.between(-2, 2);
      const Color c = ctx.c(mc.tree_colors[rng.between(0, 3)]);
      img.ellipse(x, cy, r, r * 1.15, ctx.c("forest_dark"));
      img.ellipse(x - 0.5, cy - 0.5, r - 1, r * 1.15 - 1, c);
      img.set(x - 1, cy - int(r) + 1, ctx.c("leaf_hi"));
    }
  }
  for (int y = kMountH - 10; y < kMountH; ++y)
    for (int x = 0; x < kMountW; ++x)
      if (y >= kMountH - 4 || bayer(x, y) < (y - (kMountH - 10)) / 6.0) img.set(x, y, ctx.c("forest_dark"));
}

Img mountain(const MountainColors& mc, uint64_t seed, const Ctx& ctx) {
  Img img(kMountW, kMountH);
  Rng rng(seed);
  faceted_layer(img, rng, 62, 36, 58, 4, ctx.c(mc.far_hi), ctx.c(mc.far), mc.snow, ctx);
  faceted_layer(img, rng, 74, 22, 34, 5, ctx.c(mc.mid_hi), ctx.c(mc.mid), mc.snow, ctx);
  tree_line(img, rng, 62, mc, ctx);
  return img;
}

void make_mountains(Ctx& ctx) {
  const MountainColors ordinary{"mount_far",    "mount_far_hi",  "mount_mid",
                                "mount_mid_hi", "mount_near",    "mount_near_hi",
                                {"forest", "autumn_orange", "autumn_red", "autumn_yellow"},
                                true};
  const MountainColors partner{"fmount_far",    "fmount_far_hi",  "fmount_mid",
                               "fmount_mid_hi", "fmount_near",    "fmount_near_hi",
                               {"petal_pink", "petal_white", "petal_pink_dk", "forest_hi"},
                               false};
  Box none;
  ctx.out.sprite("spr_mountain", {mountain(ordinary, 31, ctx)}, 0, 0, &none);
  Img pm = mountain(partner, 57, ctx);
  // The partner's hills carry a little heart-shaped cloud.
  const Color h = ctx.c("petal_white");
  pm.ellipse(26, 14, 2.5, 2.5, h);
  pm.ellipse(31, 14, 2.5, 2.5, h);
  for (int r = 0; r < 5; ++r) pm.hline(25 + r, 32 - r, 16 + r, h);
  ctx.out.sprite("spr_mountain_furlow", {pm}, 0, 0, &none);
}

// ---- ground ----------------------------------------------------------------------------
// 168 x 15: outline row, four rows of grass seen from above (the back decorations stand on
// its back edge, the front ones on its front), a grass lip, earth, outline. The cat stands
// on row 2. Drawn from x - 420, y - 25: origin (84, 5).
constexpr int kGroundW = 168, kGroundH = 15, kGroundStand = 2;

bool ground_mask(int x, int y) {
  // Rounded ends: the earth narrows toward the bottom like a floating clod.
  const int inset_by_row[kGroundH] = {2, 1, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 6, 9, 13};
  const int in = inset_by_row[y];
  return x >= in && x < kGroundW - in;
}

Img ground(const Ctx& ctx, uint64_t seed, bool waterfall_top) {
  Img g(kGroundW, kGroundH);
  Rng rng(seed);
  for (int y = 1; y < kGroundH - 1; ++y)
    for (int x = 1; x < kGroundW - 1; ++x) {
      if (!ground_mask(x, y)) continue;
      Color c;
      if (y <= 4) {
        c = y == 1 ? ctx.c("grass_hi") : dither(ctx.c("grass"), ctx.c("grass_hi"), 0.25, x, y);
      } else if (y == 5) {
        c = ctx.c("grass_mid");
      } else {
        const double t = (y - 6) / 7.0;
        c = t < 0.3 ? dither(ctx.c("dirt"), ctx.c("dirt_hi"), 0.3, x, y)
            : t < 0.7 ? ctx.c("dirt") : dither(ctx.c("dirt_mid"), ctx.c("dirt"), 0.4, x, y);
        if (y >= kGroundH - 3) c = ctx.c("dirt_mid");
      }
      g.set(x, y, c);
    }
  // Grass hanging over the earth, stones and roots in it.
  for (int x = 2; x < kGroundW - 2; ++x) {
    const int drop = rng.chance(0.45) ? rng.between(1, 2) : 0;
    for (int d = 1; d <= drop; ++d) g.shade(x, 5 + d, ctx.c(d == drop ? "grass_dark" : "grass_mid"));
  }
  for (int i = 0; i < 14; ++i) {
    const int sx = rng.between(6, kGroundW - 8), sy = rng.between(8, 11);
    g.shade(sx, sy, ctx.c("stone"));
    g.shade(sx + 1, sy, ctx.c("stone_mid"));
    g.shade(sx, sy - 1, ctx.c("stone_hi"));
    g.shade(sx + 1, sy + 1, ctx.c("dirt_dark"));
  }
  for (int i = 0; i < 10; ++i) {
    int rx = rng.between(8, kGroundW - 8), ry = 7;
    for (int k = 0; k < 4; ++k) {
      g.shade(rx, ry, ctx.c("dirt_dark"));
      ry += 1;
      rx += rng.between(-1, 1);
    }
  }
  // Little flecks of light grass on top.
  for (int i = 0; i < 40; ++i) g.shade(rng.between(3, kGroundW - 4), rng.between(2, 4), ctx.c("grass_hi"));
  if (waterfall_top) {
    // The river's lip: wet stone on top, a shallow stream, water slipping over the front.
    for (int y = 1; y < kGroundH - 1; ++y)
      for (int x = 1; x < kGroundW - 1; ++x) {
        if (!g.solid(x, y)) continue;
        if (y >= 6) g.set(x, y, dither(ctx.c("stone_mid"), ctx.c("stone"), (y < 9) ? 0.6 : 0.2, x, y));
      }
    for (int x = 20; x < kGroundW - 20; ++x) {
      g.shade(x, 2, ctx.c((x / 3) % 4 == 0 ? "water_foam" : "water_hi"));
      g.shade(x, 3, ctx.c((x / 5) % 3 == 0 ? "water_hi" : "water"));
      g.shade(x, 4, ctx.c("water_mid"));
    }
    for (int i = 0; i < 9; ++i) {
      const int fx = 18 + i * 16 + rng.between(-3, 3), len = rng.between(5, 8);
      for (int k = 0; k < 3; ++k)
        for (int y = 5; y < 5 + len; ++y)
          g.shade(fx + k, y, ctx.c(k == 1 ? "water_hi" : (y % 3 ? "water" : "water_mid")));
      g.shade(fx + 1, 5 + len, ctx.c("water_foam"));
    }
    for (int i = 0; i < 12; ++i) {
      const int mx = rng.between(4, kGroundW - 6);
      g.shade(mx, 6, ctx.c("grass_mid"));
      g.shade(mx + 1, 6, ctx.c("grass"));
    }
  }
  g.outline(ctx.c("outline"));
  // Tufts poking up along the back edge (over the outline row).
  for (int x = 4; x < kGroundW - 4; x += rng.between(3, 7)) g.set(x, 0, ctx.c("grass_mid"));
  return g;
}

void make_grounds(Ctx& ctx) {
  const Box box{0, kGroundStand, kGroundW, kGroundH};
  ctx.out.sprite("spr_ground", {ground(ctx, 168, false)}, kGroundW / 2, 5, &box);
  ctx.out.sprite("spr_ground_waterfall_top", {ground(ctx, 169, true)}, kGroundW / 2, 5, &box);
}

// ---- ledge decorations -----------------------------------------------------------------
constexpr int kDecoFrames = 8;

// Eight frames of a plant swaying: each row shifts by up to `amp` pixels, the top most.
std::vector<Img> sway(const Img& base, double amp, const Ctx& ctx, int phase = 0) {
  std::vector<Img> frames;
  for (int k = 0; k < kDecoFrames; ++k) {
    Img f(base.w, base.h);
    const double s = std::sin(2 * M_PI * (k + phase) / kDecoFrames);
    for (int y = 0; y < base.h; ++y) {
      const double lift = std::pow(double(base.h - 1 - y) / (base.h - 1), 1.4);
      const int dx = int(std::lround(s * amp * lift));
      for (int x = 0; x < base.w; ++x) f.set(x + dx, y, base.at(x, y));
    }
    f.outline(ctx.c("outline"));
    frames.push_back(f);
  }
  return frames;
}

void stem(Img& img, int x, int y0, int y1, const Ctx& ctx) {
  for (int y = y0; y <= y1; ++y) img.set(x, y, ctx.c("grass_mid"));
}

void make_decorations(Ctx& ctx) {
  // Front decorations stand with their bottom row at y + 20 of where they are drawn, so
  // those drawn at y - 35 stand on the front of the grass and those at y - 50 on its back.
  auto add = [&](const char* name, std::vector<Img> frames, bool centred) {
    const int w = frames[0].w, h = frames[0].h;
    Box none;
    ctx.out.sprite(name, std::move(frames), centred ? w / 2 : 0, h - 5, &none);
  };
  {  // A: pink tulip
    Img b(9, 12);
    stem(b, 4, 5, 10, ctx);
    b.set(3, 8, ctx.c("leaf"));
    b.set(2, 7, ctx.c("leaf"));
    b.set(5, 9, ctx.c("leaf"));
    b.rect(3, 2, 3, 3, ctx.c("petal_pink"));
    b.set(3, 1, ctx.c("petal_pink"));
    b.set(5, 1, ctx.c("petal_pink"));
    b.set(4, 4, ctx.c("petal_pink_dk"));
    b.set(5, 3, ctx.c("petal_pink_dk"));
    b.set(3, 2, ctx.c("petal_white"));
    add("spr_flower_a", sway(b, 1.2, ctx), true);
  }
  {  // B: daisy
    Img b(9, 12);
    stem(b, 4, 5, 10, ctx);
    b.set(5, 8, ctx.c("leaf"));
    b.set(6, 7, ctx.c("leaf"));
    for (auto [dx, dy] : {std::pair{0, -2}, {0, 2}, {-2, 0}, {2, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
      b.set(4 + dx, 3 + dy, ctx.c("petal_white"));
    b.set(4, 3, ctx.c("petal_yellow"));
    b.set(5, 4, ctx.c("cloud_shade"));
    add("spr_flower_b", sway(b, 1.0, ctx, 2), true);
  }
  {  // C: tall grass behind the ledge
    Img b(11, 15);
    const int tops[] = {3, 1, 4, 0, 2};
    for (int i = 0; i < 5; ++i) {
      const int x = 1 + i * 2;
      for (int y = tops[i]; y < 14; ++y) b.set(x + (y < 6 && i % 2 ? 1 : 0), y, ctx.c(i % 2 ? "grass_mid" : "grass"));
      b.set(x, tops[i], ctx.c("grass_hi"));
    }
    add("spr_flower_c", sway(b, 1.5, ctx, 1), true);
  }
  {  // D: bluebells
    Img b(9, 12);
    for (int y = 2; y <= 10; ++y) b.set(y < 4 ? 5 : 4, y, ctx.c("grass_mid"));
    b.set(6, 2, ctx.c("grass_mid"));
    for (auto [bx, by] : {std::pair{6, 3}, {3, 5}, {6, 6}}) {
      b.rect(bx, by, 2, 2, ctx.c("petal_blue"));
      b.set(bx + 1, by + 1, ctx.c("petal_blue_dk"));
      b.set(bx, by + 2, ctx.c("petal_blue_dk"));
    }
    add("spr_flower_d", sway(b, 1.0, ctx, 4), true);
  }
  {  // E: red toadstool that bobs
    std::vector<Img> frames;
    for (int k = 0; k < kDecoFrames; ++k) {
      Img f(12, 11);
      const int squash = (k == 3 || k == 4) ? 1 : 0;
      f.rect(4, 5 + squash, 3, 4 - squash, ctx.c("petal_white"));
      f.set(6, 7, ctx.c("cloud_shade"));
      f.ellipse(5, 4 + squash, 4.5, 2.5 - squash * 0.5, ctx.c("acc_red"));
      f.hline(2, 9, 5 + squash, ctx.c("acc_red_dk"));
      f.set(3, 3 + squash, ctx.c("white"));
      f.set(6, 2 + squash, ctx.c("white"));
      f.set(8, 4 + squash, ctx.c("white"));
      f.outline(ctx.c("outline"));
      frames.push_back(f);
    }
    add("spr_flower_e", frames, false);
  }
  {  // F: berry bush
    Img b(16, 11);
    b.ellipse(7.5, 6, 6.5, 4, ctx.c("leaf_mid"));
    b.ellipse(6.5, 5, 5, 3, ctx.c("leaf"));
    b.ellipse(5, 4, 2, 1.5, ctx.c("leaf_hi"));
    for (auto [x, y] : {std::pair{4, 7}, {9, 5}, {11, 8}, {7, 8}}) {
      b.set(x, y, ctx.c("berry_red"));
      b.set(x + 1, y, ctx.c("acc_red_dk"));
    }
    add("spr_flower_f", sway(b, 0.6, ctx, 3), false);
  }
  {  // G: autumn sapling shedding a leaf
    std::vector<Img> frames;
    const Img base = [&] {
      Img b(14, 14);
      for (int y = 6; y <= 12; ++y) b.set(6, y, ctx.c("bark"));
      b.set(7, 8, ctx.c("bark"));
      b.ellipse(6.5, 4.5, 4.5, 3.5, ctx.c("autumn_red"));
      b.ellipse(6, 4, 3.5, 2.5, ctx.c("autumn_orange"));
      b.set(4, 3, ctx.c("autumn_yellow"));
      b.set(6, 2, ctx.c("autumn_yellow"));
      b.set(8, 4, ctx.c("autumn_yellow"));
      return b;
    }();
    for (int k = 0; k < kDecoFrames; ++k) {
      Img f = base;
      const int lx = 10 + (k % 4 < 2 ? 0 : 1), ly = 5 + k;
      if (ly < 13) f.set(lx, ly, ctx.c(k % 2 ? "autumn_orange" : "autumn_yellow"));
      f.outline(ctx.c("outline"));
      frames.push_back(f);
    }
    add("spr_flower_g", frames, false);
  }
  {  // H: a small grass tuft (the most common)
    Img b(8, 9);
    const int tops[] = {3, 1, 2, 4};
    for (int i = 0; i < 4; ++i)
      for (int y = tops[i]; y < 8; ++y) b.set(1 + i + (i > 1 ? 1 : 0) - (y < 4 && i == 0 ? 0 : 0), y,
                                               ctx.c(i % 2 ? "grass" : "grass_hi"));
    add("spr_flower_h", sway(b, 1.0, ctx, 5), true);
  }
}

// ---- water -----------------------------------------------------------------------------
// The falling water is a room-wide texture: the pool ledges cut their gap's columns out of
// it by room position, the column pieces draw it whole. It repeats every 128 columns and
// every 45 rows (one row spacing), and frame k is the texture moved down by k rows, so the
// 45 frames loop and stacked pieces meet without a seam.
constexpr int kWaterW = 128, kWaterH = 45, kWaterFrames = 45;

void make_water(Ctx& ctx) {
  const char* tones[] = {"water_deep", "water_dark", "water_mid", "water", "water_hi", "water_foam"};
  PeriodicNoise broad(451, 16), fine(452, 32);
  Rng rng(45);
  // Base tone per column, and streaks that run down it.
  std::vector<int> tone(kWaterW);
  for (int x = 0; x < kWaterW; ++x) {
    const double v = 0.6 * broad(x / 8.0) + 0.4 * fine(x / 4.0);
    tone[size_t(x)] = 1 + int(v * 3.2);
  }
  Img tex(kWaterW, kWaterH);
  for (int x = 0; x < kWaterW; ++x)
    for (int y = 0; y < kWaterH; ++y) tex.set(x, y, ctx.c(tones[tone[size_t(x)]]));
  for (int i = 0; i < 150; ++i) {
    const int x = rng.between(0, kWaterW - 1), y0 = rng.between(0, kWaterH - 1), len = rng.between(4, 14);
    const int lvl = std::min(5, tone[size_t(x)] + (rng.chance(0.3) ? 2 : 1));
    for (int k = 0; k < len; ++k) tex.set(x, (y0 + k) % kWaterH, ctx.c(tones[lvl]));
  }
  for (int i = 0; i < 40; ++i) {  // darker gaps between sheets
    const int x = rng.between(0, kWaterW - 1), y0 = rng.between(0, kWaterH - 1), len = rng.between(6, 18);
    for (int k = 0; k < len; ++k) tex.set(x, (y0 + k) % kWaterH, ctx.c(tones[std::max(0, tone[size_t(x)] - 1)]));
  }
  std::vector<Img> frames, drops;
  Img dtex(kWaterW, kWaterH);
  for (int i = 0; i < 170; ++i) {
    const int x = rng.between(0, kWaterW - 1), y = rng.between(0, kWaterH - 1);
    const int len = rng.between(1, 3);
    for (int k = 0; k < len; ++k) dtex.set(x, (y + k) % kWaterH, ctx.c(k == 0 ? "white" : "water_foam"));
    if (rng.chance(0.3)) dtex.set((x + 1) % kWaterW, y, ctx.c("water_foam"));
  }
  for (int k = 0; k < kWaterFrames; ++k) {
    Img f(kWaterW, kWaterH), d(kWaterW, kWaterH);
    for (int y = 0; y < kWaterH; ++y)
      for (int x = 0; x < kWaterW; ++x) {
        f.set(x, y, tex.at(x, ((y - k) % kWaterH + kWaterH) % kWaterH));
        d.set(x, y, dtex.at(x, ((y - 2 * k) % kWaterH + kWaterH) % kWaterH));
      }
    frames.push_back(f);
    drops.push_back(d);
  }
  Box none;
  ctx.out.sprite("spr_waterfall", std::move(frames), 0, 0, &none);
  ctx.out.sprite("spr_waterfall_drops", std::move(drops), 0, 0, &none);
}

// ---- logs ------------------------------------------------------------------------------
// 36 x 12, drawn from x - 90 and y - 35: origin (18, 7). The cat bounces on rows 3 up.
constexpr int kLogW = 36, kLogH = 12;

Img log_body(const Ctx& ctx) {
  Img b(30, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 30; ++x) {
      const char* c = y == 0 ? "wood_hi" : y < 3 ? "wood" : y < 5 ? "wood_mid" : "wood_dark";
      b.set(x, y, ctx.c(c));
    }
  for (int x = 3; x < 27; x += 5) {
    b.hline(x, x + 2, 2 + (x % 3), ctx.c("wood_mid"));
    b.set(x + 1, 5, ctx.c("wood_dark"));
  }
  b.set(12, 1, ctx.c("wood_hi"));
  // End cap with rings on the right, a stub of a branch on top.
  b.ellipse(27, 3, 2, 3, ctx.c("wood_hi"));
  b.ellipse(27, 3, 1, 1.5, ctx.c("wood"));
  b.set(27, 3, ctx.c("wood_mid"));
  return b;
}

void make_logs(Ctx& ctx) {
  const Img body = log_body(ctx);
  const Box box{2, 3, kLogW - 2, 10};
  auto water_line = [&](Img& f, int y, int phase) {
    for (int x = 1; x < kLogW - 1; ++x) {
      const bool foam = ((x + phase) % 6) < 2;
      if (!f.solid(x, y) || foam) f.set(x, y, ctx.c(foam ? "water_foam" : "water_hi"));
    }
  };
  std::vector<Img> floating, sinking, resting;
  for (int k = 0; k < 8; ++k) {
    Img f(kLogW, kLogH);
    const int bob = (k / 2) % 2;
    f.draw(body, 3, 2 + bob);
    f.outline(ctx.c("outline"));
    water_line(f, 9, k);
    f.set(1 + (k % 4), 10, ctx.c("water_foam"));
    f.set(kLogW - 2 - (k % 4), 10, ctx.c("water_foam"));
    floating.push_back(f);
  }
  for (int k = 0; k < 6; ++k) {
    Img f(kLogW, kLogH);
    const int down = k * 2;
    f.draw(body, 3, 2 + down);
    f.outline(ctx.c("outline"));
    for (int y = 9; y < kLogH; ++y)
      for (int x = 0; x < kLogW; ++x)
        if (f.solid(x, y)) f.set(x, y, ctx.c(y == 9 ? "water_hi" : "water"));
    water_line(f, 9, k * 2);
    if (k > 1) {
      f.set(8 + k, 7 - k / 2, ctx.c("water_foam"));
      f.set(24 - k, 6 - k / 2, ctx.c("water_foam"));
    }
    sinking.push_back(f);
  }
  // Resting at the brink, then rocking harder and harder as the water pushes it over.
  Img outlined(32, 9);
  outlined.draw(body, 1, 1);
  outlined.outline(ctx.c("outline"));
  for (int k = 0; k < 16; ++k) {
    Img f(kLogW, kLogH);
    const double angle = k == 0 ? 0 : std::sin(k * 1.3) * std::min(14.0, 1.2 * k);
    draw_rotated(f, outlined, kLogW / 2.0, 6, angle);
    if (k > 0) water_line(f, 10, k);
    if (k >= 12) {  // the splash as it goes over
      for (int i = 0; i < 5; ++i) f.set(4 + i * 7 + (k % 2), 1 + (i + k) % 3, ctx.c("water_foam"));
    }
    resting.push_back(f);
  }
  ctx.out.sprite("spr_log", std::move(floating), kLogW / 2, 7, &box);
  ctx.out.sprite("spr_log_sinking", std::move(sinking), kLogW / 2, 7, &box);
  ctx.out.sprite("spr_log_resting", std::move(resting), kLogW / 2, 7, &box);
}

}  // namespace

void make_grass_stretch(Ctx& ctx) {
  ctx.out.set_section("backdrop");
  make_sky(ctx);
  make_mountains(ctx);
  ctx.out.set_section("grass");
  make_grounds(ctx);
  make_decorations(ctx);
  make_water(ctx);
  make_logs(ctx);
}

}  // namespace ag
