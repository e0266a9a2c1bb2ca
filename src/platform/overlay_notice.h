// A short word a desktop stand-in gives without standing over the game, as a phone's system
// does: a slim strip across the top (a notification's banner) or the bottom (where a share
// sheet just closed) of the frame image for a few seconds. It takes no clicks; the game goes
// on beneath it and keeps every touch.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/overlay_text.h"

namespace mc {

class OverlayNotice {
 public:
  enum class Edge { top, bottom };
  static constexpr int kFrames = 180;   // three seconds at 60 frames a second
  static constexpr int kMaxLines = 3;   // a longer text is cut after the third line

  explicit OverlayNotice(Edge edge) : edge_(edge) {}

  // Shows `text` (a `heading` line above it when not empty) from now for `frames` frames,
  // in place of whatever it showed.
  void say(std::string_view text, std::string_view heading = {}, int frames = kFrames);
  // Once a frame: the time left runs down.
  void tick() {
    if (frames_left_ > 0) --frames_left_;
  }
  void clear() { frames_left_ = 0; }
  bool shown() const { return frames_left_ > 0; }
  const std::string& text() const { return text_; }

  // The strip over the frame image, while shown.
  void draw(Canvas& frame) const;

 private:
  Edge edge_;
  std::string heading_, text_;
  int frames_left_ = 0;
};

}  // namespace mc
