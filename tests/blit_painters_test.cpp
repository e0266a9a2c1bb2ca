// The painters that put pictures drawn at their own size on a canvas: the ink runs (with and
// without the vector blend) must give, byte for byte, what the pixel-by-pixel reference
// gives, and the runs must cover exactly the inked pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw.h"

namespace mc {
namespace {

// Alpha patterns that cut rows into every kind of run: long and short opaque stretches,
// single blended pixels, blended runs of one to nine, empty gaps of one to six, a picture
// all opaque and one all empty.
std::vector<uint8_t> alpha_row(int pattern, int w) {
  static const std::vector<std::vector<uint8_t>> kRows = {
      {255, 255, 255, 255, 255, 255, 255, 128, 0, 0, 0, 0, 0, 0, 0, 64},
      {0, 0, 255, 0, 0, 0, 0, 255, 255, 0, 90, 0, 255, 255, 255, 0, 0, 0, 1},
      {10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 200, 255, 255, 254, 255, 255, 255, 255},
      {255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 0, 128, 128, 0, 0, 0, 0, 0, 0, 77},
      {255},
      {0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255},  // spray: mostly empty
  };
  const std::vector<uint8_t>& p = kRows[size_t(pattern) % kRows.size()];
  std::vector<uint8_t> out(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) out[size_t(x)] = p[size_t(x) % p.size()];
  return out;
}

// A w x h picture of `frames` frames, its colours from a fixed mix of position and frame.
const Sprite& picture(SpriteBank& bank, const std::string& name, int w, int h, int frames,
                      int pattern) {
  RgbaImage img;
  img.w = w * frames;
  img.h = h;
  for (int y = 0; y < h; ++y) {
    for (int f = 0; f < frames; ++f) {
      const std::vector<uint8_t> alphas = alpha_row(pattern + y + f, w + y);  // rows shift
      for (int x = 0; x < w; ++x) {
        const uint32_t v = uint32_t(x * 73 + y * 151 + f * 29 + pattern * 7);
        img.px.insert(img.px.end(), {uint8_t(v), uint8_t(v >> 1), uint8_t(255 - v),
                                     alphas[size_t(x + y)]});
      }
    }
  }
  return bank.add(name, img, frames, 2, 1);
}

// A canvas whose pixels differ from each other in every byte (transparent ones included).
Canvas backdrop(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = c.row(y) + x * 4;
      p[0] = uint8_t(x * 37 + y * 11), p[1] = uint8_t(x * 5 + y * 97), p[2] = uint8_t(200 - x * 3);
      p[3] = uint8_t((x + y) % 5 == 0 ? 0 : x * 23 + y * 41);
    }
  }
  return c;
}

// The bytes of a w x h backdrop after `what` drew on it with that painter, opacity and blend.
template <class What>
std::vector<uint8_t> painted(int w, int h, Painter painter, double alpha, Blend blend, What what) {
  Canvas c = backdrop(w, h);
  Draw d({&c, 0, 0, 1});
  d.painter = painter;
  d.alpha = alpha;
  d.blend = blend;
  what(d);
  return c.image().px;
}

TEST(BlitPainters, EveryPainterGivesTheReferenceBytes) {
  struct Picture {
    int w, h, frames, pattern;
  };
  const Picture pictures[] = {{16, 3, 1, 0}, {23, 4, 2, 1}, {9, 2, 1, 2}, {40, 3, 3, 3},
                              {5, 2, 1, 4}, {7, 2, 1, 5}, {33, 5, 1, 6}, {1, 3, 1, 2},
                              {3, 1, 1, 1}};
  // Where the picture goes on a 30 x 8 canvas (room pixels at scale 1: canvas pixels), and
  // which part of it: the whole picture, or a part (left, top, w, h) as texture columns are.
  struct Place {
    double x, y;
    int part_l, part_t, part_w, part_h;  // part_w 0: the whole picture
    const char* what;
  };
  const Place places[] = {
      {4, 2, 0, 0, 0, 0, "inside"},
      {-5, 2, 0, 0, 0, 0, "clipped on the left"},
      {20, 2, 0, 0, 0, 0, "clipped on the right"},
      {-3, -1, 0, 0, 0, 0, "clipped on the left and the top"},
      {-6, 6, 0, 0, 0, 0, "clipped on three sides"},
      {2, 1, 3, 1, 6, 2, "a part"},
      {-2, 0, 1, 0, 30, 9, "a part clipped to the picture and the canvas"},
  };
  struct Mode {
    double alpha;
    Blend blend;
  };
  const Mode modes[] = {{1, Blend::normal}, {0.35, Blend::normal}, {0.004, Blend::normal},
                        {0.999, Blend::normal}, {1, Blend::add},    {0.5, Blend::add}};
  const Painter painters[] = {Painter::runs, Painter::runs_vector};

  for (const Picture& p : pictures) {
    SpriteBank bank;
    const Sprite& s = picture(bank, "p", p.w, p.h, p.frames, p.pattern);
    ASSERT_TRUE(s.has_ink_runs());
    for (const Place& at : places) {
      for (const Mode& m : modes) {
        for (int frame = 0; frame < p.frames; ++frame) {
          const auto draw = [&](Painter painter) {
            return painted(30, 8, painter, m.alpha, m.blend, [&](Draw& d) {
              if (at.part_w == 0) d.sprite(s, frame, at.x, at.y, 1);
              else d.sprite_part(s, frame, at.part_l, at.part_t, at.part_w, at.part_h, at.x, at.y, 1);
            });
          };
          const std::vector<uint8_t> reference = draw(Painter::pixels);
          for (Painter painter : painters) {
            EXPECT_EQ(draw(painter), reference)
                << "picture " << p.w << "x" << p.h << " pattern " << p.pattern << " frame " << frame
                << ", " << at.what << ", alpha " << m.alpha
                << (m.blend == Blend::add ? " add" : " normal") << ", painter " << int(painter);
          }
        }
      }
    }
  }
}

