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
#include "platform/shell_backend.h"
#include "platform/view.h"

namespace mc {

class WebSaves;

class WebBackend final : public ShellBackend {
 public:
  // Starts listening to the page's pointer, key, back and visibility events.
  void open();
  // The save folder whose changes keep_saves copies to IndexedDB (none: nothing to keep).
  void keep(WebSaves* saves) { saves_ = saves; }

  // --- the shell's checklist (platform/shell_backend.h) ---
  // Lays the canvas out over the part of the page's stage the game is shown in (shown_area
  // of the stage's device pixels) and gives that part's size.
  void display_size(int& w, int& h) override;
  // The page's events since the last call (always true: a page is not closed under it).
  bool deliver_events(Input& input, const View& view, std::vector<InputEvent>& delivered) override;
  // Puts the frame image on the canvas, unless the canvas shows it already (never reports
  // a first frame with content: the page logs its own first frame).
  bool show_frame(const Canvas& frame) override;
  // Queues the mix for the speaker.
  void play_mixed_audio(Audio& audio, int samples) override;
  // Copies the save folder's changes to IndexedDB.
  void keep_saves() override;

  // Frames put on the canvas so far (an unchanged frame is not).
  long long draws() const { return draws_; }
  // Where the frame image is shown, as shares of the canvas: all of it (the page's CSS
  // scales the canvas over the box display_size laid out).
  const Shares& shown() const { return shown_; }

  // An event from the page: its type, key, and where on the canvas (shares of its box).
  static void queue(int type, int key, double fx, double fy);

 private:
  Shares shown_;
  WebSaves* saves_ = nullptr;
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
