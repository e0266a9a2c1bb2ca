// The web backend: the frame image on the page's canvas at its own size, scaled up by the
// page's CSS without smoothing, the canvas laid over the part of the page the game is shown
// in (a portrait column over the frame's dimmed backdrop when the page is wider); the first finger (or the mouse) as the touch; Backspace, Escape and the
// browser's back action as the back key; the mixer's output through WebAudio; and the
// canvas's device-pixel size as the display size. The browser's side is web_library.js.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/view.h"

namespace mc {

class WebBackend {
 public:
  // Starts listening to the page's pointer, key, back and visibility events.
  void open();
  // Lays the canvas out over the part of the page's stage the game is shown in (shown_area
  // of the stage's device pixels) and gives that part's size: the display size the game sees.
  void display_size(int& w, int& h);

  // Moves the page's events since the last call into `input` in view coordinates, and
  // appends each to `taken`.
  void take_events(Input& input, const View& view, std::vector<InputEvent>& taken);
  // Puts the frame image on the canvas, unless the canvas shows it already.
  void present(const Canvas& frame);
  // Frames put on the canvas so far (an unchanged frame is not).
  long long draws() const { return draws_; }
  // Mixes `samples` output samples of the mixer and queues them for the speaker.
  void play_audio(Audio& audio, int samples);

  // Where the frame image is shown, as shares (0..1) of the canvas: all of it.
  struct Shown {
    double x = 0, y = 0, w = 1, h = 1;
  };
  const Shown& shown() const { return shown_; }

  // An event from the page: its type, key, and where on the canvas (shares of its box).
  static void queue(int type, int key, double fx, double fy);

 private:
  Shown shown_;
  std::vector<float> mix_;
  WindowArea area_;
  bool column_ = false;       // the stage is wider than the game's column
  std::vector<uint8_t> last_; // the frame image the canvas shows
  int shown_w_ = 0, shown_h_ = 0;
  long long draws_ = 0;
  Canvas backdrop_;
  int backdrop_age_ = 0;      // presents since the backdrop was made
};

}  // namespace mc
