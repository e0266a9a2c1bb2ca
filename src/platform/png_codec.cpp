/*
 * Turns RGBA pictures into PNG bytes and back, with its own DEFLATE code in both directions.
 * Encoding puts a zero filter byte before each row, compresses the whole with zlib_deflate() and
 * wraps the result in chunks. Decoding walks the chunks and checks each CRC, joins the image data,
 * inflates it to exactly the size the header implies, undoes the row filters and then widens each
 * sample to 8-bit RGBA. In the inflater, BitReader feeds decode(), and the output string doubles
 * as the window that matches copy from. A failing step leaves its reason in `why`, and the
 * caller's picture is filled in only after every step has passed.
 */
#include "platform/png_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/crc32.h"

namespace mc {

namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr uint8_t kBitDepth8 = 8;
constexpr uint8_t kColourRgba = 6;
constexpr size_t kChunkOverhead = 12;           // length, type, CRC
constexpr uint32_t kAdlerModulus = 65521;
// The two bytes read as one big-endian number must be a multiple of 31: 0x7801 is 30721 = 31 *
// 991. zlib_inflate() makes the same test.
constexpr unsigned char kZlibHeader[] = {0x78, 0x01};  // deflate, 32K window, no dictionary

// ---- Writing ----

void put_u32_be(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
  put_u32_be(out, uint32_t(data.size()));
  // Taken after the length has been written, because the CRC covers the type and the data but not
  // the length.
  const size_t start = out.size();
  out.append(type);
  out.append(data);
  put_u32_be(out, crc32_of(std::string_view(out).substr(start)));
}

uint32_t adler32(std::string_view bytes) {
  uint32_t a = 1, b = 0;
  for (unsigned char c : bytes) {
    // Reducing at every byte keeps both sums below 65521, so neither addition can overflow. A
    // single byte 97 gives a = 98 and b = 98, hence 0x00620062.
    a = (a + c) % kAdlerModulus;
    b = (b + a) % kAdlerModulus;
  }
  return (b << 16) | a;
}

// Bits of a DEFLATE stream, least significant first.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // `v` must fit in `n` bits, as higher bits would spill into whatever is written next. At most 7
  // bits stay waiting between calls, so the 64-bit buffer has room to spare. bits(1, 1) followed
  // by bits(1, 2) leaves binary 011 waiting.
  void bits(uint32_t v, int n) {
    buffer_ |= uint64_t(v) << count_;
    count_ += n;
    while (count_ >= 8) {
      out_.push_back(char(buffer_ & 0xFF));
      buffer_ >>= 8;
      count_ -= 8;
    }
  }
  // A Huffman code, which DEFLATE stores from its most significant bit.
  void code(uint32_t c, int n) {
    uint32_t reversed = 0;
    // Bit i of the code moves to bit n - 1 - i, so that bits(), which sends the lowest bit first,
    // sends the code's top bit first: 00110000 becomes 00001100.
    for (int i = 0; i < n; ++i) reversed |= ((c >> i) & 1) << (n - 1 - i);
    bits(reversed, n);
  }
  // Pads the last byte with zero bits. It has to run before anything is appended to the string
  // directly, or the waiting bits would land behind those bytes or be lost.
  void flush() {
    if (count_ > 0) bits(0, 8 - count_);
  }

