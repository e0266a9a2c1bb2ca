#include "platform/draw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace mc {

namespace {

// Pixel positions are clamped this far outside any canvas before they become ints, so a
// piece dragged to x = 1e10 (or a NaN) is simply off the canvas, and spans stay far from
// int overflow.
constexpr double kFarEdge = double(1 << 24);

// The one rounding rule: nearest canvas pixel, halves toward +infinity (floor(v + 0.5));
// clamped to +-kFarEdge, NaN counting as far off to the left. Four edges a picture, a
// hundred pictures a frame: the floor is a truncation fixed up for negatives.
int edge(double v) {
  const double t = v + 0.5;
  if (!(t >= -kFarEdge + 1)) return -static_cast<int>(kFarEdge);
  if (t >= kFarEdge) return static_cast<int>(kFarEdge);
  const int i = static_cast<int>(t);
  return double(i) > t ? i - 1 : i;
}

uint8_t opacity_byte(double a) {
  if (!(a > 0)) return 0;
  if (a >= 1) return 255;
  return static_cast<uint8_t>(a * 255.0 + 0.5);
}

// (a * b) / 255 rounded, for bytes.
constexpr uint32_t mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// At full opacity a pixel's own alpha is its blend factor unchanged, so the full-opacity
// rows may skip the multiply and give the same bytes.
constexpr bool full_opacity_keeps_alpha() {
  for (uint32_t a = 0; a < 256; ++a)
    if (mul255(a, 255) != a) return false;
  return true;
}
static_assert(full_opacity_keeps_alpha());

// Pixels are read as words with red in the low byte and alpha in the high one (every
// target the game ships on: x86, ARM, WebAssembly).
static_assert(std::endian::native == std::endian::little);

inline uint32_t load_px(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store_px(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A pixel's four bytes spread into 16-bit lanes (r, b, g, a from the low end), so that one
// 64-bit multiply scales all four: a lane never holds more than 255 * 255 + 128 + 254,
// short of 2^16, so no lane spills into the next.
constexpr uint64_t kLaneLow = 0x00FF00FF00FF00FFull;
inline uint64_t spread(uint32_t v) {
  return (v & 0x00FF00FFu) | (uint64_t((v >> 8) & 0x00FF00FFu) << 32);
}
inline uint32_t gather(uint64_t w) {
  return (uint32_t(w) & 0x00FF00FFu) | ((uint32_t(w >> 32) & 0x00FF00FFu) << 8);
}
// mul255 in every lane.
inline uint64_t mul255_lanes(uint64_t w, uint32_t a) {
  const uint64_t t = w * a + 0x0080008000800080ull;
  return ((t + ((t >> 8) & kLaneLow)) >> 8) & kLaneLow;
}

// Source over destination with factor a: each colour byte mul255(s, a) + mul255(d, 255 - a),
// alpha a + mul255(d, 255 - a). The lanes never carry (the two products sum to at most 255),
// so this is the byte formula four at a time; it also holds at a = 0 and a = 255.
inline uint32_t blend_px(uint32_t d, uint32_t s, uint32_t a) {
  const uint64_t src = spread(s | 0xFF000000u);  // alpha lane 255: mul255(255, a) = a
  return gather(mul255_lanes(src, a) + mul255_lanes(spread(d), 255 - a));
}

inline void blend_add(uint8_t* d, const uint8_t* s, uint32_t a) {
  d[0] = uint8_t(std::min<uint32_t>(255, d[0] + mul255(s[0], a)));
  d[1] = uint8_t(std::min<uint32_t>(255, d[1] + mul255(s[1], a)));
  d[2] = uint8_t(std::min<uint32_t>(255, d[2] + mul255(s[2], a)));
  d[3] = uint8_t(std::min<uint32_t>(255, d[3] + a));
}

struct Span {
  int x0, x1, y0, y1;     // covered pixels, unclipped
  int cx0, cx1, cy0, cy1; // covered pixels inside the canvas
  bool empty() const { return cx0 >= cx1 || cy0 >= cy1; }
};

Span map_rect(const DrawTarget& t, double x, double y, double w, double h) {
  Span s;
  s.x0 = edge((x - t.origin_x) * t.scale);
  s.x1 = edge((x + w - t.origin_x) * t.scale);
  s.y0 = edge((y - t.origin_y) * t.scale);
  s.y1 = edge((y + h - t.origin_y) * t.scale);
  s.cx0 = std::max(s.x0, 0);
  s.cx1 = std::min(s.x1, t.canvas->w());
  s.cy0 = std::max(s.y0, 0);
  s.cy1 = std::min(s.y1, t.canvas->h());
  return s;
}

// Sprite::frame_index without its fmod for the usual frame numbers, zero or more and short
// of 2^31 (animation clocks count up from zero): there floor and fmod are an integer
// remainder, exactly.
inline int frame_of(const Sprite& s, double f) {
  if (s.frames > 1 && f >= 0 && f < 2147483648.0) return int(f) % s.frames;
  return s.frame_index(f);
}

// Source index for covered pixel i of n, sampling the centre: floor((i + 0.5) * src / n).
inline int sample(int i, int n, int src) {
  return static_cast<int>(((2LL * i + 1) * src) / (2LL * n));
}

// Where a row's covered pixel i reads its source pixel (a byte offset into the source row).
// Pictures drawn at their own size (the frame image's usual case) read straight along.
struct Straight {
  int at(int i) const { return i * 4; }
};
struct Sampled {
  const int* cols;
  int at(int i) const { return cols[i]; }
};

// The row painters: n covered pixels from dst on, reading source pixels through `cols`.
// Fully opaque frames at full opacity are copies.
template <class Cols>
void copy_row(uint8_t* dst, const uint8_t* src, int n, Cols cols) {
  for (int i = 0; i < n; ++i) std::memcpy(dst + i * 4, src + cols.at(i), 4);
}
template <>
void copy_row(uint8_t* dst, const uint8_t* src, int n, Straight) {
  std::memcpy(dst, src, size_t(n) * 4);
}

// The alpha bytes of two pixels read as one word.
constexpr uint64_t kBothAlphas = 0xFF000000FF000000ull;

// Full opacity: each pixel's own alpha blends it (opaque pixels copied, empty ones skipped).
inline void over_px(uint8_t* dst, uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) store_px(dst, p);
  else if (a != 0) store_px(dst, blend_px(load_px(dst), p, a));
}
template <class Cols>
void over_row(uint8_t* dst, const uint8_t* src, int n, Cols cols) {
  for (int i = 0; i < n; ++i) over_px(dst + i * 4, load_px(src + cols.at(i)));
}
// Read straight along, pixels go two at a time: scenery is mostly runs of empty pixels
// (skipped) and of opaque ones (copied), with blending only along the edges.
template <>
void over_row(uint8_t* dst, const uint8_t* src, int n, Straight) {
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    uint64_t pair;
    std::memcpy(&pair, src + i * 4, 8);
    const uint64_t alphas = pair & kBothAlphas;
    if (alphas == 0) continue;
    if (alphas == kBothAlphas) {
      std::memcpy(dst + i * 4, &pair, 8);
      continue;
    }
    over_px(dst + i * 4, uint32_t(pair));
    over_px(dst + i * 4 + 4, uint32_t(pair >> 32));
  }
  if (i < n) over_px(dst + i * 4, load_px(src + i * 4));
}

// Partial opacity: the pixel's alpha scaled by it.
inline void fade_px(uint8_t* dst, uint32_t p, uint32_t opacity) {
  const uint32_t a = mul255(p >> 24, opacity);
  if (a == 255) store_px(dst, p);
  else if (a != 0) store_px(dst, blend_px(load_px(dst), p, a));
}
template <class Cols>
void fade_row(uint8_t* dst, const uint8_t* src, int n, Cols cols, uint32_t opacity) {
  for (int i = 0; i < n; ++i) fade_px(dst + i * 4, load_px(src + cols.at(i)), opacity);
}
// Read straight along, empty pairs are skipped: spray is mostly empty pixels.
template <>
void fade_row(uint8_t* dst, const uint8_t* src, int n, Straight, uint32_t opacity) {
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    uint64_t pair;
    std::memcpy(&pair, src + i * 4, 8);
    if ((pair & kBothAlphas) == 0) continue;
    fade_px(dst + i * 4, uint32_t(pair), opacity);
    fade_px(dst + i * 4 + 4, uint32_t(pair >> 32), opacity);
  }
  if (i < n) fade_px(dst + i * 4, load_px(src + i * 4), opacity);
}

