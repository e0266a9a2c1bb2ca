/*
 * Builds, writes and parses the atlas file of decoded sprite sheets, and computes the checksums it
 * relies on. The writing side assembles the directory first, because the header carries its
 * checksum, then appends the pixel blocks in the same order. The parsing side walks a prefix of
 * the file with a bounds-checked cursor and asks for a longer prefix when the directory does not
 * fit in it. It verifies the header, the directory and the total size; the manifest's and the
 * pixel blocks' checksums are handed back in AtlasDirectory for the caller to compare.
 */
#include "platform/sprite_atlas.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

namespace mc {

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;
constexpr size_t kWord = 8;
// Per directory entry before the name and after it, before the opaque flags.
constexpr size_t kEntryNameLenBytes = 2;
// Frames, width and height at two bytes each, then the pixel checksum: 14 bytes, which the parser
// reads at offsets 0, 2, 4 and 6.
constexpr size_t kEntryFixedBytes = 2 + 2 + 2 + 8;
// A generous guess at an entry's size, for how much more to read when the first read was short.
constexpr size_t kLikelyEntryBytes = 96;

uint64_t load_u64(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t v;  // one load: this runs over every byte of the atlas at start-up
    std::memcpy(&v, p, kWord);
    return v;
  } else {
    uint64_t v = 0;
    for (size_t i = 0; i < kWord; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
  }
}
uint32_t load_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t load_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Appends the low `bytes` bytes of v, lowest first, whatever the host's byte order: 300 in two
// bytes becomes 0x2C, 0x01.
void put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Reads forward through the bytes; any read past the end marks it short.
struct Cursor {
  std::span<const uint8_t> b;
  // Stays within b.size(), since a refused take does not move it; so the subtraction in take
  // cannot wrap.
  size_t pos = 0;
  bool short_read = false;
  const uint8_t* take(size_t n) {
    if (n > b.size() - pos) {
      short_read = true;
      return nullptr;
    }
    const uint8_t* p = b.data() + pos;
    pos += n;
    return p;
  }
};

}  // namespace

uint64_t atlas_checksum(std::span<const uint8_t> bytes) {
  uint64_t h = kFnvOffset;
  const size_t whole = bytes.size() / kWord * kWord;
  for (size_t i = 0; i < whole; i += kWord) h = (h ^ load_u64(bytes.data() + i)) * kFnvPrime;
  // 20 bytes make two whole words and a tail of 4. The tail is copied into a zeroed word so that
  // nothing past the end is read.
  if (whole < bytes.size()) {
    uint8_t tail[kWord] = {};
    std::memcpy(tail, bytes.data() + whole, bytes.size() - whole);
    h = (h ^ load_u64(tail)) * kFnvPrime;
  }
  // Without the length, data ending in zero bytes could match the same data without them, as the
  // tail is padded with zeros.
  return (h ^ uint64_t(bytes.size())) * kFnvPrime;
}

