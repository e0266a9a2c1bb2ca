// The upper stretches: the tall tree and its six branch kinds, the cloud ledges and the
// far cloud, the satellites and the rocket, the rainbow ledges, and the coins.
#include <algorithm>
#include <cmath>

#include "draw_util.h"
#include "recipes.h"

namespace ag {

namespace {

// ---- tree ------------------------------------------------------------------------------
// Two frames of 100 x 1120 stacked (frame 1 above frame 0): 11200 room pixels, the whole
// touch band. The trunk's middle is 25 room pixels right of the tree's x (column 45).
// Its half-width follows the branch tables so that every branch, at any of its offsets,
// reaches the bark: wide at the roots, narrowing toward the crown.
constexpr int kTreeW = 100, kTreeFrameH = 1120, kTreeH = 2 * kTreeFrameH, kTrunkCol = 45;

struct WidthStop {
  double d, half;  // height above the base and half-width, room pixels
};
// The widest boughs of the lower bands (left kinds out to 205 / 280 / 375, right kinds to
// 320 / 360 below 1000) need the full width up to 2000 before the trunk narrows.
constexpr WidthStop kTrunk[] = {{0, 150},    {150, 135},  {1000, 130}, {2000, 115}, {3000, 90},
                                {8500, 85},  {9300, 60},  {10000, 50}, {11200, 48}};

double trunk_half(double d) {
  for (size_t i = 0; i + 1 < std::size(kTrunk); ++i)
    if (d <= kTrunk[i + 1].d)
      return kTrunk[i].half + (kTrunk[i + 1].half - kTrunk[i].half) * (d - kTrunk[i].d) / (kTrunk[i + 1].d - kTrunk[i].d);
  return kTrunk[std::size(kTrunk) - 1].half;
}

void make_tree(Ctx& ctx) {
  Img t(kTreeW, kTreeH);
  Rng rng(44);
  PeriodicNoise groove(71, 64);
  for (int y = 0; y < kTreeH; ++y) {
    const double d = (kTreeH - y) * 5.0;
    const double half = trunk_half(d) / 5.0;
    const int l = int(std::lround(kTrunkCol + 0.5 - half)), r = int(std::lround(kTrunkCol + 0.5 + half)) - 1;
    for (int x = l; x <= r; ++x) {
      const double u = (x - l) / std::max(1.0, double(r - l));  // 0 left .. 1 right
      Color c = u < 0.18 ? ctx.c("bark_hi") : u > 0.8 ? ctx.c("bark_dark") : ctx.c("bark");
      // Grooves of bark that wander slowly up the trunk.
      const double g = groove((x * 7 + y * 0.15) / 6.0);
      if (u > 0.1 && u < 0.92 && g > 0.78) c = ctx.c("bark_dark");
      if (u >= 0.18 && u < 0.3 && g < 0.2) c = ctx.c("bark_hi");
      t.set(x, y, c);
    }
  }
  // Knots, a hollow and moss.
  for (int i = 0; i < 60; ++i) {
    const int y = rng.between(140, kTreeH - 40);
    const double half = trunk_half((kTreeH - y) * 5.0) / 5.0;
    const int x = kTrunkCol + int(rng.range(-half * 0.5, half * 0.5));
    t.shade(x, y, ctx.c("bark_dark"));
    t.shade(x + 1, y, ctx.c("bark_dark"));
    t.shade(x, y - 1, ctx.c("wood_mid"));
    if (i % 3 == 0) {
      t.shade(x - 2, y + 3, ctx.c("leaf_mid"));
      t.shade(x - 1, y + 3, ctx.c("leaf"));
      t.shade(x - 2, y + 4, ctx.c("leaf_dark"));
    }
  }
  t.ellipse(kTrunkCol + 3, kTreeH - 260, 3, 4, ctx.c("outline"));
  t.ellipse(kTrunkCol + 3, kTreeH - 259, 2, 3, ctx.c("bark_dark"));
  // Roots flaring into the grass.
  for (int i = -3; i <= 3; ++i) {
    int x = kTrunkCol + i * 6, y = kTreeH - 12;
    for (int k = 0; k < 10; ++k) {
      t.rect(x - 1, y, 3, 2, ctx.c(k < 3 ? "bark" : "bark_dark"));
      x += i < 0 ? -1 : i > 0 ? 1 : 0;
      ++y;
    }
  }
  for (int x = 0; x < kTreeW; ++x) {
    const int top = kTreeH - 4 - int(std::lround(2 * std::sin(x * 0.4)));
    for (int y = top; y < kTreeH; ++y) t.set(x, y, ctx.c(y == top ? "grass_hi" : "grass"));
  }
  // The crown: a round heap of autumn leaves.
  const char* leaves[] = {"leaf_mid", "leaf", "autumn_orange", "autumn_yellow", "autumn_red", "leaf_hi"};
  Img crown(kTreeW, 170);
  for (int i = 0; i < 70; ++i) {
    const double a = rng.range(0, 2 * M_PI), rr = std::sqrt(rng.real());
    const double cx = kTrunkCol + 0.5 + std::cos(a) * rr * 38, cy = 80 + std::sin(a) * rr * 60;
    const double r = rng.range(7, 13);
    crown.ellipse(cx, cy, r, r * 0.9, ctx.c("leaf_dark"));
    crown.ellipse(cx - 1, cy - 1, r - 1.5, r * 0.9 - 1.5, ctx.c(leaves[rng.between(0, 4)]));
    crown.ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.25, ctx.c(leaves[5]));
  }
  crown.outline(ctx.c("outline"));
  t.draw(crown, 0, 0);
  // Leafy tufts and hanging vines along the trunk.
  for (int i = 0; i < 30; ++i) {
    const int y = rng.between(200, kTreeH - 120);
    const double half = trunk_half((kTreeH - y) * 5.0) / 5.0;
    const int side = rng.chance(0.5) ? -1 : 1;
    const int x = kTrunkCol + int(side * half);
    Img tuft(12, 10);
    tuft.ellipse(6, 5, 4, 3, ctx.c(leaves[rng.between(0, 4)]));
    tuft.set(5, 3, ctx.c("leaf_hi"));
    tuft.outline(ctx.c("outline"));
    t.draw(tuft, x - 6, y - 5);
  }
  // Trunk outline, then split into the two stacked frames.
  Img outlined(kTreeW, kTreeH);
  outlined.draw(t, 0, 0);
  outlined.outline(ctx.c("outline"));
  Box none;
  ctx.out.sprite("spr_tree", {outlined.crop(0, kTreeFrameH, kTreeW, kTreeFrameH), outlined.crop(0, 0, kTreeW, kTreeFrameH)},
                 kTreeW / 2 - 10, kTreeFrameH, &none);
}

// ---- branches --------------------------------------------------------------------------
// Each kind is drawn with its top-left at a fixed offset from the branch's (x, y); the
// offsets put the bough's top, where the cat lands, 15 room pixels above the row, like a
// ledge. Left kinds grow from the trunk (their right end) out to the left, right kinds the
// other way. Lengths are chosen so that every branch of the tables meets the trunk.
struct BranchKind {
  const char* name;
  int ox, oy;    // room offset of the picture's top-left from (x, y), as the game draws it
  int length;    // native pixels
  bool left;     // grows out to the left
  int leaves;    // leaf clusters along it
};
constexpr BranchKind kBranches[] = {
    {"spr_branch_left", 75, 15, 37, true, 1},
    {"spr_branch_two_left", 100, 40, 56, true, 2},
    {"spr_branch_three_left", 130, 45, 81, true, 3},
    {"spr_branch_right", 170, 15, 50, false, 1},
    {"spr_branch_two_right", 210, 25, 58, false, 2},
    {"spr_branch_three_right", 80, 10, 36, false, 1},
};

void make_branches(Ctx& ctx) {
  for (const BranchKind& k : kBranches) {
    const int surface = std::max(1, (k.oy - 15) / 5 + 1);  // first row of wood
    const int h = surface + 9;
    Img wood(k.length, h), glow(k.length, h);
    Rng rng(uint64_t(k.length) * 13 + k.ox);
    for (int i = 0; i < k.length; ++i) {
      // Distance from the trunk end: thick there, tapering to the tip.
      const int from_trunk = k.left ? k.length - 1 - i : i;
      const double thick = 5.0 - 2.0 * from_trunk / k.length;
      const int y0 = surface + (from_trunk > k.length - 6 ? -1 : 0);
      for (int y = y0; y < y0 + int(std::lround(thick)); ++y)
        wood.set(i, y, ctx.c(y == y0 ? "bark_hi" : y == y0 + int(std::lround(thick)) - 1 ? "bark_dark" : "bark"));
      if (i % 7 == 3) wood.shade(i, y0 + 2, ctx.c("bark_dark"));
      glow.set(i, y0, ctx.c("highlight"));
    }
    // Leaf clusters on top toward the tip, a twig underneath.
    for (int c = 0; c < k.leaves; ++c) {
      const int from_trunk = k.length - 8 - c * (k.length / (k.leaves + 1));
      const int cx = k.left ? k.length - 1 - from_trunk : from_trunk;
      const char* col = c % 2 ? "autumn_orange" : "leaf";
      wood.ellipse(cx, surface - 1, 3.5, 2, ctx.c(col));
      wood.ellipse(cx - 1, surface - 2, 2, 1, ctx.c(c % 2 ? "autumn_yellow" : "leaf_hi"));
      glow.ellipse(cx - 1, surface - 2, 2.5, 1.2, ctx.c("leaf_hi"));
    }
    const int twig = k.left ? k.length / 3 : 2 * k.length / 3;
    wood.line(twig, surface + 4, twig + (k.left ? -3 : 3), surface + 7, ctx.c("bark_dark"));
    wood.set(twig + (k.left ? -4 : 4), surface + 7, ctx.c("leaf"));
    (void)rng;
    wood.outline(ctx.c("outline"));
    const Box box{0, surface, k.length, surface + 4};
    ctx.out.sprite(k.name, {wood, glow}, k.ox / 5, k.oy / 5, &box);
  }
}

// ---- clouds ----------------------------------------------------------------------------
// Cloud ledges are 146 wide: with the pair's centres 860 apart the solid parts leave a
// 180-pixel gap. The cat stands 15 room pixels above the row, with the fluffy top around
// its feet and the front layer (frame 1) drawn over it.
constexpr int kCloudW = 146, kCloudH = 20;

Img cloud_shape(const Ctx& ctx, uint64_t seed, int w, int h, const char* top, const char* mid,
                const char* under, int base_row) {
  Img c(w, h);
  Rng rng(seed);
  for (int x = 6; x < w - 6; x += rng.between(7, 11)) {
    const double r = rng.range(4.5, 7.5);
    c.ellipse(x, base_row - r * 0.6, r, r * 0.85, ctx.c(mid));
  }
  c.ellipse(w / 2.0, base_row + 1, w / 2.0 - 3, 4.5, ctx.c(mid));
  // Shade the underside, light the tops.
  Img src = c;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!src.solid(x, y)) continue;
      if (!src.solid(x, y - 1) || !src.solid(x, y - 2)) c.set(x, y, ctx.c(top));
      else if (!src.solid(x, y + 2)) c.set(x, y, ctx.c(under));
    }
  return c;
}