// Additive: an empty source pixel adds nothing.
template <class Cols>
void add_row(uint8_t* dst, const uint8_t* src, int n, Cols cols, uint32_t opacity) {
  for (int i = 0; i < n; ++i) {
    const uint8_t* p = src + cols.at(i);
    const uint32_t a = mul255(p[3], opacity);
    if (a != 0) blend_add(dst + i * 4, p, a);
  }
}

enum class RowOp { copy, over, fade, add };

RowOp row_op(Blend blend, uint8_t opacity, bool frame_opaque) {
  if (blend == Blend::add) return RowOp::add;
  if (opacity < 255) return RowOp::fade;
  return frame_opaque ? RowOp::copy : RowOp::over;
}

// Every covered row of a blit, with the painter chosen once.
struct BlitRows {
  const Sprite& s;
  int frame, sy, sh;
  const Span& sp;
  Canvas& c;
  int skip;  // bytes into each source row where `cols` starts counting

  template <class Cols>
  void run(RowOp op, uint8_t opacity, Cols cols) const {
    const int n = sp.cx1 - sp.cx0, ny = sp.y1 - sp.y0;
    for (int py = sp.cy0; py < sp.cy1; ++py) {
      const uint8_t* src = s.frame_row(frame, sy + sample(py - sp.y0, ny, sh)) + skip;
      uint8_t* dst = c.row(py) + sp.cx0 * 4;
      switch (op) {
        case RowOp::copy: copy_row(dst, src, n, cols); break;
        case RowOp::over: over_row(dst, src, n, cols); break;
        case RowOp::fade: fade_row(dst, src, n, cols, opacity); break;
        case RowOp::add: add_row(dst, src, n, cols, opacity); break;
      }
    }
  }
};

}  // namespace

