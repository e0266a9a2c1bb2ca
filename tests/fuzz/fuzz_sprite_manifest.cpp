// The sprite manifest (sprites.txt): any text loads the good lines and logs and skips the
// rest. The input is written as the manifest of a scratch assets folder whose sprites/ holds
// one real strip, "cat.png" (4 frames of 3 x 2), so lines naming it load pictures; every
// sprite loaded then has a sane size, frame count and origin-independent frame lookup.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_target.h"
#include "platform/devlog.h"
#include "platform/png_io.h"
#include "platform/sprite.h"

namespace {

constexpr int kStripFrames = 4, kFrameW = 3, kFrameH = 2;
std::string g_assets;

void make_assets_folder() {
  namespace fs = std::filesystem;
  g_assets = (fs::temp_directory_path() / ("mc-fuzz-sprites-" + std::to_string(::getpid()))).string();
  fs::create_directories(g_assets + "/sprites");
  mc::RgbaImage strip;
  strip.w = kStripFrames * kFrameW;
  strip.h = kFrameH;
  strip.px.assign(size_t(strip.w) * strip.h * 4, 0xff);
  fuzz_check(mc::save_png(g_assets + "/sprites/cat.png", strip), "cannot write the scratch strip");
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_assets, ec);
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_assets_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::FILE* f = std::fopen((g_assets + "/sprites.txt").c_str(), "wb");
    fuzz_check(f != nullptr, "cannot write the scratch manifest");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  mc::DevLog log;
  mc::SpriteBank bank;
  bank.load(g_assets, &log);
  for (const std::string& name : bank.names()) {
    const mc::Sprite& s = bank.get(name);
    fuzz_check(s.frames >= 1 && s.w > 0 && s.h > 0 && s.w * s.frames == kStripFrames * kFrameW,
               "a loaded sprite has a broken size");
    const int f = s.frame_index(-7.5);
    fuzz_check(f >= 0 && f < s.frames, "frame_index out of range");
    s.frame_row(f, s.h - 1);
  }
  return 0;
}