void make_clouds(Ctx& ctx) {
  for (int kind = 1; kind <= 2; ++kind) {
    const int stand_row = kind == 1 ? kCloudH - 9 : kCloudH - 7;
    Img back = cloud_shape(ctx, 90 + kind, kCloudW, kCloudH, "cloud_white", kind == 1 ? "cloud_hi" : "cloud_shade",
                           "cloud_dark", stand_row + 3);
    back.outline(ctx.c("outline_soft"));
    // Front layer: a row of low puffs in front of the cat's feet.
    Img front(kCloudW, kCloudH);
    Rng rng(300 + kind);
    for (int x = 4; x < kCloudW - 4; x += rng.between(8, 12)) {
      const double r = rng.range(3, 4.5);
      front.ellipse(x, stand_row + 3, r + 1, r * 0.8, ctx.c("cloud_white"));
    }
    Img fsrc = front;
    for (int y = 0; y < kCloudH; ++y)
      for (int x = 0; x < kCloudW; ++x)
        if (fsrc.solid(x, y) && !fsrc.solid(x, y + 1)) front.set(x, y, ctx.c("cloud_shade"));
    front.outline(ctx.c("outline_soft"));
    const Box box{5, stand_row, kCloudW - 5, kCloudH};
    ctx.out.sprite("spr_fcloud_" + std::to_string(kind), {back, front}, kCloudW / 2, kind == 1 ? kCloudH - 6 : kCloudH - 4, &box);
  }
  Img far = cloud_shape(ctx, 77, 90, 30, "cloud_far", "cloud_far", "cloud_far_sh", 24);
  Box none;
  ctx.out.sprite("spr_bckcloud_1", {far}, 45, 29, &none);
  // The collision picture of a cloud that has left the room: nothing to hit.
  ctx.out.sprite("spr_cloud_false_mask", {Img(1, 1)}, 0, 0, &none);
}

