// The desktop backend: an SDL2 window showing the frame image scaled up without smoothing
// (in a portrait column over the frame's dimmed backdrop when the window is wider than that),
// the mouse as the touch, the keys, audio through SDL's device, and frame pacing. The only
// file set that includes SDL.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/devlog.h"
#include "platform/input.h"
#include "platform/shell_backend.h"
#include "platform/view.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace mc {

// How the frame image reaches the screen. `automatic` takes the GPU renderer unless the
// GL driver is itself a software rasteriser, where SDL's own software renderer shows the
// same pixels for a fraction of the work.
enum class RendererChoice { automatic, gpu, software };

// The flag's words for each choice; false for an unknown word.
bool parse_renderer_choice(std::string_view word, RendererChoice& out);

class SdlBackend final : public ShellBackend {
 public:
  ~SdlBackend();

  // Opens a resizable window of w x h logical pixels. False (with a log line) on failure.
  // Logs the renderer it took and why ("desktop: renderer ...").
  bool open(int w, int h, const std::string& title, RendererChoice renderer, DevLog& log);
  // --- the shell's checklist (platform/shell_backend.h) ---
  // The part of the window's pixels the game is shown in, the whole window unless that is
  // wider than the game's column.
  void display_size(int& w, int& h) override;
  // The window's pending events: the mouse as the touch, the keys (the test keys only when
  // asked for). False when the window was closed.
  bool deliver_events(Input& input, const View& view, std::vector<InputEvent>& delivered) override;
  // Over the dimmed backdrop when the window is wider than the column, else with black bars
  // only where rounding leaves any.
  bool show_frame(const Canvas& frame) override;
  // Queues the mix on the audio device (only moves the mixer on while there is none).
  void play_mixed_audio(Audio& audio, int samples) override;
  // The saves are files written in place: nothing to do.
  void keep_saves() override {}

  // Whether the test keys (is_test_key) reach the game; off unless asked for.
  void set_test_keys(bool on) { test_keys_ = on; }
  // Opens the audio device (once; a failure is logged and the game plays silently). Opening
  // it takes 10-30 ms, so the window shows its first frame before it is asked for.
  void open_audio(DevLog& log);
  // Sleeps (never spins) until the next frame is due at `fps`.
  void pace(double fps);

  // The per-user app data folder for saves (created when missing); empty on failure.
  static std::string pref_path();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool create_renderer(RendererChoice choice, DevLog& log);
  void upload(const Canvas& frame);
  void fill_bars(int rw, int rh, int x, int y, int w, int h);
  void draw_backdrop(const Canvas& frame, int rw, int rh);
  void window_pixels(int& w, int& h) const;
  // A line "WHAT NS" in the present log (steady clock), when there is one.
  void log_present_time(const char* what);

  int tex_w_ = 0, tex_h_ = 0;
  uint32_t tex_format_ = 0;  // chosen with the renderer
  // Where the frame image was last shown, as a share of the window (0..1): it keeps its
  // shape, centred with black bars, until the next run fits the view to a resized window.
  Shares shown_;
  uint32_t audio_dev_ = 0;
  bool audio_tried_ = false;
  std::vector<float> mix_;
  std::vector<int16_t> pcm_;
  std::chrono::steady_clock::time_point next_frame_;
  bool content_shown_ = false;
  // Present times for the side-by-side benchmark, when MC_PRESENT_LOG names a file.
  std::FILE* present_log_ = nullptr;
  bool mouse_down_ = false;
  // Around a column: the frame's backdrop and how many presents ago it was made.
  Canvas backdrop_;
  SDL_Texture* backdrop_tex_ = nullptr;
  int backdrop_w_ = 0, backdrop_h_ = 0, backdrop_age_ = 0;
  bool test_keys_ = false;
};

}  // namespace mc
