#include "platform/overlay_notice.h"

#include <algorithm>

namespace mc {

namespace {

using namespace overlay;

// The look of a phone's banner: a dark rounded strip with a light rim, the heading in gold.
constexpr Color kStrip{34, 36, 52}, kRim{236, 236, 236}, kHeading{255, 209, 71}, kText{255, 255, 255};
constexpr int kMargin = 2, kPad = 3, kLineH = kGlyphH + 2;

}  // namespace

void OverlayNotice::say(std::string_view text, std::string_view heading, int frames) {
  text_ = std::string(text);
  heading_ = std::string(heading);
  frames_left_ = std::max(0, frames);
}

void OverlayNotice::draw(Canvas& f) const {
  if (!shown()) return;
  const int w = f.w() - 2 * kMargin;
  std::vector<std::string> lines = wrap(text_, size_t(chars_per_line(w - 2 * kPad)));
  if (lines.size() > size_t(kMaxLines)) lines.resize(size_t(kMaxLines));
  const int heading_lines = heading_.empty() ? 0 : 1;
  const int h = 2 * kPad - 2 + (heading_lines + int(lines.size())) * kLineH;
  const int y = edge_ == Edge::top ? kMargin : f.h() - kMargin - h;
  // The rim leaves the corners out, so the strip reads as rounded.
  fill(f, Box{kMargin, y - 1, w, h + 2}, kRim);
  fill(f, Box{kMargin - 1, y, w + 2, h}, kRim);
  fill(f, Box{kMargin, y, w, h}, kStrip);
  int ty = y + kPad;
  const int cx = f.w() / 2;
  if (heading_lines) {
    draw_text(f, cx, ty, heading_, kHeading);
    ty += kLineH;
  }
  for (const std::string& line : lines) {
    draw_text(f, cx, ty, line, kText);
    ty += kLineH;
  }
}

}  // namespace mc