 private:
  std::string& out_;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

// Length and distance symbols: base value and extra bits.
constexpr uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// Extra bits say how far a length lies above its base: 20 falls in entry 12 (base 19, 2 extra
// bits) and is sent as symbol 257 + 12 = 269 and the value 1. The longest length, 258, has an
// entry to itself.
constexpr uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                      33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
// Works as for lengths: distance 100 falls in entry 13 (base 97, 5 extra bits) and is sent as code
// 13 and the value 3.
constexpr uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length code: each range of symbols, its code length and first code.
struct FixedRange {
  int first, last, bits;
  uint32_t first_code;
};
// Codes count up within a range: 'A' (65) is 0x30 + 65 = 0x71 in 8 bits, and the end of block
// (256) is seven zero bits.
constexpr FixedRange kFixedRanges[] = {
    {0, 143, 8, 0x30}, {144, 255, 9, 0x190}, {256, 279, 7, 0x00}, {280, 287, 8, 0xC0}};
constexpr int kFixedDistanceBits = 5;

const FixedRange& fixed_range(int symbol) {
  for (const FixedRange& r : kFixedRanges) {
    // Testing `last` alone is enough because the ranges are in ascending order and leave no gaps.
    if (symbol <= r.last) return r;
  }
  return kFixedRanges[std::size(kFixedRanges) - 1];
}

void put_fixed_symbol(BitWriter& w, int symbol) {
  const FixedRange& r = fixed_range(symbol);
  w.code(r.first_code + uint32_t(symbol - r.first), r.bits);
}

// The index of the last table entry not above `v`.
template <size_t N>
int bucket(const uint16_t (&base)[N], size_t v) {
  // `v` must not be below the first base, or the walk would leave the table. The callers pass
  // lengths from 3 and distances from 1, which are exactly the first bases.
  int i = int(N) - 1;
  while (base[i] > v) --i;
  return i;
}

constexpr int kMinMatch = 3, kMaxMatch = 258;
constexpr size_t kWindow = 32768;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 64;  // candidates looked at per position: plenty for pixel art

// Reads three bytes, so `p` needs that many before the end of the data. The top 15 bits of the
// product pick the slot; two different triples may share one, which costs time but no correctness,
// since candidates are compared byte by byte.
uint32_t hash3(const uint8_t* p) {
  return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - kHashBits);
}

// `raw` as a zlib stream: one block of fixed Huffman codes over greedy LZ77 matches (a
// hash chain over the last 32 KiB). Pictures of the game are flat pixel art, which this
// shrinks tens of times; the same bytes always give the same stream.
std::string zlib_deflate(std::string_view raw) {
  std::string z(reinterpret_cast<const char*>(kZlibHeader), sizeof kZlibHeader);
  BitWriter w(z);
  w.bits(1, 1);  // BFINAL
  w.bits(1, 2);  // BTYPE 01: fixed codes
  const auto* data = reinterpret_cast<const uint8_t*>(raw.data());
  const size_t n = raw.size();
  // `head` holds the latest position for each hash and `prev`, a ring over the window, the
  // position before it with the same hash; -1 ends a chain.
  std::vector<int64_t> head(size_t(1) << kHashBits, -1), prev(kWindow, -1);
  auto insert = [&](size_t pos) {
    if (pos + kMinMatch > n) return;
    const uint32_t h = hash3(data + pos);
    // The old head has to be saved here before the next line replaces it, or the rest of the chain
    // would be cut off.
    prev[pos % kWindow] = head[h];
    head[h] = int64_t(pos);
  };
  for (size_t pos = 0; pos < n;) {
    size_t best_len = 0, best_dist = 0;
    if (pos + kMinMatch <= n) {
      const size_t limit = std::min<size_t>(kMaxMatch, n - pos);
      int64_t cand = head[hash3(data + pos)];
      // The current position is not in the chain yet, so each candidate lies before it and the
      // distance is at least 1. A match may run on into the bytes being coded: "aaaaaa" becomes
      // one literal and a match of length 5 at distance 1.
      for (int chain = 0; cand >= 0 && pos - size_t(cand) <= kWindow && chain < kMaxChain; ++chain) {
        size_t len = 0;
        while (len < limit && data[size_t(cand) + len] == data[pos + len]) ++len;
        // The chain runs from near to far, so the strict comparison keeps the nearest of equally
        // long matches, whose distance needs no more extra bits than a farther one.
        if (len > best_len) {
          best_len = len;
          best_dist = pos - size_t(cand);
          if (len == limit) break;
        }
        const int64_t next = prev[size_t(cand) % kWindow];
        if (next >= cand) break;  // the slot was reused by a newer position
        cand = next;
      }
    }
    if (best_len >= size_t(kMinMatch)) {
      const int li = bucket(kLengthBase, best_len);
      put_fixed_symbol(w, 257 + li);
      w.bits(uint32_t(best_len - kLengthBase[li]), kLengthExtra[li]);
      const int di = bucket(kDistanceBase, best_dist);
      w.code(uint32_t(di), kFixedDistanceBits);
      w.bits(uint32_t(best_dist - kDistanceBase[di]), kDistanceExtra[di]);
      // Positions inside the match are entered too, so that later matches can start in the middle
      // of it.
      for (size_t k = 0; k < best_len; ++k) insert(pos + k);
      pos += best_len;
    } else {
      put_fixed_symbol(w, data[pos]);
      insert(pos);
      ++pos;
    }
  }
  put_fixed_symbol(w, 256);  // end of block
  w.flush();
  // The checksum is over the uncompressed bytes and goes straight into the string, hence the flush
  // before it.
  put_u32_be(z, adler32(raw));
  return z;
}

