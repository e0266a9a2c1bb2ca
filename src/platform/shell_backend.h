// The checklist a backend answers for the window's and the page's shell (app/shell.h): the
// same five calls on the desktop (platform/sdl) and in the browser (platform/web), each a
// backend's own way of doing one job.
#pragma once
#include <vector>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/view.h"

namespace mc {

class ShellBackend {
 public:
  // Shows a frame image, opaque, over the part of the window the game is shown in (the
  // frame's place: frame_place). True the first time a frame with content is shown.
  virtual bool show_frame(const Canvas& image) = 0;
  // Delivers the events that came since the last call into `input`, in view coordinates
  // (pointer_to_view), each also appended to `delivered`. False once the window is closed.
  virtual bool deliver_events(Input& input, const View& view, std::vector<InputEvent>& delivered) = 0;
  // Mixes `samples` output samples of the mixer and plays them.
  virtual void play_mixed_audio(Audio& audio, int samples) = 0;
  // The display size the game is given: the part of the window it is shown in (shown_area);
  // a side of 0 when there is none yet.
  virtual void display_size(int& w, int& h) = 0;
  // Makes the saves written so far last (the desktop's files already do; the page copies its
  // save folder to the browser's storage).
  virtual void keep_saves() = 0;

 protected:
  ~ShellBackend() = default;
};

}  // namespace mc
