// The software renderer's pixel rules on small canvases.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>

#include "platform/draw.h"
#include "platform/png_io.h"
#include "test_support.h"

namespace mc {
namespace {

struct Px {
  int r, g, b, a;
  bool operator==(const Px&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Px& p) {
  return o << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}
Px at(const Canvas& c, int x, int y) {
  const uint8_t* p = c.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// A sprite whose frame pixels are given as a list of RGBA values, row by row.
const Sprite& make_sprite(SpriteBank& bank, int w, int h, int frames, std::vector<Px> px,
                          int ox = 0, int oy = 0) {
  RgbaImage img;
  img.w = w * frames;
  img.h = h;
  for (const Px& p : px) img.px.insert(img.px.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b), uint8_t(p.a)});
  return bank.add("s", img, frames, ox, oy);
}

// Which columns of row 0 a rectangle covers, as a string of '#' and '.'.
std::string covered_row(double x, double w, double scale) {
  Canvas c(8, 1);
  Draw d({&c, 0, 0, scale});
  d.rect(x, 0, w, 1 / scale, {255, 255, 255});
  std::string out;
  for (int i = 0; i < c.w(); ++i) out += c.pixel(i, 0)[3] ? '#' : '.';
  return out;
}

TEST(Draw, RectangleEdgesRoundToNearestPixel) {
  struct Case {
    double x, w, scale;
    const char* row;
  };
  const Case cases[] = {
      {2, 3, 1, "..###..."},
      {2.5, 3, 1, "...###.."},     // halves round up
      {2.49, 3, 1, "..###..."},
      {-2, 4, 1, "##......"},      // clipped on the left
      {6, 5, 1, "......##"},       // clipped on the right
      {10, 5, 0.2, "..#....."},    // room 10..15 at one fifth: pixel 2
      {12, 6, 0.2, "..##...."},    // 2.4 -> 2, 3.6 -> 4: edges round separately
      {12.5, 5, 0.2, "...#...."},   // 2.5 -> 3, 3.5 -> 4
      {3, 0.2, 1, "........"},     // thinner than half a pixel covers nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(covered_row(c.x, c.w, c.scale), c.row) << "x=" << c.x << " w=" << c.w << " scale=" << c.scale;
  }
}

// A piece dragged absurdly far (or to a NaN) is off the canvas, not undefined behaviour:
// the sanitizer build aborts on an out-of-range conversion.
TEST(Draw, FarAndNanPositionsAreClampedOffTheCanvas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, w, scale;
    const char* row;
  };
  const Case cases[] = {
      {1e10, 3, 1, "........"},   {-1e10, 3, 1, "........"}, {-1e10, 2e10, 1, "########"},
      {2, 1e300, 1, "..######"},  {nan, 3, 1, "........"},   {2, nan, 1, "........"},
      {-inf, inf, 1, "........"}, {1e300, 1, 1e300, "........"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(covered_row(c.x, c.w, c.scale), c.row) << "x=" << c.x << " w=" << c.w << " scale=" << c.scale;

  SpriteBank bank;
  const Sprite& s = make_sprite(bank, 1, 1, 1, {{255, 0, 0, 255}});
  Canvas canvas(8, 8);
  Draw d({&canvas, 0, 0, 1});
  for (double x : {1e10, -1e10, nan}) d.sprite(s, 0, x, 2, 1);
  d.sprite_stretched(s, 0, -1e10, 0, 2e10, 1);  // covers row 0 from far left to far right
  EXPECT_EQ(at(canvas, 7, 0), (Px{255, 0, 0, 255}));
  EXPECT_EQ(at(canvas, 0, 2), (Px{0, 0, 0, 0}));
}

TEST(Draw, ArtAtFiveTimesIsOnePixelPerArtPixelOnTheFrameImage) {
  SpriteBank bank;
  const Px R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
  const Sprite& s = make_sprite(bank, 2, 2, 1, {R, G, B, W}, 1, 1);
  Canvas c(4, 4);
  Draw d({&c, 100, 200, 0.2});  // view origin (100, 200)
  d.sprite(s, 0, 110, 215);     // origin (1,1) at 5x: top-left at room (105, 210) -> (1, 2)
  EXPECT_EQ(at(c, 1, 2), R);
  EXPECT_EQ(at(c, 2, 2), G);
  EXPECT_EQ(at(c, 1, 3), B);
  EXPECT_EQ(at(c, 2, 3), W);
  EXPECT_EQ(at(c, 0, 2).a, 0);
  EXPECT_EQ(at(c, 3, 3).a, 0);
}

TEST(Draw, StretchedPicturesSampleNearestAtPixelCentres) {
  SpriteBank bank;
  const Px R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255};
  const Sprite& s = make_sprite(bank, 3, 1, 1, {R, G, B});
  Canvas c(6, 1);
  Draw d({&c, 0, 0, 1});
  d.sprite_stretched(s, 0, 0, 0, 6, 1);
  const Px want[] = {R, R, G, G, B, B};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(at(c, i, 0), want[i]) << i;
  // Shrunk to two pixels: centres at 0.75 and 2.25 source pixels.
  Canvas c2(2, 1);
  Draw d2({&c2, 0, 0, 1});
  d2.sprite_stretched(s, 0, 0, 0, 2, 1);
  EXPECT_EQ(at(c2, 0, 0), R);
  EXPECT_EQ(at(c2, 1, 0), B);
}

TEST(Draw, FramesPartsAndClipping) {
  SpriteBank bank;
  const Px R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, K{0, 0, 0, 255};
  // Two frames of 2x1: frame 0 = R G, frame 1 = B K.
  const Sprite& s = make_sprite(bank, 2, 1, 2, {R, G, B, K});
  Canvas c(4, 1);
  Draw d({&c, 0, 0, 1});
  d.sprite(s, 3.7, 0, 0, 1);  // frame 3.7 wraps to 1
  EXPECT_EQ(at(c, 0, 0), B);
  EXPECT_EQ(at(c, 1, 0), K);
  d.sprite_part(s, 0, 1, 0, 1, 1, 3, 0, 1);  // the G pixel at x=3
  EXPECT_EQ(at(c, 3, 0), G);
  d.sprite(s, 0, -1, 0, 1);  // half off the left edge
  EXPECT_EQ(at(c, 0, 0), G);
  d.sprite(s, 0, 100, 100, 1);  // far off: nothing, no crash
}

TEST(Draw, OpacityAdditiveAndMakeOpaque) {
  Canvas c(3, 1);
  c.clear(0, 0, 200, 255);
  Draw d({&c, 0, 0, 1});
  d.alpha = 0.5;
  d.rect(0, 0, 1, 1, {255, 255, 255});
  EXPECT_EQ(at(c, 0, 0), (Px{128, 128, 228, 255}));
  d.blend = Blend::add;
  d.alpha = 1;
  d.rect(1, 0, 1, 1, {100, 100, 100});
  EXPECT_EQ(at(c, 1, 0), (Px{100, 100, 255, 255}));  // clamped at 255

  Canvas t(2, 1);  // a half-transparent pixel and an empty one
  t.row(0)[0] = 10, t.row(0)[1] = 20, t.row(0)[2] = 30, t.row(0)[3] = 90;
  Draw dt({&t, 0, 0, 1});
  dt.make_opaque();
  EXPECT_EQ(at(t, 0, 0), (Px{10, 20, 30, 255}));
  EXPECT_EQ(at(t, 1, 0), (Px{0, 0, 0, 255}));
}

// Blending, byte by byte: round(s * a / 255) + round(d * (255 - a) / 255) per colour,
// a + round(d * (255 - a) / 255) for alpha, a being the pixel's alpha times the opacity.
// Every way a picture reaches the canvas (at its own size, stretched, at full and partial
// opacity) must give these bytes.
int mul(int a, int b) { return (2 * a * b + 255) / 510; }
Px blended(Px s, Px d, int opacity) {
  const int a = mul(s.a, opacity), ia = 255 - a;
  return {mul(s.r, a) + mul(d.r, ia), mul(s.g, a) + mul(d.g, ia), mul(s.b, a) + mul(d.b, ia),
          a + mul(d.a, ia)};
}

TEST(Draw, BlendedPixelsFollowTheByteFormula) {
  // Read two at a time where it can: an empty pair, an opaque pair, mixed pairs, a last
  // pixel alone.
  const std::vector<Px> src = {
      {255, 0, 17, 0},    {9, 9, 9, 0},         // empty pair
      {90, 180, 240, 255}, {255, 255, 255, 255}, // opaque pair
      {77, 66, 55, 0},    {255, 255, 255, 128}, // mixed pairs
      {1, 2, 3, 255},     {200, 100, 50, 1},
      {3, 250, 77, 254},  {0, 0, 0, 200},
      {12, 34, 56, 64}};                        // alone
  const std::vector<Px> dst = {{0, 0, 0, 0}, {255, 255, 255, 255}, {10, 200, 90, 128}, {255, 1, 254, 37}};
  const int n = int(src.size());
  struct Case {
    double alpha;
    int stretch;  // canvas pixels per source pixel
  };
  const Case cases[] = {{1, 1}, {1, 2}, {0.35, 1}, {0.35, 3}, {0.5, 1}, {0.004, 1}, {0.999, 2}};
  for (const Case& c : cases) {
    for (const Px& under : dst) {
      SpriteBank bank;
      const Sprite& s = make_sprite(bank, n, 1, 1, src);
      Canvas canvas(n * c.stretch, 1);
      canvas.clear(uint8_t(under.r), uint8_t(under.g), uint8_t(under.b), uint8_t(under.a));
      Draw d({&canvas, 0, 0, 1});
      d.alpha = c.alpha;
      d.sprite_stretched(s, 0, 0, 0, n * c.stretch, 1);
      const int opacity = int(c.alpha * 255 + 0.5);
      for (int i = 0; i < canvas.w(); ++i)
        EXPECT_EQ(at(canvas, i, 0), blended(src[size_t(i / c.stretch)], under, opacity))
            << "alpha " << c.alpha << " stretch " << c.stretch << " pixel " << i << " over " << under;
    }
  }
  // A rectangle is a picture of opaque pixels.
  Canvas canvas(1, 1);
  canvas.clear(10, 200, 90, 128);
  Draw d({&canvas, 0, 0, 1});
  d.alpha = 0.3;
  d.rect(0, 0, 1, 1, {250, 5, 100});
  EXPECT_EQ(at(canvas, 0, 0), blended({250, 5, 100, 255}, {10, 200, 90, 128}, 77));
}

// A lazy clear gives the bytes of a clear followed by the same drawing: rows an opaque
// picture covers whole are skipped, every other row is cleared before anything blends
// over it or when the drawing ends.
TEST(Draw, LazyClearGivesTheBytesOfAClearFirst) {
  SpriteBank bank;
  const Sprite& opaque = make_sprite(bank, 1, 1, 1, {{40, 80, 120, 255}});
  bank.add("half", RgbaImage{1, 1, {200, 10, 10, 100}}, 1, 0, 0);
  const Sprite& half = bank.get("half");
  using Drawing = std::function<void(Draw&)>;
  const std::vector<std::pair<const char*, Drawing>> cases = {
      {"nothing drawn", [](Draw&) {}},
      {"opaque rows, then a blend over them and beside them",
       [&](Draw& d) {
         d.sprite_stretched(opaque, 0, 0, 1, 6, 2);
         d.sprite_stretched(half, 0, 2, 0, 2, 4);
       }},
      {"an opaque picture short of the full width", [&](Draw& d) { d.sprite_stretched(opaque, 0, 1, 0, 5, 4); }},
      {"a faded opaque picture", [&](Draw& d) {
         d.alpha = 0.5;
         d.sprite_stretched(opaque, 0, 0, 0, 6, 4);
       }},
      {"an opaque rectangle, then an additive one",
       [&](Draw& d) {
         d.rect(0, 2, 6, 2, {1, 2, 3});
         d.blend = Blend::add;
         d.rect(0, 1, 6, 2, {50, 50, 50});
       }},
      {"made opaque", [&](Draw& d) {
         d.sprite_stretched(half, 0, 0, 0, 3, 3);
         d.make_opaque();
       }},
  };
  const Px clears[] = {{0, 0, 0, 0}, {1, 2, 3, 4}};
  for (const Px& k : clears) {
    for (const auto& [name, drawing] : cases) {
      Canvas eager(6, 4), lazy(6, 4);
      eager.clear(9, 9, 9, 9);  // last frame's leftovers
      lazy.clear(9, 9, 9, 9);
      {
        eager.clear(uint8_t(k.r), uint8_t(k.g), uint8_t(k.b), uint8_t(k.a));
        Draw d({&eager, 0, 0, 1});
        drawing(d);
      }
      {
        Draw d({&lazy, 0, 0, 1});
        d.clear_lazily(uint8_t(k.r), uint8_t(k.g), uint8_t(k.b), uint8_t(k.a));
        drawing(d);
      }  // the rest is cleared as the drawing ends
      EXPECT_EQ(lazy.image().px, eager.image().px) << name << " clearing to " << k;
    }
  }
}

TEST(Draw, OnlyTheVisiblePartOfATallPictureIsTouched) {
  // A 1 x 2000 strip drawn 5x (10 000 room pixels tall) onto a 2 x 2 frame image: only
  // the two visible rows are sampled, and their colours are the right rows.
  SpriteBank bank;
  RgbaImage img;
  img.w = 1;
  img.h = 2000;
  for (int y = 0; y < 2000; ++y) img.px.insert(img.px.end(), {uint8_t(y % 256), 0, 0, 255});
  const Sprite& s = bank.add("sky", img, 1, 0, 0);
  Canvas c(2, 2);
  Draw d({&c, 0, 0, 0.2});
  d.sprite(s, 0, 0, -5 * 1500);  // rows 1500 and 1501 of the strip are on screen
  EXPECT_EQ(at(c, 0, 0).r, 1500 % 256);
  EXPECT_EQ(at(c, 0, 1).r, 1501 % 256);
}

TEST(Png, SavedCanvasLoadsBackAsASprite) {
  testing::TempDir dir;
  Canvas c(3, 2);
  c.clear(1, 2, 3, 4);
  c.row(1)[8] = 250;
  const std::string path = (dir.path() / "x.png").string();
  ASSERT_TRUE(c.save_png(path));
  SpriteBank bank;
  ASSERT_TRUE(bank.add_from_png("shot", path));
  const Sprite& s = bank.get("shot");
  EXPECT_EQ(s.w, 3);
  EXPECT_EQ(s.h, 2);
  EXPECT_EQ(s.frame_row(0, 1)[8], 250);
  EXPECT_EQ(s.frame_row(0, 0)[3], 4);
  EXPECT_FALSE(bank.add_from_png("nope", (dir.path() / "missing.png").string()));
}

TEST(Sprites, MissingNameResolvesToAVisiblePlaceholder) {
  SpriteBank bank;
  DevLog log;
  bank.load("/nonexistent", &log);
  const Sprite& s = bank.get("spr_nothing");
  EXPECT_TRUE(s.placeholder);
  EXPECT_GT(s.w, 4);
  EXPECT_EQ(&bank.get("spr_nothing"), &s);
  EXPECT_FALSE(bank.has("spr_nothing"));
}

}  // namespace
}  // namespace mc