// ---- Inflating ----

// Bits of a DEFLATE stream, least significant first; reading past the end is remembered.
class BitReader {
 public:
  explicit BitReader(std::string_view in) : in_(in) {}
  // The next `n` (0..16) bits; 0 once the input has run out (then ran_out() is true).
  uint32_t bits(int n) {
    // Takes a byte only when it is needed, so fewer than 8 bits are left over after a call.
    // byte_pos() therefore points just behind the last byte used, which stored() and the checksum
    // test in zlib_inflate() rely on.
    while (count_ < n) {
      if (pos_ >= in_.size()) {
        ran_out_ = true;
        return 0;
      }
      buffer_ |= uint32_t(uint8_t(in_[pos_++])) << count_;
      count_ += 8;
    }
    const uint32_t v = buffer_ & ((1u << n) - 1);
    buffer_ >>= n;
    count_ -= n;
    return v;
  }
  // Drops the rest of the current byte; no whole unread byte can be lost, since bits() does not
  // read ahead.
  void to_byte() {
    buffer_ = 0;
    count_ = 0;
  }
  size_t byte_pos() const { return pos_; }
  void skip_bytes(size_t n) { pos_ += n; }
  bool ran_out() const { return ran_out_; }
  std::string_view rest() const { return in_.substr(pos_); }

 private:
  std::string_view in_;
  size_t pos_ = 0;
  uint32_t buffer_ = 0;
  int count_ = 0;
  bool ran_out_ = false;
};

constexpr int kMaxCodeBits = 15;
constexpr int kLengthSymbols = 288, kDistanceSymbols = 30, kCodeLengthSymbols = 19;

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
  // count[0] is the number of symbols without a code; decode() starts at length 1 and ignores it.
  std::array<uint16_t, kMaxCodeBits + 1> count{};
  std::array<uint16_t, kLengthSymbols> symbol{};
};

// Builds the code from each symbol's code length; false when the lengths over-subscribe.
// An incomplete code is allowed (a single distance code is legal), as zlib allows it.
bool build(Huffman& h, const uint8_t* lengths, int n) {
  h.count.fill(0);
  for (int s = 0; s < n; ++s) h.count[lengths[s]]++;
  int left = 1;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    // `left` is the number of codes still free at this length; each one free at the length before
    // gives two. Lengths {1, 2, 2} leave 1 and then 0, a complete code, while {1, 1, 1} give -1
    // and are refused.
    left = 2 * left - h.count[len];
    if (left < 0) return false;
  }
  std::array<uint16_t, kMaxCodeBits + 2> offset{};
  // Each length's symbols start where those of the shorter lengths end. Lengths {2, 1, 2} for
  // symbols 0, 1, 2 give the order 1, 0, 2. The last round writes entry 16, hence the array's
  // extra element.
  for (int len = 1; len <= kMaxCodeBits; ++len) offset[len + 1] = offset[len] + h.count[len];
  for (int s = 0; s < n; ++s) {
    if (lengths[s] != 0) h.symbol[offset[lengths[s]]++] = uint16_t(s);
  }
  return true;
}

// The next symbol, or -1 when no code matches.
int decode(BitReader& in, const Huffman& h) {
  // `first` is the first code of the current length and `index` its place in the symbol list. With
  // the order 1, 0, 2 from lengths {2, 1, 2}, bits 1, 1 miss at length 1; then code is 3, first 2
  // and index 1, so the answer is symbol[2] = 2.
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    code |= int(in.bits(1));
    const int count = h.count[len];
    if (code - first < count) return h.symbol[index + code - first];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
    if (in.ran_out()) return -1;
  }
  return -1;
}

// The order in which a dynamic block lists the code-length code's lengths.
constexpr uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr int kEndOfBlock = 256;

struct Inflater {
  BitReader in;
  size_t max_out;
  // Both the result and the history: matches are copied from what is already in it, so it must
  // start empty and may not be trimmed between blocks.
  std::string& out;
  std::string why;

  bool fail(const char* reason) {
    why = reason;
    return false;
  }