void Draw::clear_lazily(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (!target_.canvas) return;
  const int h = target_.canvas->h();
  pending_.assign(size_t(h), 1);
  pending_count_ = h;
  clear_px_[0] = r, clear_px_[1] = g, clear_px_[2] = b, clear_px_[3] = a;
}

void Draw::finish() {
  if (pending_count_ > 0) settle_rows(0, target_.canvas->h(), false);
}

void Draw::settle_rows(int y0, int y1, bool overwrites) {
  if (pending_count_ == 0) return;
  uint8_t* pending = pending_.data();
  if (overwrites) {
    pending_count_ -= int(std::count(pending + y0, pending + y1, uint8_t(1)));
    std::fill(pending + y0, pending + y1, uint8_t(0));
    return;
  }
  const uint8_t* v = clear_px_;
  int run = -1;  // first row of the pending run being gathered
  for (int y = y0; y <= y1; ++y) {
    if (y < y1 && pending[y]) {
      pending[y] = 0;
      --pending_count_;
      if (run < 0) run = y;
    } else if (run >= 0) {
      target_.canvas->clear_rows(run, y, v[0], v[1], v[2], v[3]);
      run = -1;
    }
  }
}

void Draw::sprite(const Sprite& s, double frame, double x, double y, double scale) {
  blit(s, frame_of(s, frame), 0, 0, s.w, s.h, x - s.origin_x * scale, y - s.origin_y * scale,
       s.w * scale, s.h * scale);
}

