/*
 * Queues messages and shows the front one as a centred panel with an OK button. A click on the
 * button, or a direct call to answer, removes the front message and queues an event carrying its
 * id. Drawing and hit testing both take their geometry from layout, so the button reacts where it
 * is drawn as long as both are given the same frame size.
 */
#include "platform/message_box.h"

#include <algorithm>

#include "platform/overlay_text.h"

namespace mc {

namespace {

using namespace overlay;

constexpr Color kPanel{34, 36, 52}, kBorder{236, 236, 236}, kText{255, 255, 255};
constexpr Color kOkColour{62, 120, 190};
constexpr int kDialogMaxW = 92, kEdge = 4, kLineH = kGlyphH + 2, kButtonW = 24, kButtonH = 11;

}  // namespace

void LocalMessageBox::show(const std::string& text) {
  standing_.push_back({++shown_, text});
  world_.log.write("dialog: " + text);
}

void LocalMessageBox::answer() {
  if (standing_.empty()) {
    world_.log.write("dialog: no message to answer");
    return;
  }
  // A copy, because pop_front destroys the element while its text and id are still needed.
  const Message m = standing_.front();
  standing_.pop_front();
  world_.log.write("dialog: ok " + m.text);
  AsyncEvent e;
  e.source = kSource;
  e.data.set("id", m.id);
  e.data.set("status", kStatusOk);
  world_.queue_async(std::move(e));
}

LocalMessageBox::Layout LocalMessageBox::layout(const std::string& text, int fw, int fh) {
  Layout l;
  // In a frame 120 wide the dialog gets min(112, 92) = 92, so it starts at x 14 and the button at
  // 14 + 34 = 48.
  l.dialog.w = std::min(fw - 2 * kEdge, kDialogMaxW);
  const int per_line = chars_per_line(l.dialog.w - 2 * kEdge);
  l.lines = wrap(text, size_t(per_line));
  l.dialog.h = kEdge + int(l.lines.size()) * kLineH + kEdge + kButtonH + kEdge;
  l.dialog.x = (fw - l.dialog.w) / 2;
  l.dialog.y = (fh - l.dialog.h) / 2;
  l.ok = {l.dialog.x + (l.dialog.w - kButtonW) / 2, l.dialog.y + l.dialog.h - kEdge - kButtonH, kButtonW, kButtonH};
  return l;
}

void LocalMessageBox::click(int px, int py, int fw, int fh) {
  if (standing_.empty()) return;
  if (layout(standing_.front().text, fw, fh).ok.contains(px, py)) answer();
}

void LocalMessageBox::draw_over(Canvas& f) const {
  if (standing_.empty()) return;
  const Layout l = layout(standing_.front().text, f.w(), f.h());
  const Box& d = l.dialog;
  // The border is a full box one pixel larger on each side; the panel painted over it leaves only
  // the rim.
  fill(f, Box{d.x - 1, d.y - 1, d.w + 2, d.h + 2}, kBorder);
  fill(f, Box{d.x, d.y, d.w, d.h}, kPanel);
  const int cx = d.x + d.w / 2;
  for (size_t i = 0; i < l.lines.size(); ++i) draw_text(f, cx, d.y + kEdge + int(i) * kLineH, l.lines[i], kText);
  fill(f, Box{l.ok.x, l.ok.y, l.ok.w, l.ok.h}, kOkColour);
  draw_text(f, l.ok.x + l.ok.w / 2, l.ok.y + (l.ok.h - kGlyphH) / 2, "OK", kText);
}

}  // namespace mc
