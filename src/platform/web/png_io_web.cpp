// PNG files in the web build, which has no libpng: the library-free codec under the same
// functions as the desktop's png_io.cpp.
#include <cstdio>
#include <memory>

#include "platform/devlog.h"
#include "platform/file_handle.h"
#include "platform/png_codec.h"
#include "platform/png_io.h"

namespace mc {

bool save_png(const std::string& path, const RgbaImage& img) {
  const std::string bytes = encode_png_plain(img);
  if (bytes.empty()) return false;
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  return std::fclose(f.release()) == 0 && written;
}

bool decode_png(std::string_view bytes, RgbaImage& img, DevLog* log, std::string_view name) {
  std::string why;
  if (decode_png_plain(bytes, img, why)) return true;
  if (log) log->write("png: " + std::string(name) + ": " + why);
  return false;
}

}  // namespace mc
