// The floor: the least a program can do to show a 108 x 192 picture in a 540 x 960 window at
// 60 frames a second. It opens the window, fills the frame image (a pattern that moves each
// frame), uploads it to a streaming texture (in the window's own pixel format on the
// software renderer, converted on the way, as the game does), scales it to the window and presents, paced
// the way the game paces: asleep until the next frame is due. The side-by-side benchmark
// (bench/window_vs_floor.sh) measures the game against it.
//
//   meowclimb_floor [--renderer gpu|software] [--seconds S]
//
// gpu: SDL's default renderer (accelerated, as the game asks for it). software: SDL's
// software renderer into the window's own framebuffer (SDL_FRAMEBUFFER_ACCELERATION=0).
// It prints the steady-clock time of its first present on stderr, and with MC_PRESENT_LOG
// set writes "present NS" for every present (and "content NS" for the first, which already
// has content) into that file, as the game does.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int kWindowW = 540, kWindowH = 960;
constexpr int kFrameW = 108, kFrameH = 192;
constexpr double kFps = 60;
constexpr int kMaxFramesBehind = 4;
constexpr uint32_t kRgba = SDL_PIXELFORMAT_ABGR8888;  // the bytes R, G, B, A
constexpr const char* kPresentLogEnv = "MC_PRESENT_LOG";

using Clock = std::chrono::steady_clock;

long long now_ns() {
  return (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// A diagonal colour ramp that slides one pixel a frame: every pixel changes, nothing costly.
void fill(std::vector<uint8_t>& px, int frame) {
  uint8_t* p = px.data();
  for (int y = 0; y < kFrameH; ++y) {
    for (int x = 0; x < kFrameW; ++x, p += 4) {
      p[0] = uint8_t(x + frame);
      p[1] = uint8_t(y * 2);
      p[2] = uint8_t(x + y + frame);
      p[3] = 255;
    }
  }
}

void upload(SDL_Texture* texture, uint32_t format, const std::vector<uint8_t>& px) {
  if (format == kRgba) {
    SDL_UpdateTexture(texture, nullptr, px.data(), kFrameW * 4);
    return;
  }
  void* dst = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &dst, &pitch) != 0) return;
  SDL_ConvertPixels(kFrameW, kFrameH, kRgba, px.data(), kFrameW * 4, format, dst, pitch);
  SDL_UnlockTexture(texture);
}

int fail(const char* what) {
  std::fprintf(stderr, "floor: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool software = false;
  double seconds = 0;  // 0: until the window is closed
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--renderer" && i + 1 < argc) {
      std::string_view r = argv[++i];
      if (r != "gpu" && r != "software") {
        std::fprintf(stderr, "floor: --renderer wants gpu or software\n");
        return 2;
      }
      software = r == "software";
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: meowclimb_floor [--renderer gpu|software] [--seconds S]\n");
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start video");
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWindowW, kWindowH, 0);
  if (!window) return fail("cannot open a window");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) return fail("cannot create a renderer");
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  // A software renderer scales with a plain copy only between like formats.
  const uint32_t native = SDL_GetWindowPixelFormat(window);
  const uint32_t format = (info.flags & SDL_RENDERER_SOFTWARE) && SDL_BYTESPERPIXEL(native) == 4 ? native : kRgba;
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, kFrameW, kFrameH);
  if (!texture) return fail("cannot create a texture");
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  std::fprintf(stderr, "floor: renderer %s, texture %s\n", info.name, SDL_GetPixelFormatName(format));

  std::FILE* log = nullptr;
  if (const char* path = std::getenv(kPresentLogEnv); path && *path) log = std::fopen(path, "w");
  std::vector<uint8_t> px(size_t(kFrameW) * kFrameH * 4);
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kFps));
  const auto start = Clock::now();
  auto next = start;
  for (int frame = 0;; ++frame) {
    SDL_Event ev;
    bool quit = false;
    while (SDL_PollEvent(&ev)) quit |= ev.type == SDL_QUIT;
    if (quit || (seconds > 0 && Clock::now() - start > std::chrono::duration<double>(seconds))) break;
    fill(px, frame);
    upload(texture, format, px);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);  // the frame covers the window
    SDL_RenderPresent(renderer);
    const long long t = now_ns();
    if (frame == 0) std::fprintf(stderr, "floor: first present at %lld\n", t);
    if (log) {
      if (frame == 0) std::fprintf(log, "content %lld\n", t);
      std::fprintf(log, "present %lld\n", t);
    }
    next += step;
    const auto now = Clock::now();
    if (now > next + kMaxFramesBehind * step) next = now;
    std::this_thread::sleep_until(next);
  }
  if (log) std::fclose(log);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