// The faded and added rectangles take the vector blend too.
TEST(BlitPainters, RectanglesGiveTheReferenceBytes) {
  struct Case {
    double x, w, alpha;
    Blend blend;
  };
  const Case cases[] = {{0, 30, 0.4, Blend::normal}, {3, 1, 0.4, Blend::normal},
                        {3, 2, 0.7, Blend::normal},  {-4, 11, 0.01, Blend::normal},
                        {5, 3, 1, Blend::add},       {0, 30, 0.6, Blend::add},
                        {25, 9, 1, Blend::normal}};
  for (const Case& k : cases) {
    const auto draw = [&](Painter painter) {
      return painted(30, 4, painter, k.alpha, k.blend, [&](Draw& d) { d.rect(k.x, 1, k.w, 2, {250, 17, 99}); });
    };
    const std::vector<uint8_t> reference = draw(Painter::pixels);
    EXPECT_EQ(draw(Painter::runs), reference) << "x " << k.x << " w " << k.w << " alpha " << k.alpha;
    EXPECT_EQ(draw(Painter::runs_vector), reference) << "x " << k.x << " w " << k.w << " alpha " << k.alpha;
  }
}

// Every inked pixel is in exactly one run, no empty pixel is copied, a copied run is all
// opaque, and the runs of a row go left to right without overlapping (a faded picture
// blends every run: a pixel in two runs would blend twice).
TEST(BlitPainters, InkRunsCoverExactlyTheInkedPixels) {
  for (int pattern = 0; pattern < 7; ++pattern) {
    SpriteBank bank;
    const Sprite& s = picture(bank, "p", 37, 4, 2, pattern);
    for (int f = 0; f < s.frames; ++f) {
      for (int y = 0; y < s.h; ++y) {
        const uint8_t* row = s.frame_row(f, y);
        std::vector<int> covered(size_t(s.w), 0);
        int end = 0;
        for (const InkRun& r : s.ink_runs(f, y)) {
          EXPECT_GE(r.x, end) << "pattern " << pattern << " row " << y;
          EXPECT_GT(r.n, 0);
          end = r.x + r.n;
          ASSERT_LE(end, s.w);
          for (int x = r.x; x < end; ++x) {
            ++covered[size_t(x)];
            if (r.opaque) {
              EXPECT_EQ(row[x * 4 + 3], 255) << "pattern " << pattern << " x " << x;
            }
          }
        }
        for (int x = 0; x < s.w; ++x) {
          if (row[x * 4 + 3] != 0) {
            EXPECT_EQ(covered[size_t(x)], 1) << "pattern " << pattern << " x " << x;
          }
        }
      }
    }
  }
}

// The bank answers repeated look-ups by where the name's characters are: a name built at
// run time in the same buffer must still find its own sprite, not the last one found there.
TEST(BlitPainters, LookUpsByAReusedBufferFindTheirOwnSprite) {
  SpriteBank bank;
  bank.add("spr_a", RgbaImage{1, 1, {1, 2, 3, 255}}, 1, 0, 0);
  bank.add("spr_b", RgbaImage{2, 1, {4, 5, 6, 255, 7, 8, 9, 255}}, 1, 0, 0);
  std::string name = "spr_a";
  EXPECT_EQ(bank.get(name).w, 1);
  EXPECT_EQ(bank.get(name).w, 1);  // the remembered answer
  name[4] = 'b';                   // the same characters' place, another name
  EXPECT_EQ(bank.get(name).name, "spr_b");
  EXPECT_EQ(bank.get(name).w, 2);
  name[4] = 'c';  // a missing one: the placeholder, not spr_b
  EXPECT_TRUE(bank.get(name).placeholder);
  // Replacing a sprite keeps what the look-ups answer current.
  bank.add("spr_b", RgbaImage{3, 1, std::vector<uint8_t>(12, 255)}, 1, 0, 0);
  name[4] = 'b';
  EXPECT_EQ(bank.get(name).w, 3);
}

}  // namespace
}  // namespace mc
