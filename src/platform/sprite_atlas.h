// The sprite atlas: every sprite sheet of the assets folder, already decoded, in one file
// (`sprites.atlas`, written by the asset generator beside `sprites.txt`). Start-up reads it
// straight into the sheets instead of decoding the PNG strips, which stay the editable form
// and the fallback.
//
// Layout, all numbers little endian, no padding:
//   header      8 bytes  magic "MCATLAS1"
//               u32      format version (kAtlasVersion)
//               u32      sprite count N
//               u64      checksum of the sprites.txt it was made with (its bytes as read)
//               u64      checksum of the directory below
//   directory   N entries, in manifest order:
//               u16      name length L, then L bytes of name
//               u16      frames F, u16 frame width W, u16 frame height H
//               u64      checksum of the sprite's pixel block
//               F bytes  per frame: 1 when every pixel has alpha 255, else 0
//   pixels      N blocks in directory order, each F * H * W * 4 bytes: RGBA8 rows, top to
//               bottom, frame 0 first, then frame 1 below it, ... (exactly `Sprite::sheet`)
// The file ends right after the last block. A checksum is `atlas_checksum` of the bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mc {

inline constexpr std::string_view kAtlasFileName = "sprites.atlas";
inline constexpr std::string_view kAtlasMagic = "MCATLAS1";
inline constexpr uint32_t kAtlasVersion = 1;
inline constexpr size_t kAtlasHeaderBytes = 8 + 4 + 4 + 8 + 8;
// Sizes are stored in 16 bits: far above any picture of the game.
inline constexpr int kAtlasMaxSide = 0xFFFF;

// FNV-1a over 64-bit little-endian words (a short tail is zero-padded into one word), the
// length folded in last: one multiply per 8 bytes, so checking the whole atlas costs little,
// and any one damaged word changes the result.
uint64_t atlas_checksum(std::span<const uint8_t> bytes);
inline uint64_t atlas_checksum(std::string_view text) {
  return atlas_checksum(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// One sprite as the atlas holds it.
struct AtlasSprite {
  std::string name;
  int frames = 1, w = 0, h = 0;
  std::vector<bool> frame_opaque;
  std::span<const uint8_t> pixels;  // frames * h * w * 4 bytes, frames stacked top to bottom
};

// The directory entry read back (pixels not yet read).
struct AtlasEntry {
  std::string name;
  int frames = 1, w = 0, h = 0;
  uint64_t checksum = 0;
  std::vector<bool> frame_opaque;
  size_t pixel_bytes() const { return size_t(frames) * h * w * 4; }
};

struct AtlasDirectory {
  uint64_t manifest_checksum = 0;
  std::vector<AtlasEntry> entries;
  size_t pixels_offset = 0;  // where the first pixel block starts
  size_t pixel_bytes = 0;    // the blocks' total size
};

// The whole file for these sprites. Throws nothing; sizes beyond kAtlasMaxSide are the
// caller's mistake and give an empty result.
std::vector<uint8_t> build_sprite_atlas(std::string_view manifest, const std::vector<AtlasSprite>& sprites);
bool write_sprite_atlas(const std::string& path, std::string_view manifest,
                        const std::vector<AtlasSprite>& sprites);

// Parses the header and directory at the start of `head` (a file of `file_size` bytes).
// Returns "" and fills `dir`, or what is wrong ("bad magic", "directory checksum", ...).
// `head` may be shorter than the file; "short" means more of it is needed (at least
// `need` bytes) and nothing else is wrong yet.
std::string parse_atlas_directory(std::span<const uint8_t> head, size_t file_size, AtlasDirectory& dir,
                                  size_t& need);

}  // namespace mc
