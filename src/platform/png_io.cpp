#include "platform/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/devlog.h"
#include "platform/file_handle.h"

namespace mc {

namespace {
constexpr size_t kPngSignatureBytes = 8;

// Where libpng reads from and tells its troubles: the bytes, a position in them, and the log.
struct PngSource {
  std::string_view bytes;
  size_t pos = 0;
  DevLog* log = nullptr;
  std::string_view name;
};

void png_say(png_structp png, const char* kind, png_const_charp what) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  if (src && src->log)
    src->log->write("png: " + std::string(src->name) + ": " + kind + (what ? what : "?"));
}

// libpng's error handler must not return: it logs and jumps back to the setjmp of the
// reading or writing function.
[[noreturn]] void png_error_to_log(png_structp png, png_const_charp what) {
  png_say(png, "", what);
  png_longjmp(png, 1);
}

void png_warning_to_log(png_structp png, png_const_charp what) { png_say(png, "warning: ", what); }

void png_read_from_memory(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->bytes.size() - src->pos) png_error(png, "file ends early");
  std::memcpy(out, src->bytes.data() + src->pos, n);
  src->pos += n;
}

// The libpng part of decode_png. Every object that owns memory is made by the caller before
// the setjmp, so a jump out of libpng leaves nothing behind: `px` and `rows` are only
// resized here, and freed by their owner whichever way this ends.
bool read_rgba(png_structp png, png_infop info, RgbaImage& out, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_sig_bytes(png, int(kPngSignatureBytes));
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide) return false;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != w * 4) return false;
  out.w = int(w);
  out.h = int(h);
  out.px.resize(size_t(w) * h * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.px.data() + size_t(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool save_png(const std::string& path, const RgbaImage& img) {
  if (img.w <= 0 || img.h <= 0 || img.px.size() != size_t(img.w) * img.h * 4) return false;
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  PngSource quiet;  // no log: a failed write shows in the result, not on stderr
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &quiet, png_error_to_log,
                                            png_warning_to_log);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.h; ++y) {
    png_write_row(png, img.px.data() + size_t(y) * img.w * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose writes what is still buffered: a full disk or a failing device shows here.
  const bool written = !std::ferror(f.get());
  return std::fclose(f.release()) == 0 && written;
}

bool decode_png(std::string_view bytes, RgbaImage& img, DevLog* log, std::string_view name) {
  img = RgbaImage{};
  if (bytes.size() < kPngSignatureBytes ||
      png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, kPngSignatureBytes) != 0) {
    if (log) log->write("png: " + std::string(name) + ": not a PNG file");
    return false;
  }
  PngSource src{bytes, kPngSignatureBytes, log, name};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, png_error_to_log,
                                           png_warning_to_log);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, png_read_from_memory);
  RgbaImage out;
  std::vector<png_bytep> rows;
  const bool ok = read_rgba(png, info, out, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (ok) img = std::move(out);
  return ok;
}

}  // namespace mc