  bool stored() {
    in.to_byte();
    const std::string_view rest = in.rest();
    if (rest.size() < 4) return fail("stored block cut short");
    const uint32_t len = uint8_t(rest[0]) | uint32_t(uint8_t(rest[1])) << 8;
    const uint32_t nlen = uint8_t(rest[2]) | uint32_t(uint8_t(rest[3])) << 8;
    // The second number is the first with all 16 bits inverted: a length of 5 comes with 0xFFFA.
    if ((len ^ 0xFFFF) != nlen) return fail("stored block length mismatch");
    if (rest.size() - 4 < len) return fail("stored block cut short");
    if (out.size() + len > max_out) return fail("more data than the picture holds");
    out.append(rest.substr(4, len));
    in.skip_bytes(4 + len);
    return true;
  }

  bool codes(const Huffman& lengths, const Huffman& distances) {
    for (;;) {
      const int symbol = decode(in, lengths);
      if (symbol < 0) return fail("bad literal/length code");
      if (symbol == kEndOfBlock) return true;
      if (symbol < kEndOfBlock) {
        // Once the input has run out bits() keeps returning 0, which may go on decoding as
        // literals; this limit ends such a run.
        if (out.size() >= max_out) return fail("more data than the picture holds");
        out.push_back(char(symbol));
        continue;
      }
      const int li = symbol - kEndOfBlock - 1;
      // The literal/length code has room for symbols 286 and 287, but the table ends at 285.
      if (li >= int(std::size(kLengthBase))) return fail("bad length symbol");
      const size_t len = kLengthBase[li] + in.bits(kLengthExtra[li]);
      const int di = decode(in, distances);
      if (di < 0 || di >= kDistanceSymbols) return fail("bad distance code");
      const size_t dist = kDistanceBase[di] + in.bits(kDistanceExtra[di]);
      // One test after both symbols and their extra bits is enough, because running out is
      // remembered; it must come before the copy, as the numbers may be made of missing bits.
      if (in.ran_out()) return fail("data cut short");
      if (dist > out.size()) return fail("distance reaches before the start");
      if (out.size() + len > max_out) return fail("more data than the picture holds");
      // Copied byte by byte because the source may overlap what is being written: after "ab",
      // distance 2 and length 5 give "abababa". A block copy would read bytes that are not there
      // yet.
      for (size_t k = 0; k < len; ++k) out.push_back(out[out.size() - dist]);
    }
  }

  bool fixed() {
    static const auto tables = [] {
      std::array<uint8_t, kLengthSymbols + kDistanceSymbols> l{};
      // All 288 symbols get a length, including the two that may not occur, because the fixed
      // codes are numbered with them counted in.
      for (int s = 0; s < kLengthSymbols; ++s) l[s] = uint8_t(fixed_range(s).bits);
      for (int s = 0; s < kDistanceSymbols; ++s) l[kLengthSymbols + s] = kFixedDistanceBits;
      std::pair<Huffman, Huffman> t;
      build(t.first, l.data(), kLengthSymbols);
      build(t.second, l.data() + kLengthSymbols, kDistanceSymbols);
      return t;
    }();
    return codes(tables.first, tables.second);
  }

  bool dynamic() {
    const int nlen = int(in.bits(5)) + 257, ndist = int(in.bits(5)) + 1, ncode = int(in.bits(4)) + 4;
    // The fields can express up to 288 and 32, more than there are symbols; the limits also keep
    // the lengths within the array.
    if (nlen > 286 || ndist > kDistanceSymbols) return fail("bad dynamic block counts");
    std::array<uint8_t, kLengthSymbols + kDistanceSymbols> lengths{};
    for (int i = 0; i < ncode; ++i) lengths[kCodeLengthOrder[i]] = uint8_t(in.bits(3));
    Huffman code_lengths;
    if (!build(code_lengths, lengths.data(), kCodeLengthSymbols)) return fail("bad code length code");
    lengths.fill(0);
    // Literal/length and distance lengths form one sequence, so a repeat may cross from the first
    // set into the second.
    for (int i = 0; i < nlen + ndist;) {
      const int symbol = decode(in, code_lengths);
      if (symbol < 0) return fail("bad code length");
      if (symbol < 16) {
        lengths[i++] = uint8_t(symbol);
        continue;
      }
      uint8_t value = 0;
      int repeat = 0;
      if (symbol == 16) {
        if (i == 0) return fail("repeat with nothing before it");
        value = lengths[i - 1];
        repeat = 3 + int(in.bits(2));
      } else {
        // Symbol 17 stands for 3 to 10 zeros and 18 for 11 to 138; `value` is still 0 here.
        repeat = symbol == 17 ? 3 + int(in.bits(3)) : 11 + int(in.bits(7));
      }
      if (i + repeat > nlen + ndist) return fail("too many code lengths");
      while (repeat-- > 0) lengths[i++] = value;
    }
    // A block without this code could not end properly.
    if (lengths[kEndOfBlock] == 0) return fail("no end-of-block code");
    Huffman lit, dist;
    if (!build(lit, lengths.data(), nlen) || !build(dist, lengths.data() + nlen, ndist))
      return fail("bad dynamic block code");
    return codes(lit, dist);
  }

