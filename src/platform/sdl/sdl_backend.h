// The desktop backend: an SDL2 window showing the frame image scaled up without smoothing,
// the mouse as the touch, the keys, audio through SDL's device, and frame pacing. The only
// file set that includes SDL.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/devlog.h"
#include "platform/input.h"
#include "platform/view.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace mc {

class SdlBackend {
 public:
  ~SdlBackend();

  // Opens a resizable window of w x h logical pixels. False (with a log line) on failure.
  bool open(int w, int h, const std::string& title, DevLog& log);
  // The window's size in pixels: the display size the game sees.
  void drawable_size(int& w, int& h) const;

  // Turns the window's pending events into input events in view coordinates. Returns
  // false when the window was closed. Every event pushed is also appended to `pushed`.
  bool poll(Input& input, const View& view, std::vector<InputEvent>& pushed);
  void present(const Canvas& frame);
  // Mixes `samples` output samples of the mixer and queues them on the audio device.
  void play_audio(Audio& audio, int samples);
  // Sleeps until the next frame is due at `fps`.
  void pace(double fps);

  // The per-user app data folder for saves (created when missing); empty on failure.
  static std::string pref_path();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int tex_w_ = 0, tex_h_ = 0;
  // Where the frame image was last shown, as a share of the window (0..1): it keeps its
  // shape, centred with black bars, until the next run fits the view to a resized window.
  double show_x_ = 0, show_y_ = 0, show_w_ = 1, show_h_ = 1;
  uint32_t audio_dev_ = 0;
  std::vector<float> mix_;
  std::vector<int16_t> pcm_;
  uint64_t next_frame_ = 0;
  bool mouse_down_ = false;
};

}  // namespace mc
