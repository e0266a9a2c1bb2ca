#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/backdrop.h"

namespace mc {

namespace {

struct KeyMap {
  SDL_Keycode sdl;
  Key key;
};
constexpr KeyMap kKeys[] = {
    {SDLK_BACKSPACE, Key::backspace},
    {SDLK_RIGHT, Key::right},
    {SDLK_SPACE, Key::space},
    {SDLK_UP, Key::up},
};

// Audio queued beyond this is dropped rather than letting sound lag the game.
constexpr double kMaxQueuedSeconds = 0.15;

// The frame image's bytes: R, G, B, A.
constexpr uint32_t kFrameFormat = SDL_PIXELFORMAT_ABGR8888;

// A frame this many steps late starts the pacing afresh rather than racing to catch up.
constexpr int kMaxFramesBehind = 4;

struct RendererWord {
  std::string_view word;
  RendererChoice choice;
};
constexpr RendererWord kRendererWords[] = {
    {"auto", RendererChoice::automatic},
    {"gpu", RendererChoice::gpu},
    {"software", RendererChoice::software},
};

// GL drivers that draw on the CPU themselves (Mesa's and the generic name). Through them
// the "accelerated" renderer only adds a GL pipeline on top of the same CPU work.
constexpr std::array<std::string_view, 4> kSoftRasterisers = {"llvmpipe", "softpipe", "swrast",
                                                             "software rasterizer"};

// Where a GPU shows itself on Linux: without any of these, Mesa can only rasterise in
// software, so there is no need to start GL to ask it.
constexpr std::array<const char*, 1> kGpuDeviceFolders = {"/dev/dri"};
constexpr std::array<const char*, 1> kGpuDeviceFiles = {"/dev/nvidiactl"};

// The benchmark names a file here to get every present's time (steady clock, ns).
constexpr const char* kPresentLogEnv = "MC_PRESENT_LOG";

constexpr int kGlRenderer = 0x1F01;  // GL_RENDERER, for glGetString
using GlGetString = const unsigned char* (*)(unsigned int);

bool contains_soft_rasteriser(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(kSoftRasterisers.begin(), kSoftRasterisers.end(),
                     [&](std::string_view name) { return text.find(name) != std::string::npos; });
}

bool env_set(const char* name, std::string& value) {
  const char* v = std::getenv(name);
  if (!v || !*v) return false;
  value = v;
  return true;
}

// Why the GL driver is known to be a software rasteriser without starting GL, or "".
std::string soft_gl_without_probe() {
  std::string v;
  if (env_set("LIBGL_ALWAYS_SOFTWARE", v) && v != "0" && v != "false")
    return "LIBGL_ALWAYS_SOFTWARE=" + v;
  if (env_set("GALLIUM_DRIVER", v) && contains_soft_rasteriser(v)) return "GALLIUM_DRIVER=" + v;
#ifdef __linux__
  std::error_code ec;
  bool device = std::any_of(kGpuDeviceFiles.begin(), kGpuDeviceFiles.end(),
                            [&](const char* f) { return std::filesystem::exists(f, ec); });
  for (const char* folder : kGpuDeviceFolders) {
    std::filesystem::directory_iterator it(folder, ec);
    if (!ec && it != std::filesystem::directory_iterator()) device = true;
  }
  if (!device) return "no GPU device";
#endif
  return "";
}

// The GL driver's own name, when `r` draws through GL; "" otherwise.
std::string gl_renderer_name(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return "";
  if (std::string_view(info.name).find("opengl") == std::string_view::npos) return "";
  auto get = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

std::string renderer_name(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && info.name ? info.name : "unknown";
}

// A software renderer scales with a plain copy only between like formats, so its texture
// takes the window's own format (converting 108 x 192 pixels costs far less than
// converting them all the way up to the window's size). A GPU takes RGBA as it is.
uint32_t texture_format(SDL_Renderer* r, SDL_Window* w) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return kFrameFormat;
  const uint32_t native = SDL_GetWindowPixelFormat(w);
  const bool plain = native != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(native) == 4 &&
                     !SDL_ISPIXELFORMAT_INDEXED(native);
  return plain ? native : kFrameFormat;
}

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Whether a pixel that is not black (in its colour, as shown opaque) is in the image.
bool has_content(const Canvas& frame) {
  for (int y = 0; y < frame.h(); ++y) {
    const uint8_t* p = frame.row(y);
    for (int x = 0; x < frame.w(); ++x, p += 4) {
      if (p[0] | p[1] | p[2]) return true;
    }
  }
  return false;
}

// Sends the process's stderr to /dev/null while it lives. On a machine without a sound
// card the sound library under SDL (ALSA) prints a dozen error lines of its own while SDL
// looks for a device; the game says it once, in its own log, instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool parse_renderer_choice(std::string_view word, RendererChoice& out) {
  for (const RendererWord& w : kRendererWords) {
    if (w.word != word) continue;
    out = w.choice;
    return true;
  }
  return false;
}

SdlBackend::~SdlBackend() {
  if (audio_dev_) SDL_CloseAudioDevice(audio_dev_);
  if (present_log_) std::fclose(present_log_);
  if (backdrop_tex_) SDL_DestroyTexture(backdrop_tex_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// Software: SDL's own renderer into the window's framebuffer, shown by the window system
// directly (the framebuffer hint keeps SDL from putting a GL texture behind it).
// Automatic: the GPU renderer unless its GL driver rasterises on the CPU.
bool SdlBackend::create_renderer(RendererChoice choice, DevLog& log) {
  const auto started = std::chrono::steady_clock::now();
  std::string why = choice == RendererChoice::software ? "asked for" : "";
  if (choice == RendererChoice::automatic) {
    why = soft_gl_without_probe();
    if (why.empty()) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      const std::string gl = renderer_ ? gl_renderer_name(renderer_) : "";
      if (!renderer_) {
        why = std::string("no GPU renderer: ") + SDL_GetError();
      } else if (contains_soft_rasteriser(gl)) {
        why = "the GL driver is " + gl;
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      } else {
        why = gl.empty() ? "a GPU renderer" : "the GL driver is " + gl;
      }
    }
  } else if (choice == RendererChoice::gpu) {
    why = "asked for";
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) why = std::string("no GPU renderer: ") + SDL_GetError();
  }
  if (!renderer_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    log.write(std::string("desktop: cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  tex_format_ = texture_format(renderer_, window_);
  char took[32];
  std::snprintf(took, sizeof took, "%.1f", ms_since(started));
  log.write("desktop: renderer " + renderer_name(renderer_) + " (" + why + "; chosen in " + took + " ms)");
  return true;
}

bool SdlBackend::open(int w, int h, const std::string& title, RendererChoice renderer, DevLog& log) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log.write(std::string("desktop: cannot start video: ") + SDL_GetError());
    return false;
  }
  // Fit the window on the screen, keeping the portrait shape.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
    w = w * (usable.h - 40) / h;
    h = usable.h - 40;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log.write(std::string("desktop: cannot open a window: ") + SDL_GetError());
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (!create_renderer(renderer, log)) return false;
  if (const char* path = std::getenv(kPresentLogEnv); path && *path) {
    present_log_ = std::fopen(path, "w");
    if (!present_log_) log.write(std::string("desktop: cannot write the present log ") + path);
  }
  next_frame_ = std::chrono::steady_clock::now();
  return true;
}

void SdlBackend::open_audio(DevLog& log) {
  if (audio_tried_) return;
  audio_tried_ = true;
  std::string failure;
  {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = Audio::kRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      audio_dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (audio_dev_) {
        SDL_PauseAudioDevice(audio_dev_, 0);
      } else {
        failure = SDL_GetError();
        // SDL's audio keeps a thread that re-reads the sound system's devices every second
        // or so (ALSA's whole configuration each time): without a device it only costs CPU.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    } else {
      failure = SDL_GetError();
    }
  }
  if (!audio_dev_) log.write("desktop: no sound device, playing silently (" + failure + ")");
}

void SdlBackend::window_pixels(int& w, int& h) const {
  w = h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
}

void SdlBackend::display_size(int& w, int& h) {
  window_pixels(w, h);
  const WindowArea area = shown_area(w, h);
  w = area.w;
  h = area.h;
}

bool SdlBackend::deliver_events(Input& input, const View& view, std::vector<InputEvent>& delivered) {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  auto to_view = [&](int mx, int my, InputEvent& e) {
    const ViewPoint p = pointer_to_view(double(mx) / std::max(ww, 1), double(my) / std::max(wh, 1), shown_, view);
    e.x = p.x;
    e.y = p.y;
  };
  auto push = [&](const InputEvent& e) {
    input.push(e);
    delivered.push_back(e);
  };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) {
          InputEvent e;
          e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::touch_down : InputEvent::touch_up;
          to_view(ev.button.x, ev.button.y, e);
          mouse_down_ = ev.type == SDL_MOUSEBUTTONDOWN;
          push(e);
        }
        break;
      case SDL_MOUSEMOTION:
        if (mouse_down_) {
          InputEvent e;
          e.type = InputEvent::touch_move;
          to_view(ev.motion.x, ev.motion.y, e);
          push(e);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (ev.key.repeat) break;
        for (const KeyMap& k : kKeys) {
          if (k.sdl != ev.key.keysym.sym || (is_test_key(k.key) && !test_keys_)) continue;
          InputEvent e;
          e.type = ev.type == SDL_KEYDOWN ? InputEvent::key_down : InputEvent::key_up;
          e.key = k.key;
          push(e);
        }
        break;
      default: break;
    }
  }
  return true;
}