  bool run() {
    for (bool last = false; !last;) {
      last = in.bits(1) == 1;
      const uint32_t type = in.bits(2);
      if (in.ran_out()) return fail("data cut short");
      const bool ok = type == 0 ? stored() : type == 1 ? fixed() : type == 2 ? dynamic() : fail("bad block type");
      if (!ok) return false;
    }
    return true;
  }
};

// ---- Reading PNG ----

uint32_t get_u32_be(std::string_view s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | uint8_t(s[at + i]);
  return v;
}

struct Header {
  uint32_t w = 0, h = 0;
  uint8_t depth = 0, colour = 0, interlace = 0;
};

// Channels per pixel by colour type (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA); 0 for
// a type PNG does not have.
int channels_of(uint8_t colour) {
  // Indexed by colour type; the zeros at 1 and 5 mark types that do not exist.
  static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  return colour < std::size(kChannels) ? kChannels[colour] : 0;
}

bool depth_allowed(uint8_t colour, uint8_t depth) {
  switch (colour) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    // Reached for types 2, 4 and 6, given that channels_of() has already turned unknown types
    // away.
    default: return depth == 8 || depth == 16;
  }
}

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Picks the neighbour nearest to a + b - c; on a tie left wins over above, and above over the
  // corner. a = 50, b = 60, c = 50 predicts 60, so the answer is b.
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the row filters in place; `bpp` is the filter's byte step (at least 1).
bool unfilter(std::string& data, size_t rows, size_t row_bytes, size_t bpp) {
  const size_t stride = row_bytes + 1;
  std::string zero(row_bytes, '\0');
  // Rows must go from top to bottom and bytes from left to right, because each filter builds on
  // neighbours that are already restored. The row above the first counts as zeros.
  for (size_t y = 0; y < rows; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(&data[y * stride + 1]);
    const auto* up = y > 0 ? reinterpret_cast<const uint8_t*>(&data[(y - 1) * stride + 1])
                           : reinterpret_cast<const uint8_t*>(zero.data());
    const uint8_t filter = uint8_t(data[y * stride]);
    for (size_t x = 0; x < row_bytes; ++x) {
      const int a = x >= bpp ? row[x - bpp] : 0, b = up[x], c = x >= bpp ? up[x - bpp] : 0;
      switch (filter) {
        case 0: break;
        case 1: row[x] = uint8_t(row[x] + a); break;
        case 2: row[x] = uint8_t(row[x] + b); break;
        // The sum is an int, so it does not wrap at 256 before it is halved.
        case 3: row[x] = uint8_t(row[x] + ((a + b) >> 1)); break;
        case 4: row[x] = uint8_t(row[x] + paeth(a, b, c)); break;
        default: return false;
      }
    }
  }
  return true;
}

// Sample `i` of a row at `depth` bits, scaled to 8 bits (16-bit samples keep their high byte).
uint8_t sample(const uint8_t* row, size_t i, uint8_t depth, bool scale) {
  if (depth == 8) return row[i];
  if (depth == 16) return row[2 * i];
  const size_t bit = i * depth;
  // Packed samples start at the high end of a byte: at depth 2, sample 1 of 0x30 is (0x30 >> 4) &
  // 3 = 3, which scales to 255. Palette indices are read with `scale` false, since scaling would
  // change the entry they name.
  const int v = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
  return scale ? uint8_t(v * 255 / ((1 << depth) - 1)) : uint8_t(v);
}

}  // namespace

