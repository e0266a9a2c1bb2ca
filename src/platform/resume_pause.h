// The pause a player comes back to: a page hidden in the middle of a run (another app, the
// phone locked) shows, on its return, the frozen frame dimmed with "TAP TO GO ON", and the
// run goes on only once they tap. They see where the cat is before it moves again. That tap
// is the pause's own: the game never sees it, so it neither drags a row nor counts as any
// touch of the run (a run that is still waiting for its first touch is not paused at all).
#pragma once
#include "platform/canvas.h"
#include "platform/desktop_overlay.h"

namespace mc {

class ResumePause : public DesktopOverlay {
 public:
  static constexpr const char* kText = "TAP TO GO ON";
  // How much of the frame's brightness shows through, in 256ths.
  static constexpr int kDim = 110;

  void hold() { held_ = true; }
  bool showing() const override { return held_; }
  void click(int, int, int, int) override { held_ = false; }
  void draw_over(Canvas& frame) const override;

 private:
  bool held_ = false;
};

}  // namespace mc
