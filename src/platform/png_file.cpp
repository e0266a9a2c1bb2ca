// Reading a PNG file, the same in every build: its bytes (at most kMaxPngFileBytes), then
// decode_png, which is libpng's on the desktop and the project's own codec in the web build.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/devlog.h"
#include "platform/file_handle.h"
#include "platform/png_io.h"

namespace mc {

bool load_png(const std::string& path, RgbaImage& img, DevLog* log) {
  img = RgbaImage{};
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  std::string bytes;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) {
    bytes.append(buf, n);
    if (bytes.size() > kMaxPngFileBytes) {
      if (log) log->write("png: " + path + ": larger than " + std::to_string(kMaxPngFileBytes) + " bytes");
      return false;
    }
  }
  if (std::ferror(f.get())) {
    if (log) log->write("png: " + path + ": could not be read");
    return false;
  }
  return decode_png(bytes, img, log, path);
}

}  // namespace mc
