// What a desktop stand-in for a device service shows of itself: the store's Buy/Cancel
// dialog, a test ad, a share chooser, a message box. A phone's services draw their own
// windows over the game; on the desktop the stand-in draws over the frame image instead
// and takes the clicks while it stands. These are not game objects: the game goes on
// beneath them and sees no touch while one is showing.
//
// The window loop, once a frame before the game's frame: tick() every overlay; while any
// is showing(), the clicks go to the first that shows and the game's input stays empty;
// each present draws every drawn() overlay over the frame image, in list order. A stand-in
// can be drawn without showing: a short notice that stands over nothing and takes no click.
#pragma once
#include <vector>

#include "platform/canvas.h"

namespace mc {

class DesktopOverlay {
 public:
  virtual ~DesktopOverlay() = default;
  // Once a frame, before the game's frame (delays, files read again).
  virtual void tick() {}
  // It stands and takes the clicks.
  virtual bool showing() const = 0;
  // A click released at (px, py) in the pixels of a frame image of fw x fh.
  virtual void click(int px, int py, int fw, int fh) = 0;
  // It has something to draw over the frame image (all the time it shows, and while a
  // notice of its own is up).
  virtual bool drawn() const { return showing(); }
  // Draws itself over the frame image while drawn().
  virtual void draw_over(Canvas& frame) const = 0;
};

// The overlays of a window, in drawing order.
class DesktopOverlays {
 public:
  void add(DesktopOverlay& o) { list_.push_back(&o); }
  void tick() {
    for (DesktopOverlay* o : list_) o->tick();
  }
  // The overlay that takes the clicks now, or null.
  DesktopOverlay* showing() const {
    for (DesktopOverlay* o : list_) {
      if (o->showing()) return o;
    }
    return nullptr;
  }
  // Something is to be drawn over the frame image.
  bool drawn() const {
    for (DesktopOverlay* o : list_) {
      if (o->drawn()) return true;
    }
    return false;
  }
  void draw_over(Canvas& frame) const {
    for (DesktopOverlay* o : list_) {
      if (o->drawn()) o->draw_over(frame);
    }
  }

 private:
  std::vector<DesktopOverlay*> list_;
};

}  // namespace mc