std::string encode_png_plain(const RgbaImage& img) {
  // An empty result means failure: the picture has no area, or its pixel buffer does not match its
  // size.
  if (img.w <= 0 || img.h <= 0 || img.px.size() != size_t(img.w) * img.h * 4) return {};
  std::string header;
  put_u32_be(header, uint32_t(img.w));
  put_u32_be(header, uint32_t(img.h));
  header += std::string{char(kBitDepth8), char(kColourRgba), 0, 0, 0};
  const size_t row_bytes = size_t(img.w) * 4;
  std::string raw;
  raw.reserve((row_bytes + 1) * size_t(img.h));
  for (int y = 0; y < img.h; ++y) {
    raw.push_back(0);  // no filter
    raw.append(reinterpret_cast<const char*>(img.px.data()) + y * row_bytes, row_bytes);
  }
  std::string out(kSignature);
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", zlib_deflate(raw));
  put_chunk(out, "IEND", "");
  return out;
}

bool zlib_inflate(std::string_view stream, size_t max_out, std::string& out, std::string& why) {
  out.clear();
  // Two header bytes and four of checksum are the least a stream can have.
  if (stream.size() < 6) return why = "zlib stream too short", false;
  const uint8_t cmf = uint8_t(stream[0]), flg = uint8_t(stream[1]);
  if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20))
    return why = "bad zlib header", false;
  Inflater inf{BitReader(stream.substr(2)), max_out, out, {}};
  if (!inf.run()) return why = inf.why, false;
  // The reader was given the checksum bytes as well, so codes that ran on into them leave fewer
  // than four bytes here and fail the next test. The 2 is the header that was cut off before
  // reading.
  const size_t end = 2 + inf.in.byte_pos();
  if (stream.size() < end + 4) return why = "zlib checksum missing", false;
  if (get_u32_be(stream, end) != adler32(out)) return why = "bad zlib checksum", false;
  return true;
}

