// The asynchronous message box of machines without the phone's: the desktop window draws
// it over the frame image (a DesktopOverlay), headless runs answer it from the script
// (`dialog_ok`). Messages stand one after another, oldest in front; the game goes on
// beneath them. Pressing OK closes the front one, and its answer arrives at the start of a
// later frame as an AsyncEvent with source "dialog": "id" (the message's number, counted
// from 1 in the order shown) and "status" 1 (OK).
#pragma once
#include <deque>
#include <string>

#include "platform/canvas.h"
#include "platform/desktop_overlay.h"
#include "platform/overlay_text.h"
#include "platform/services.h"
#include "platform/world.h"

namespace mc {

class LocalMessageBox : public MessageBoxService, public DesktopOverlay {
 public:
  static constexpr const char* kSource = "dialog";
  static constexpr double kStatusOk = 1;

  struct Message {
    double id = 0;
    std::string text;
  };

  explicit LocalMessageBox(World& world) : world_(world) {}

  void show(const std::string& text) override;
  // OK on the front message; logged and nothing else when none stands.
  void answer();
  const std::deque<Message>& standing() const { return standing_; }
  // Messages shown so far, answered or not.
  double shown() const { return shown_; }

  bool showing() const override { return !standing_.empty(); }
  void click(int px, int py, int fw, int fh) override;
  void draw_over(Canvas& frame) const override;

 private:
  using Box = overlay::Box;
  struct Layout {
    Box dialog, ok;
    std::vector<std::string> lines;
  };
  static Layout layout(const std::string& text, int frame_w, int frame_h);

  World& world_;
  std::deque<Message> standing_;
  double shown_ = 0;  // messages shown so far
};

}  // namespace mc