// ---- space -----------------------------------------------------------------------------
void make_space(Ctx& ctx) {
  {  // satellite: 34 x 16, drawn with its right edge at x and its top at y - 40
    Img s(34, 16);
    for (int side : {0, 1}) {
      const int x0 = side ? 21 : 1;
      s.rect(x0, 6, 12, 6, ctx.c("panel"));
      for (int x = x0; x < x0 + 12; x += 3) s.rect(x, 6, 1, 6, ctx.c("panel_dark"));
      s.rect(x0, 8, 12, 1, ctx.c("panel_dark"));
      s.rect(x0 + 1, 6, 1, 2, ctx.c("panel_hi"));
    }
    s.rect(13, 9, 8, 1, ctx.c("metal_dark"));
    s.rect(14, 4, 6, 10, ctx.c("metal"));
    s.rect(14, 4, 6, 2, ctx.c("metal_hi"));
    s.rect(14, 12, 6, 2, ctx.c("metal_mid"));
    s.rect(15, 7, 4, 3, ctx.c("gold"));
    s.set(15, 7, ctx.c("gold_hi"));
    s.line(17, 4, 20, 1, ctx.c("metal_dark"));
    s.ellipse(20.5, 1.5, 1.5, 1, ctx.c("rocket_red"));
    s.outline(ctx.c("outline"));
    const Box box{1, 4, 33, 14};
    ctx.out.sprite("spr_satellite_1", {s}, 34, 8, &box);
  }
  {  // rocket: 50 x 22 flying left, six frames of flame
    std::vector<Img> frames;
    for (int k = 0; k < 6; ++k) {
      Img r(50, 22);
      // flame
      const int len = 7 + (k % 3) * 2 - (k == 4 ? 2 : 0);
      r.ellipse(39 + len / 2.0, 11.5, len / 2.0 + 1, 3 + (k % 2), ctx.c("flame_red"));
      r.ellipse(38 + len / 3.0, 11.5, len / 3.0 + 1, 2, ctx.c("flame_orange"));
      r.ellipse(38, 11.5, 2.5, 1.2, ctx.c("flame_yellow"));
      // hull
      r.rect(8, 7, 28, 10, ctx.c("metal_hi"));
      r.rect(8, 14, 28, 3, ctx.c("metal"));
      r.ellipse(8, 11.5, 6, 4.6, ctx.c("rocket_red"));
      r.rect(8, 7, 28, 1, ctx.c("white"));
      r.rect(22, 7, 3, 10, ctx.c("rocket_red"));
      r.rect(22, 15, 3, 2, ctx.c("rocket_red_dk"));
      r.ellipse(15, 11, 2.5, 2.5, ctx.c("metal_dark"));
      r.ellipse(15, 11, 1.8, 1.8, ctx.c("glass"));
      r.set(14, 10, ctx.c("white"));
      // fins
      for (int s : {-1, 1}) {
        const int y = s < 0 ? 4 : 17;
        for (int i = 0; i < 4; ++i) r.hline(30 + i, 35, y + (s < 0 ? i : -i) + (s < 0 ? 0 : 0), ctx.c("rocket_red"));
        r.hline(30, 35, s < 0 ? 3 : 20, ctx.c("rocket_red_dk"));
      }
      r.rect(35, 8, 2, 8, ctx.c("metal_dark"));
      r.outline(ctx.c("outline"));
      frames.push_back(r);
    }
    const Box box{3, 6, 37, 18};
    ctx.out.sprite("spr_rocket", std::move(frames), 19, 12, &box);
  }
}

