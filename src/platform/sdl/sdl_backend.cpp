#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

}  // namespace

SdlBackend::~SdlBackend() {
  if (audio_dev_) SDL_CloseAudioDevice(audio_dev_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlBackend::open(int w, int h, const std::string& title, DevLog& log) {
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
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    log.write(std::string("desktop: cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = Audio::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    audio_dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_dev_) SDL_PauseAudioDevice(audio_dev_, 0);
    else log.write(std::string("desktop: no audio device, playing silently: ") + SDL_GetError());
  } else {
    log.write(std::string("desktop: no audio, playing silently: ") + SDL_GetError());
  }
  next_frame_ = SDL_GetPerformanceCounter();
  return true;
}

void SdlBackend::drawable_size(int& w, int& h) const {
  w = h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
}

bool SdlBackend::poll(Input& input, const View& view, std::vector<InputEvent>& pushed) {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  auto to_view = [&](int mx, int my, InputEvent& e) {
    const double fx = (double(mx) / std::max(ww, 1) - show_x_) / show_w_;
    const double fy = (double(my) / std::max(wh, 1) - show_y_) / show_h_;
    e.x = std::round(fx * view.w * 100) / 100;
    e.y = std::round(fy * view.h * 100) / 100;
  };
  auto push = [&](const InputEvent& e) {
    input.push(e);
    pushed.push_back(e);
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
          if (k.sdl != ev.key.keysym.sym) continue;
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

void SdlBackend::present(const Canvas& frame) {
  if (frame.w() <= 0 || frame.h() <= 0) return;
  if (!texture_ || tex_w_ != frame.w() || tex_h_ != frame.h()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                 frame.w(), frame.h());
    tex_w_ = frame.w();
    tex_h_ = frame.h();
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  }
  if (!texture_) return;
  SDL_UpdateTexture(texture_, nullptr, frame.row(0), frame.w() * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int rw = 0, rh = 0;
  SDL_GetRendererOutputSize(renderer_, &rw, &rh);
  if (rw > 0 && rh > 0) {
    const double scale = std::min(double(rw) / frame.w(), double(rh) / frame.h());
    SDL_Rect dst;
    dst.w = std::max(1, int(std::lround(frame.w() * scale)));
    dst.h = std::max(1, int(std::lround(frame.h() * scale)));
    dst.x = (rw - dst.w) / 2;
    dst.y = (rh - dst.h) / 2;
    show_x_ = double(dst.x) / rw;
    show_y_ = double(dst.y) / rh;
    show_w_ = double(dst.w) / rw;
    show_h_ = double(dst.h) / rh;
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

void SdlBackend::play_audio(Audio& audio, int samples) {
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

void SdlBackend::pace(double fps) {
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t step = uint64_t(double(freq) / std::max(fps, 1.0));
  next_frame_ += step;
  uint64_t now = SDL_GetPerformanceCounter();
  if (now > next_frame_ + 4 * step) next_frame_ = now;  // fell far behind: do not race to catch up
  while (now < next_frame_) {
    const uint64_t left_ms = (next_frame_ - now) * 1000 / freq;
    if (left_ms > 1) SDL_Delay(Uint32(left_ms - 1));
    now = SDL_GetPerformanceCounter();
  }
}

std::string SdlBackend::pref_path() {
  char* p = SDL_GetPrefPath("MeowClimb", "meowclimb");
  if (!p) return {};
  std::string out(p);
  SDL_free(p);
  return out;
}

}  // namespace mc