void Draw::sprite_stretched(const Sprite& s, double frame, double x, double y, double w,
                            double h) {
  blit(s, frame_of(s, frame), 0, 0, s.w, s.h, x, y, w, h);
}

void Draw::sprite_part(const Sprite& s, double frame, int left, int top, int w, int h, double x,
                       double y, double scale) {
  // Clip the part to the frame, moving the destination with it.
  int l = std::max(left, 0), t = std::max(top, 0);
  int r = std::min(left + w, s.w), b = std::min(top + h, s.h);
  if (l >= r || t >= b) return;
  blit(s, frame_of(s, frame), l, t, r - l, b - t, x + (l - left) * scale, y + (t - top) * scale,
       (r - l) * scale, (b - t) * scale);
}

void Draw::blit(const Sprite& s, int frame, int sx, int sy, int sw, int sh, double x, double y,
                double w, double h) {
  if (!target_.canvas || sw <= 0 || sh <= 0 || s.frames <= 0) return;
  const uint8_t opacity = opacity_byte(alpha);
  if (opacity == 0 && blend == Blend::normal) return;
  Span sp = map_rect(target_, x, y, w, h);
  if (sp.empty() || sp.x1 <= sp.x0 || sp.y1 <= sp.y0) return;
  const int nx = sp.x1 - sp.x0;

  const RowOp op = row_op(blend, opacity, s.frame_opaque[size_t(frame)]);
  Canvas& c = *target_.canvas;
  settle_rows(sp.cy0, sp.cy1, op == RowOp::copy && sp.cx0 == 0 && sp.cx1 == c.w());
  if (nx == sw) {
    // Drawn at its own size: covered pixel px reads source column sx + (px - x0).
    BlitRows{s, frame, sy, sh, sp, c, (sx + sp.cx0 - sp.x0) * 4}.run(op, opacity, Straight{});
    return;
  }
  static thread_local std::vector<int> cols;
  cols.resize(size_t(sp.cx1 - sp.cx0));
  for (int px = sp.cx0; px < sp.cx1; ++px) cols[px - sp.cx0] = (sx + sample(px - sp.x0, nx, sw)) * 4;
  BlitRows{s, frame, sy, sh, sp, c, 0}.run(op, opacity, Sampled{cols.data()});
}

void Draw::rect(double x, double y, double w, double h, Color col) {
  if (!target_.canvas) return;
  const uint8_t a = opacity_byte(alpha);
  if (a == 0 && blend == Blend::normal) return;
  Span sp = map_rect(target_, x, y, w, h);
  if (sp.empty()) return;
  const uint8_t src[4] = {col.r, col.g, col.b, 255};
  // A fade over the whole view: the colour's share of every pixel is the same.
  const uint64_t src_share = mul255_lanes(spread(load_px(src)), a);
  Canvas& c = *target_.canvas;
  const int n = sp.cx1 - sp.cx0;
  settle_rows(sp.cy0, sp.cy1, blend == Blend::normal && a == 255 && sp.cx0 == 0 && n == c.w());
  for (int py = sp.cy0; py < sp.cy1; ++py) {
    uint8_t* dst = c.row(py) + sp.cx0 * 4;
    if (blend == Blend::add) {
      for (int i = 0; i < n; ++i) blend_add(dst + i * 4, src, a);
    } else if (a == 255) {
      for (int i = 0; i < n; ++i) std::memcpy(dst + i * 4, src, 4);
    } else {
      for (int i = 0; i < n; ++i)
        store_px(dst + i * 4, gather(src_share + mul255_lanes(spread(load_px(dst + i * 4)), 255 - a)));
    }
  }
}

void Draw::make_opaque() {
  if (!target_.canvas) return;
  finish();
  Canvas& c = *target_.canvas;
  for (int py = 0; py < c.h(); ++py) {
    uint8_t* row = c.row(py);
    for (int i = 0; i < c.w(); ++i) row[i * 4 + 3] = 255;
  }
}

}  // namespace mc