bool decode_png_plain(std::string_view bytes, RgbaImage& img, std::string& why) {
  // Cleared first, so every failure below leaves an empty picture.
  img = RgbaImage{};
  if (bytes.substr(0, kSignature.size()) != kSignature) return why = "not a PNG file", false;
  Header hd;
  std::string idat;
  std::array<uint8_t, 256 * 4> palette{};  // RGBA; alpha 255 unless tRNS says otherwise
  size_t palette_size = 0;
  // Samples are not negative, so -1 matches none and the picture stays opaque without a tRNS
  // chunk.
  int transparent_grey = -1;
  std::array<int, 3> transparent_rgb{-1, -1, -1};
  bool seen_header = false, seen_end = false;
  for (size_t pos = kSignature.size(); !seen_end;) {
    if (bytes.size() - pos < kChunkOverhead) return why = "file ends early", false;
    const uint32_t len = get_u32_be(bytes, pos);
    // Written as a subtraction, which the test above keeps from wrapping; `pos` thus stays within
    // the file, whatever length a chunk claims.
    if (len > bytes.size() - pos - kChunkOverhead) return why = "file ends early", false;
    const std::string_view type = bytes.substr(pos + 4, 4), data = bytes.substr(pos + 8, len);
    if (get_u32_be(bytes, pos + 8 + len) != crc32_of(bytes.substr(pos + 4, 4 + len)))
      return why = "bad CRC in " + std::string(type), false;
    pos += kChunkOverhead + len;
    if (type == "IHDR") {
      if (len != 13) return why = "bad IHDR", false;
      hd = {get_u32_be(data, 0), get_u32_be(data, 4), uint8_t(data[8]), uint8_t(data[9]), uint8_t(data[12])};
      if (hd.w == 0 || hd.h == 0 || hd.w > kMaxPngSide || hd.h > kMaxPngSide) return why = "bad picture size", false;
      if (!channels_of(hd.colour) || !depth_allowed(hd.colour, hd.depth)) return why = "bad colour type or depth", false;
      if (data[10] != 0 || data[11] != 0) return why = "unknown compression or filter method", false;
      if (hd.interlace != 0) return why = "interlaced pictures are not read", false;
      seen_header = true;
    } else if (!seen_header) {
      return why = "no IHDR first", false;
    } else if (type == "PLTE") {
      if (len % 3 != 0 || len / 3 > 256) return why = "bad PLTE", false;
      palette_size = len / 3;
      for (size_t i = 0; i < palette_size; ++i) {
        std::memcpy(&palette[i * 4], data.data() + i * 3, 3);
        // Resets the alpha, so tRNS takes effect only when it follows PLTE; entries beyond a short
        // tRNS list stay opaque.
        palette[i * 4 + 3] = 255;
      }
    } else if (type == "tRNS") {
      if (hd.colour == 3) {
        for (size_t i = 0; i < len && i < 256; ++i) palette[i * 4 + 3] = uint8_t(data[i]);
      } else if (hd.colour == 0 && len >= 2) {
        transparent_grey = (uint8_t(data[0]) << 8) | uint8_t(data[1]);
      } else if (hd.colour == 2 && len >= 6) {
        for (int c = 0; c < 3; ++c) transparent_rgb[c] = (uint8_t(data[2 * c]) << 8) | uint8_t(data[2 * c + 1]);
      }
    } else if (type == "IDAT") {
      if (idat.size() + len > kMaxPngFileBytes) return why = "too much image data", false;
      idat.append(data);
    } else if (type == "IEND") {
      seen_end = true;
    } else if (!(type[0] & 0x20)) {
      // Bit 0x20 is set in lower-case letters; a lower-case first letter marks a chunk that
      // readers may skip, so an unknown "tEXt" is passed over.
      return why = "unknown critical chunk " + std::string(type), false;
    }
  }
  if (hd.colour == 3 && palette_size == 0) return why = "palette picture without PLTE", false;
  const int channels = channels_of(hd.colour);
  // Rounded up to whole bytes: 10 grey pixels of 1 bit take (10 + 7) / 8 = 2.
  const size_t row_bytes = (size_t(hd.w) * channels * hd.depth + 7) / 8;
  const size_t expected = (row_bytes + 1) * hd.h;
  std::string raw;
  // The exact size serves as the limit, so a small file cannot inflate beyond what its header
  // declares.
  if (!zlib_inflate(idat, expected, raw, why)) return false;
  if (raw.size() != expected) return why = "image data has the wrong size", false;
  // Pixels smaller than a byte still use a step of 1; 16-bit RGBA has 8.
  const size_t bpp = std::max<size_t>(1, size_t(channels) * hd.depth / 8);
  if (!unfilter(raw, hd.h, row_bytes, bpp)) return why = "bad row filter", false;

  RgbaImage out;
  out.w = int(hd.w);
  out.h = int(hd.h);
  out.px.resize(size_t(hd.w) * hd.h * 4);
  // A 16-bit sample's full value, for the tRNS comparison.
  auto full = [&](const uint8_t* row, size_t i) {
    // Compared unscaled, because tRNS gives its value in the picture's own depth; with 16 bits
    // both bytes count, though only the high one is shown.
    return hd.depth == 16 ? (row[2 * i] << 8) | row[2 * i + 1] : int(sample(row, i, hd.depth, false));
  };
  for (uint32_t y = 0; y < hd.h; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(raw.data() + y * (row_bytes + 1) + 1);
    uint8_t* px = out.px.data() + size_t(y) * hd.w * 4;
    for (uint32_t x = 0; x < hd.w; ++x, px += 4) {
      const size_t s = size_t(x) * channels;
      switch (hd.colour) {
        case 0:
          px[0] = px[1] = px[2] = sample(row, s, hd.depth, true);
          px[3] = full(row, s) == transparent_grey ? 0 : 255;
          break;
        case 2: {
          bool keyed = true;
          for (int c = 0; c < 3; ++c) {
            px[c] = sample(row, s + c, hd.depth, true);
            keyed &= full(row, s + c) == transparent_rgb[c];
          }
          px[3] = keyed ? 0 : 255;
          break;
        }
        case 3: {
          const uint8_t index = sample(row, s, hd.depth, false);
          // `out` is still local here, so the caller's picture stays empty on this late failure
          // too.
          if (index >= palette_size) return why = "palette index out of range", false;
          std::memcpy(px, &palette[index * 4], 4);
          break;
        }
        case 4:
          px[0] = px[1] = px[2] = sample(row, s, hd.depth, true);
          px[3] = sample(row, s + 1, hd.depth, true);
          break;
        default:
          for (int c = 0; c < 4; ++c) px[c] = sample(row, s + c, hd.depth, true);
      }
    }
  }
  img = std::move(out);
  return true;
}

}  // namespace mc