// ---- rainbow ---------------------------------------------------------------------------
// 160 x 10, drawn at 60 % from x - 400 and y - 15; the base picture under it is the
// collision shape. The gap-side end is rounded.
constexpr int kRbW = 160, kRbH = 10;

void make_rainbow(Ctx& ctx) {
  const char* stripes[] = {"rb_red", "rb_orange", "rb_yellow", "rb_green", "rb_blue", "rb_violet"};
  auto mask = [](int x, int y, bool gap_right) {
    const int e = gap_right ? kRbW - 1 - x : x;  // distance from the gap end
    const int inset[kRbH] = {4, 2, 1, 0, 0, 0, 0, 1, 2, 4};
    return e >= inset[y];
  };
  for (int side = 0; side < 2; ++side) {
    const bool gap_right = side == 0;  // the left ledge has the gap on its right
    Img base(kRbW, kRbH + 2);
    for (int y = 0; y < kRbH; ++y)
      for (int x = 0; x < kRbW; ++x)
        if (mask(x, y, gap_right)) base.set(x, y + 1, ctx.c(y < 2 ? "cloud_white" : y > 7 ? "rb_base_sh" : "rb_base"));
    base.outline(ctx.c("outline"));
    std::vector<Img> frames;
    for (int k = 0; k < 8; ++k) {
      Img f(kRbW, kRbH + 2);
      for (int y = 0; y < kRbH; ++y)
        for (int x = 0; x < kRbW; ++x) {
          if (!mask(x, y, gap_right) || y < 2 || y > 7) continue;
          Color c = ctx.c(stripes[y - 2]);
          // A bright glint runs along the bow.
          const int glint = (x + y * 2 - k * 20) % kRbW;
          if (glint >= 0 && glint < 4) c = mix(c, ctx.c("white"), 0.6);
          f.set(x, y + 1, c);
        }
      for (int s = 0; s < 5; ++s) {
        const int sx = (s * 37 + k * 11) % kRbW, sy = 1 + (s * 3 + k) % 9;
        if (mask(sx, std::min(sy, kRbH - 1), gap_right)) f.set(sx, sy, ctx.c("star_hi"));
      }
      frames.push_back(f);
    }
    const std::string nm = gap_right ? "left" : "right";
    const Box box{gap_right ? 0 : 2, 1, gap_right ? kRbW - 2 : kRbW, kRbH + 1};
    Box none;
    ctx.out.sprite("spr_rainbow_base_" + nm, {base}, kRbW / 2, 3, &box);
    ctx.out.sprite("spr_rainbow_" + nm, std::move(frames), kRbW / 2, 3, &none);
  }
}

