// The web backend: the frame image shown on the page's canvas, scaled up without smoothing
// and letterboxed; the first finger (or the mouse) as the touch; Backspace, Escape and the
// browser's back action as the back key; the mixer's output through WebAudio; and the
// canvas's device-pixel size as the display size. The browser's side is web_library.js.
#pragma once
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
  // The canvas's size in device pixels (its box times the device's pixel ratio), which the
  // canvas is given first: the display size the game sees.
  void display_size(int& w, int& h) const;

  // Moves the page's events since the last call into `input` in view coordinates, and
  // appends each to `taken`.
  void take_events(Input& input, const View& view, std::vector<InputEvent>& taken);
  void present(const Canvas& frame);
  // Mixes `samples` output samples of the mixer and queues them for the speaker.
  void play_audio(Audio& audio, int samples);

  // Where the frame image was last shown, as shares (0..1) of the canvas.
  struct Shown {
    double x = 0, y = 0, w = 1, h = 1;
  };
  const Shown& shown() const { return shown_; }

  // An event from the page: its type, key, and where on the canvas (shares of its box).
  static void queue(int type, int key, double fx, double fy);

 private:
  Shown shown_;
  std::vector<float> mix_;
};

}  // namespace mc
