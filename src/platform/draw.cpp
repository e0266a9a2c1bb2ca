#include "platform/draw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define MC_VECTOR_BLEND 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define MC_VECTOR_BLEND 1
#endif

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


// --- The ink-run painters: a sprite's rows pre-sorted into copied and blended runs ---
//
// The blend of blend_px is exact for every factor, 0 and 255 included (0 keeps the canvas
// pixel, 255 gives the picture's), so a run may hold opaque pixels and the vector painter
// may blend whatever four pixels it loads: the bytes are those of the pixel painters.

// n pixels: each over the canvas with its alpha (scaled by opacity below 255).
inline void blend_span(uint8_t* dst, const uint8_t* src, int n, uint32_t opacity) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = load_px(src + i * 4);
    const uint32_t a = opacity == 255 ? p >> 24 : mul255(p >> 24, opacity);
    store_px(dst + i * 4, blend_px(load_px(dst + i * 4), p, a));
  }
}
inline void add_span(uint8_t* dst, const uint8_t* src, int n, uint32_t opacity) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = mul255(src[i * 4 + 3], opacity);
    if (a != 0) blend_add(dst + i * 4, src + i * 4, a);
  }
}

#if MC_VECTOR_BLEND
// The few vector operations the painters need, for SSE2 and for wasm SIMD128. Pixels are
// widened to 16-bit lanes, where mul255 holds as in the scalar code (no lane exceeds
// 255 * 255 + 128 + 254 < 2^16).
#if defined(__SSE2__)
using V = __m128i;
inline V vload(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
inline void vstore(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
inline V vor(V a, V b) { return _mm_or_si128(a, b); }
inline V vsplat32(uint32_t v) { return _mm_set1_epi32(int(v)); }
inline V vsplat16(uint16_t v) { return _mm_set1_epi16(short(v)); }
inline V alpha_of_pixels(V v) { return _mm_srli_epi32(v, 24); }
inline V low_to_high16(V v) { return _mm_slli_epi32(v, 16); }
inline V pixels01_of32(V v) { return _mm_unpacklo_epi32(v, v); }
inline V pixels23_of32(V v) { return _mm_unpackhi_epi32(v, v); }
inline V widen_low(V v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline V widen_high(V v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
inline V mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
inline V add16(V a, V b) { return _mm_add_epi16(a, b); }
inline V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
inline V narrow(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
inline V add_saturated8(V a, V b) { return _mm_adds_epu8(a, b); }
inline V vload1(const uint8_t* p) { return _mm_cvtsi32_si128(int(load_px(p))); }
inline void vstore1(uint8_t* p, V v) { store_px(p, uint32_t(_mm_cvtsi128_si32(v))); }
inline V vload2(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const V*>(p)); }
inline void vstore2(uint8_t* p, V v) { _mm_storel_epi64(reinterpret_cast<V*>(p), v); }
// (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every 16-bit t: one multiply's high half.
inline V round255_16(V t) { return _mm_mulhi_epu16(t, _mm_set1_epi16(257)); }
#else
using V = v128_t;
inline V vload(const uint8_t* p) { return wasm_v128_load(p); }
inline void vstore(uint8_t* p, V v) { wasm_v128_store(p, v); }
inline V vor(V a, V b) { return wasm_v128_or(a, b); }
inline V vsplat32(uint32_t v) { return wasm_i32x4_splat(int32_t(v)); }
inline V vsplat16(uint16_t v) { return wasm_i16x8_splat(int16_t(v)); }
inline V alpha_of_pixels(V v) { return wasm_u32x4_shr(v, 24); }
inline V low_to_high16(V v) { return wasm_i32x4_shl(v, 16); }
inline V pixels01_of32(V v) { return wasm_i32x4_shuffle(v, v, 0, 0, 1, 1); }
inline V pixels23_of32(V v) { return wasm_i32x4_shuffle(v, v, 2, 2, 3, 3); }
inline V widen_low(V v) { return wasm_u16x8_extend_low_u8x16(v); }
inline V widen_high(V v) { return wasm_u16x8_extend_high_u8x16(v); }
inline V mul16(V a, V b) { return wasm_i16x8_mul(a, b); }
inline V add16(V a, V b) { return wasm_i16x8_add(a, b); }
inline V sub16(V a, V b) { return wasm_i16x8_sub(a, b); }
inline V narrow(V lo, V hi) { return wasm_u8x16_narrow_i16x8(lo, hi); }
inline V add_saturated8(V a, V b) { return wasm_u8x16_add_sat(a, b); }
inline V vload1(const uint8_t* p) { return wasm_v128_load32_zero(p); }
inline void vstore1(uint8_t* p, V v) { wasm_v128_store32_lane(p, v, 0); }
inline V vload2(const uint8_t* p) { return wasm_v128_load64_zero(p); }
inline void vstore2(uint8_t* p, V v) { wasm_v128_store64_lane(p, v, 0); }
inline V round255_16(V t) { return wasm_u16x8_shr(wasm_i16x8_add(t, wasm_u16x8_shr(t, 8)), 8); }
#endif

// mul255 in every 16-bit lane.
inline V mul255_v(V x, V a) { return round255_16(add16(mul16(x, a), vsplat16(128))); }

// Four pixels' blend factors, each in the four lanes of its pixel (pixels 0 and 1 in lo,
// 2 and 3 in hi), and the pixels with their alpha byte made 255 (so that its lane gives
// the factor itself, as blend_px's alpha does).
struct Factors {
  V lo, hi, src;
};
inline Factors factors(V s, uint32_t opacity) {
  V a = alpha_of_pixels(s);  // in the low 16 bits of each pixel, the high ones zero
  if (opacity != 255) a = mul255_v(a, vsplat32(opacity));  // mul255(0, 0) keeps the zeros
  a = vor(a, low_to_high16(a));
  return {pixels01_of32(a), pixels23_of32(a), vor(s, vsplat32(0xFF000000u))};
}

inline V blend4(V d, V s, uint32_t opacity) {
  const Factors f = factors(s, opacity);
  const V full = vsplat16(255);
  const V lo = add16(mul255_v(widen_low(f.src), f.lo), mul255_v(widen_low(d), sub16(full, f.lo)));
  const V hi = add16(mul255_v(widen_high(f.src), f.hi), mul255_v(widen_high(d), sub16(full, f.hi)));
  return narrow(lo, hi);
}

inline V add4(V d, V s, uint32_t opacity) {
  const Factors f = factors(s, opacity);
  return add_saturated8(d, narrow(mul255_v(widen_low(f.src), f.lo), mul255_v(widen_high(f.src), f.hi)));
}

// The same for the first two pixels only (the rest of the result is not to be stored).
inline V blend2(V d, V s, uint32_t opacity) {
  const Factors f = factors(s, opacity);
  const V lo = add16(mul255_v(widen_low(f.src), f.lo), mul255_v(widen_low(d), sub16(vsplat16(255), f.lo)));
  return narrow(lo, lo);
}
inline V add2(V d, V s, uint32_t opacity) {
  const Factors f = factors(s, opacity);
  const V lo = mul255_v(widen_low(f.src), f.lo);
  return add_saturated8(d, narrow(lo, lo));
}

// One to three pixels: two, then one.
template <V (*kOp)(V, V, uint32_t)>
void span_short(uint8_t* dst, const uint8_t* src, int n, uint32_t opacity) {
  if (n >= 2) {
    vstore2(dst, kOp(vload2(dst), vload2(src), opacity));
    dst += 8, src += 8, n -= 2;
  }
  if (n == 1) vstore1(dst, kOp(vload1(dst), vload1(src), opacity));
}

// Four pixels at a time. A run's last four are worked out first, from the bytes as they
// were, and stored last, over what the loop stored: each pixel depends only on its own two
// bytes, so the overlap stores the same values again. Runs under four pixels go one by one.
template <V (*kOp)(V, V, uint32_t)>
void span4(uint8_t* dst, const uint8_t* src, int n, uint32_t opacity) {
  const int last = (n - 4) * 4;
  const V tail = kOp(vload(dst + last), vload(src + last), opacity);
  for (int i = 0; i + 4 <= n; i += 4) vstore(dst + i * 4, kOp(vload(dst + i * 4), vload(src + i * 4), opacity));
  vstore(dst + last, tail);
}

// A copy of n pixels without a call: 16 bytes at a time, the last 16 overlapping.
inline void copy_span(uint8_t* dst, const uint8_t* src, int n) {
  if (n < 4) {
    for (int i = 0; i < n; ++i) std::memcpy(dst + i * 4, src + i * 4, 4);
    return;
  }
  for (int i = 0; i + 4 <= n; i += 4) vstore(dst + i * 4, vload(src + i * 4));
  vstore(dst + (n - 4) * 4, vload(src + (n - 4) * 4));
}
#endif

enum class SpanOp { over, fade, add };

// One run of n pixels from s onto d.
template <bool kVector, SpanOp kOp>
inline void paint_run(uint8_t* d, const uint8_t* s, int n, bool opaque, uint32_t opacity) {
#if MC_VECTOR_BLEND
  if constexpr (kVector) {
    if (kOp == SpanOp::over && opaque) copy_span(d, s, n);
    else if (n < 4) span_short<kOp == SpanOp::add ? add2 : blend2>(d, s, n, opacity);
    else span4<kOp == SpanOp::add ? add4 : blend4>(d, s, n, opacity);
    return;
  }
#endif
  if (kOp == SpanOp::over && opaque) std::memcpy(d, s, size_t(n) * 4);
  else if (kOp == SpanOp::add) add_span(d, s, n, opacity);
  else blend_span(d, s, n, opacity);
}

// Every covered row of a blit at the picture's own size along its ink runs, clipped to
// source columns c0..c1 (covered pixel cx0 reads column c0).
template <bool kVector, SpanOp kOp>
void paint_run_rows(const Sprite& s, int frame, int sy, int sh, const Span& sp, Canvas& c, int c0,
                    int c1, uint32_t opacity) {
  const int ny = sp.y1 - sp.y0;
  const bool whole_rows = c0 == 0 && c1 == s.w;
  for (int py = sp.cy0; py < sp.cy1; ++py) {
    const int row = sy + sample(py - sp.y0, ny, sh);
    uint8_t* dst = c.row(py) + sp.cx0 * 4;  // where column c0 lands
    const uint8_t* src = s.frame_row(frame, row);
    const std::span<const InkRun> runs = s.ink_runs(frame, row);
    if (whole_rows) {  // c0 is 0
      for (const InkRun& r : runs) paint_run<kVector, kOp>(dst + r.x * 4, src + r.x * 4, r.n, r.opaque, opacity);
      continue;
    }
    for (const InkRun& r : runs) {
      const int a = std::max<int>(r.x, c0), b = std::min<int>(r.x + r.n, c1);
      if (a < b) paint_run<kVector, kOp>(dst + (a - c0) * 4, src + a * 4, b - a, r.opaque, opacity);
      else if (a >= c1) break;
    }
  }
}

template <bool kVector>
void paint_run_rows(SpanOp op, const Sprite& s, int frame, int sy, int sh, const Span& sp,
                    Canvas& c, int c0, int c1, uint32_t opacity) {
  switch (op) {
    case SpanOp::over: return paint_run_rows<kVector, SpanOp::over>(s, frame, sy, sh, sp, c, c0, c1, opacity);
    case SpanOp::fade: return paint_run_rows<kVector, SpanOp::fade>(s, frame, sy, sh, sp, c, c0, c1, opacity);
    case SpanOp::add: return paint_run_rows<kVector, SpanOp::add>(s, frame, sy, sh, sp, c, c0, c1, opacity);
  }
}

}  // namespace

Painter best_painter() {
#if MC_VECTOR_BLEND
  return Painter::runs_vector;
#else
  return Painter::runs;
#endif
}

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
  if (nx == sw && op != RowOp::copy && painter != Painter::pixels && s.has_ink_runs()) {
    // Drawn at its own size along the ink runs: covered pixel px reads source column
    // sx + (px - x0).
    const int c0 = sx + sp.cx0 - sp.x0, c1 = c0 + (sp.cx1 - sp.cx0);
    const SpanOp span_op = op == RowOp::add ? SpanOp::add : op == RowOp::fade ? SpanOp::fade : SpanOp::over;
    if (painter == Painter::runs_vector) paint_run_rows<true>(span_op, s, frame, sy, sh, sp, c, c0, c1, opacity);
    else paint_run_rows<false>(span_op, s, frame, sy, sh, sp, c, c0, c1, opacity);
    return;
  }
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
#if MC_VECTOR_BLEND
  if (painter == Painter::runs_vector && (blend == Blend::add || a < 255)) {
    // A picture of the colour as wide as the rectangle, blended as a sprite's run: the
    // factor of its opaque pixels is the opacity itself, as above.
    static thread_local std::vector<uint8_t> colour_row;
    colour_row.resize(size_t(n) * 4);
    for (int i = 0; i < n; ++i) std::memcpy(colour_row.data() + i * 4, src, 4);
    const bool add = blend == Blend::add;
    for (int py = sp.cy0; py < sp.cy1; ++py) {
      uint8_t* dst = c.row(py) + sp.cx0 * 4;
      if (n < 4) add ? span_short<add2>(dst, colour_row.data(), n, a) : span_short<blend2>(dst, colour_row.data(), n, a);
      else add ? span4<add4>(dst, colour_row.data(), n, a) : span4<blend4>(dst, colour_row.data(), n, a);
    }
    return;
  }
#endif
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