// ---- coins -----------------------------------------------------------------------------
Img coin_face(const Ctx& ctx, int w) {
  Img c(12, 12);
  if (w <= 1) {
    c.rect(5, 1, 2, 10, ctx.c("gold_mid"));
    c.rect(5, 1, 1, 10, ctx.c("gold"));
  } else {
    c.ellipse(5.5, 5.5, w / 2.0, 5, ctx.c("gold_dark"));
    c.ellipse(5.5 - (w > 6 ? 0.5 : 0), 5, w / 2.0 - 0.8, 4.2, ctx.c("gold"));
    if (w >= 8) {
      // A paw print pressed into the coin.
      for (auto [x, y] : {std::pair{4, 3}, {7, 3}, {3, 5}, {8, 5}}) c.set(x, y, ctx.c("gold_mid"));
      c.rect(4, 6, 4, 3, ctx.c("gold_mid"));
      c.set(3, 2, ctx.c("gold_hi"));
      c.set(2, 3, ctx.c("gold_hi"));
    } else {
      c.set(int(5.5 - w / 4.0), 3, ctx.c("gold_hi"));
    }
  }
  c.outline(ctx.c("outline"));
  return c;
}

void make_coins(Ctx& ctx) {
  const int widths[] = {10, 8, 5, 1, 5, 8, 10, 10};
  std::vector<Img> spin;
  for (int w : widths) spin.push_back(coin_face(ctx, w));
  const Box box{1, 1, 11, 11};
  ctx.out.sprite("spr_catcoin", spin, 6, 6, &box);
  std::vector<Img> pop;
  for (int k = 0; k < 8; ++k) {
    Img p(18, 18);
    const double r = 2 + k * 1.1;
    if (k < 6) p.ring(8.5, 8.5, r, r, ctx.c(k < 3 ? "gold_hi" : "gold"));
    for (int s = 0; s < 4; ++s) {
      const double a = s * M_PI / 2 + M_PI / 4;
      const int x = int(std::lround(8.5 + std::cos(a) * (r + 1.5))), y = int(std::lround(8.5 + std::sin(a) * (r + 1.5)));
      if (k < 7) p.set(x, y, ctx.c(k % 2 ? "white" : "gold_hi"));
    }
    pop.push_back(p);
  }
  Box none;
  ctx.out.sprite("spr_catcoin_pop", pop, 9, 9, &none);
  std::vector<Img> grow;
  for (int k = 0; k < 6; ++k) {
    const Img full = coin_face(ctx, 10);
    const int s = 4 + k * 2;  // 4 .. 14 shown as a centred, scaled coin
    Img f(14, 14);
    f.draw(full.resized(std::min(s, 12), std::min(s, 12)), 7 - std::min(s, 12) / 2, 7 - std::min(s, 12) / 2);
    grow.push_back(f);
  }
  ctx.out.sprite("spr_catcoin_bigsmall", grow, 7, 7, &none);
}

}  // namespace

void make_upper_stretches(Ctx& ctx) {
  ctx.out.set_section("tree");
  make_tree(ctx);
  make_branches(ctx);
  ctx.out.set_section("sky_stretches");
  make_clouds(ctx);
  make_space(ctx);
  make_rainbow(ctx);
  ctx.out.set_section("coins");
  make_coins(ctx);
}

}  // namespace ag
