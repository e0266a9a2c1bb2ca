// The sprite atlas's directory: any bytes give a directory that adds up to the file exactly,
// or a reason to refuse it; nothing is read out of bounds and no size wraps.
#include <span>

#include "fuzz_target.h"
#include "platform/sprite_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  mc::AtlasDirectory dir;
  size_t need = 0;
  const std::string err = mc::parse_atlas_directory(bytes, size, dir, need);
  fuzz_check(err != "short", "the whole file was given, yet more was asked for");
  if (!err.empty()) return 0;
  size_t total = 0;
  for (const mc::AtlasEntry& e : dir.entries) {
    fuzz_check(e.frames >= 1 && e.w >= 1 && e.h >= 1 && e.frame_opaque.size() == size_t(e.frames),
               "an accepted sprite has no pixels or the wrong number of flags");
    total += e.pixel_bytes();
  }
  fuzz_check(total == dir.pixel_bytes && dir.pixels_offset + total == size,
             "an accepted directory does not add up to the file");
  // A head cut anywhere short of the directory's end asks for more, never for less.
  for (size_t cut = 0; cut < dir.pixels_offset; cut += 1 + cut / 4) {
    mc::AtlasDirectory part;
    const std::string e = mc::parse_atlas_directory(bytes.first(cut), size, part, need);
    fuzz_check(e != "short" || need > cut, "a short head asked for no more bytes");
  }
  return 0;
}