bool SdlBackend::show_frame(const Canvas& frame) {
  if (frame.w() <= 0 || frame.h() <= 0) return false;
  if (!texture_ || tex_w_ != frame.w() || tex_h_ != frame.h()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, tex_format_, SDL_TEXTUREACCESS_STREAMING, frame.w(), frame.h());
    tex_w_ = frame.w();
    tex_h_ = frame.h();
    // Opaque: the frame image's own colours are what the player sees, with nothing under
    // them to blend with (and no blending to pay for).
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  if (!texture_) return false;
  upload(frame);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  int rw = 0, rh = 0;
  SDL_GetRendererOutputSize(renderer_, &rw, &rh);
  if (rw > 0 && rh > 0) {
    // The frame fits the part of the window the game is shown in (its shape, but for the
    // rounding of the view to whole frame pixels, or a resize the game sees next frame).
    const WindowArea area = shown_area(rw, rh);
    const WindowArea placed = frame_place(rw, rh, frame.w(), frame.h());
    const SDL_Rect dst{placed.x, placed.y, placed.w, placed.h};
    shown_ = shares_of(placed, rw, rh);
    if (area.w < rw) {
      draw_backdrop(frame, rw, rh);
    } else {
      fill_bars(rw, rh, dst.x, dst.y, dst.w, dst.h);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  } else {
    SDL_RenderClear(renderer_);
  }
  SDL_RenderPresent(renderer_);
  log_present_time("present");
  if (content_shown_ || !has_content(frame)) return false;
  content_shown_ = true;
  log_present_time("content");
  return true;
}

// Into the texture's own format: a straight copy for RGBA, else converted on the way (exact:
// the colours are kept, the alpha is not shown anyway).
void SdlBackend::upload(const Canvas& frame) {
  if (tex_format_ == kFrameFormat) {
    SDL_UpdateTexture(texture_, nullptr, frame.row(0), frame.w() * 4);
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  SDL_ConvertPixels(frame.w(), frame.h(), kFrameFormat, frame.row(0), frame.w() * 4, tex_format_, pixels, pitch);
  SDL_UnlockTexture(texture_);
}

// A window wider than the game's column: the dimmed backdrop of the frame (made afresh every
// few presents) stretched smoothly to cover it, centred, the column drawn over it after.
void SdlBackend::draw_backdrop(const Canvas& frame, int rw, int rh) {
  if (!backdrop_tex_ || backdrop_age_ >= kBackdropEveryPresents) {
    make_backdrop(frame, backdrop_);
    if (!backdrop_tex_ || backdrop_.w() != backdrop_w_ || backdrop_.h() != backdrop_h_) {
      if (backdrop_tex_) SDL_DestroyTexture(backdrop_tex_);
      backdrop_tex_ = SDL_CreateTexture(renderer_, kFrameFormat, SDL_TEXTUREACCESS_STATIC, backdrop_.w(), backdrop_.h());
      backdrop_w_ = backdrop_.w();
      backdrop_h_ = backdrop_.h();
      if (backdrop_tex_) {
        SDL_SetTextureBlendMode(backdrop_tex_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(backdrop_tex_, SDL_ScaleModeLinear);
      }
    }
    if (backdrop_tex_) SDL_UpdateTexture(backdrop_tex_, nullptr, backdrop_.row(0), backdrop_.w() * 4);
    backdrop_age_ = 0;
  }
  ++backdrop_age_;
  if (!backdrop_tex_) {
    SDL_RenderClear(renderer_);
    return;
  }
  const double cover = std::max(double(rw) / backdrop_w_, double(rh) / backdrop_h_);
  SDL_Rect dst;
  dst.w = int(std::ceil(backdrop_w_ * cover));
  dst.h = int(std::ceil(backdrop_h_ * cover));
  dst.x = (rw - dst.w) / 2;
  dst.y = (rh - dst.h) / 2;
  SDL_RenderCopy(renderer_, backdrop_tex_, nullptr, &dst);
}

// The window around the shown rectangle is painted black each frame (what a present leaves
// in the back buffer is undefined); when the frame image covers it all, nothing is.
void SdlBackend::fill_bars(int rw, int rh, int x, int y, int w, int h) {
  const SDL_Rect bars[] = {
      {0, 0, rw, y},                       // above
      {0, y + h, rw, rh - (y + h)},        // below
      {0, y, x, h},                        // left
      {x + w, y, rw - (x + w), h},         // right
  };
  SDL_Rect shown[std::size(bars)];
  int n = 0;
  for (const SDL_Rect& b : bars) {
    if (b.w > 0 && b.h > 0) shown[n++] = b;
  }
  if (n > 0) SDL_RenderFillRects(renderer_, shown, n);
}

void SdlBackend::log_present_time(const char* what) {
  if (!present_log_) return;
  std::fprintf(present_log_, "%s %lld\n", what,
               (long long)std::chrono::steady_clock::now().time_since_epoch().count());
}

void SdlBackend::play_mixed_audio(Audio& audio, int samples) {
  if (samples <= 0) return;
  mix_.assign(size_t(samples), 0.0f);
  audio.advance(samples, audio_dev_ ? mix_.data() : nullptr);
  if (!audio_dev_) return;
  if (SDL_GetQueuedAudioSize(audio_dev_) > kMaxQueuedSeconds * Audio::kRate * sizeof(int16_t)) return;
  pcm_.resize(mix_.size());
  for (size_t i = 0; i < mix_.size(); ++i) {
    pcm_[i] = int16_t(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
  }
  SDL_QueueAudio(audio_dev_, pcm_.data(), Uint32(pcm_.size() * sizeof(int16_t)));
}

// An absolute due time: a late wake-up is made up by the next frame, so no drift builds up.
void SdlBackend::pace(double fps) {
  using Clock = std::chrono::steady_clock;
  const auto step = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(fps, 1.0)));
  next_frame_ += step;
  const auto now = Clock::now();
  if (now > next_frame_ + kMaxFramesBehind * step) next_frame_ = now;
  std::this_thread::sleep_until(next_frame_);
}

std::string SdlBackend::pref_path() {
  char* p = SDL_GetPrefPath("MeowClimb", "meowclimb");
  if (!p) return {};
  std::string out(p);
  SDL_free(p);
  return out;
}

}  // namespace mc