std::vector<uint8_t> build_sprite_atlas(std::string_view manifest, const std::vector<AtlasSprite>& sprites) {
  std::vector<uint8_t> dir;
  size_t pixel_bytes = 0;
  for (const AtlasSprite& s : sprites) {
    const size_t want = size_t(s.frames) * s.h * s.w * 4;
    // One sprite that breaks a limit empties the whole result: its sizes would not fit their
    // 16-bit fields, or its pixels or flags would not match what the directory says.
    if (s.frames < 1 || s.w < 1 || s.h < 1 || s.frames > kAtlasMaxSide || s.w > kAtlasMaxSide ||
        s.h > kAtlasMaxSide || s.name.size() > kAtlasMaxSide || s.pixels.size() != want ||
        s.frame_opaque.size() != size_t(s.frames)) {
      return {};
    }
    put(dir, s.name.size(), 2);
    dir.insert(dir.end(), s.name.begin(), s.name.end());
    put(dir, uint64_t(s.frames), 2);
    put(dir, uint64_t(s.w), 2);
    put(dir, uint64_t(s.h), 2);
    put(dir, atlas_checksum(s.pixels), 8);
    for (bool o : s.frame_opaque) dir.push_back(o ? 1 : 0);
    pixel_bytes += want;
  }
  std::vector<uint8_t> out;
  out.reserve(kAtlasHeaderBytes + dir.size() + pixel_bytes);
  out.insert(out.end(), kAtlasMagic.begin(), kAtlasMagic.end());
  put(out, kAtlasVersion, 4);
  put(out, sprites.size(), 4);
  put(out, atlas_checksum(manifest), 8);
  put(out, atlas_checksum(dir), 8);
  out.insert(out.end(), dir.begin(), dir.end());
  for (const AtlasSprite& s : sprites) out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

bool write_sprite_atlas(const std::string& path, std::string_view manifest,
                        const std::vector<AtlasSprite>& sprites) {
  const std::vector<uint8_t> bytes = build_sprite_atlas(manifest, sprites);
  // A valid atlas has at least its header, even with no sprites, so empty can only mean refused
  // input. The test comes before fopen, so an existing file is not truncated for it.
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first so that it happens after a short write too; buffered bytes may fail to
  // reach the disk only here.
  return std::fclose(f) == 0 && ok;
}

std::string parse_atlas_directory(std::span<const uint8_t> head, size_t file_size, AtlasDirectory& dir,
                                  size_t& need) {
  dir = {};
  need = 0;
  Cursor c{head};
  const uint8_t* h = c.take(kAtlasHeaderBytes);
  if (!h) {
    if (head.size() >= file_size) return "too short for its header";
    need = kAtlasHeaderBytes;
    return "short";
  }
  if (std::memcmp(h, kAtlasMagic.data(), kAtlasMagic.size()) != 0) return "not an atlas (bad magic)";
  if (load_u32(h + 8) != kAtlasVersion) return "format version " + std::to_string(load_u32(h + 8));
  const uint32_t count = load_u32(h + 12);
  dir.manifest_checksum = load_u64(h + 16);
  const uint64_t dir_checksum = load_u64(h + 24);
  // Every entry takes at least this much, so a wild count cannot make us allocate wildly.
  constexpr size_t kMinEntryBytes = kEntryNameLenBytes + kEntryFixedBytes + 1;
  if (count > (file_size - kAtlasHeaderBytes) / kMinEntryBytes) return "sprite count " + std::to_string(count) + " does not fit the file";
  dir.entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    AtlasEntry e;
    const uint8_t* n = c.take(kEntryNameLenBytes);
    // Each take depends on the one before, so one null runs through to `flags` and a single test
    // there covers the entry. A length of zero still gives a non-null pointer.
    const uint8_t* name = n ? c.take(load_u16(n)) : nullptr;
    const uint8_t* fixed = name ? c.take(kEntryFixedBytes) : nullptr;
    if (fixed) {
      e.name.assign(reinterpret_cast<const char*>(name), load_u16(n));
      e.frames = load_u16(fixed);
      e.w = load_u16(fixed + 2);
      e.h = load_u16(fixed + 4);
      e.checksum = load_u64(fixed + 6);
    }
    const uint8_t* flags = fixed ? c.take(size_t(e.frames)) : nullptr;
    if (!flags) {
      if (head.size() >= file_size) return "directory runs past the end of the file";
      // At least doubles the prefix, so repeated calls make progress, and never asks for more than
      // the file. With 100 sprites and 4096 bytes read, it asks for max(8192, 32 + 9600) = 9632.
      need = std::min(file_size, std::max(head.size() * 2, kAtlasHeaderBytes + size_t(count) * kLikelyEntryBytes));
      return "short";
    }
    if (e.frames < 1 || e.w < 1 || e.h < 1) return "sprite " + e.name + " has no pixels";
    // Checked in 64 bits before any size is computed in size_t or int (a 32-bit build's
    // size_t, a sheet's row count).
    const uint64_t rows = uint64_t(e.h) * uint64_t(e.frames);
    // Three 16-bit factors times 4 stay far below 2^64, so the product cannot wrap.
    if (rows * uint64_t(e.w) * 4 > file_size || rows > uint64_t(std::numeric_limits<int>::max())) {
      return "sprite " + e.name + " is larger than the file";
    }
    e.frame_opaque.resize(size_t(e.frames));
    for (int f = 0; f < e.frames; ++f) e.frame_opaque[size_t(f)] = flags[f] != 0;
    dir.pixel_bytes += e.pixel_bytes();
    dir.entries.push_back(std::move(e));
  }
  // The directory's length is not stored, so its checksum can be tested only once the last entry
  // has been walked; until then the entries rest on the bounds checks above.
  if (atlas_checksum(head.subspan(kAtlasHeaderBytes, c.pos - kAtlasHeaderBytes)) != dir_checksum) {
    return "directory checksum is wrong";
  }
  dir.pixels_offset = c.pos;
  if (dir.pixels_offset + dir.pixel_bytes != file_size) {
    return "size " + std::to_string(file_size) + " is not the " +
           std::to_string(dir.pixels_offset + dir.pixel_bytes) + " its directory gives";
  }
  return "";
}

}  // namespace mc
