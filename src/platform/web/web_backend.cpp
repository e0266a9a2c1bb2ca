#include "platform/web/web_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backdrop.h"
#include "platform/web/web_saves.h"

extern "C" {
void mc_js_listen();
void mc_js_stage_size(int* w, int* h);
void mc_js_place(int x, int y, int w, int h, int backdrop);
void mc_js_present(const uint8_t* rgba, int fw, int fh);
void mc_js_backdrop(const uint8_t* rgba, int bw, int bh);
void mc_js_audio_push(const float* samples, int count);
}

namespace mc {

namespace {

struct PageEvent {
  int type, key;
  double fx, fy;
};

// Events arrive from the page between animation frames; the next game frame takes them.
std::vector<PageEvent>& page_events() {
  static std::vector<PageEvent> events;
  return events;
}

}  // namespace

void WebBackend::queue(int type, int key, double fx, double fy) {
  if (type < InputEvent::touch_down || type > InputEvent::key_up || key < 0 || key >= kKeyCount) return;
  // A phone has no keyboard: the desktop's test keys stay off on the page.
  const bool key_event = type == InputEvent::key_down || type == InputEvent::key_up;
  if (key_event && is_test_key(Key(key))) return;
  page_events().push_back({type, key, fx, fy});
}

void WebBackend::open() { mc_js_listen(); }

void WebBackend::display_size(int& w, int& h) {
  int sw = 0, sh = 0;
  mc_js_stage_size(&sw, &sh);
  area_ = shown_area(sw, sh);
  column_ = area_.w < sw;
  mc_js_place(area_.x, area_.y, area_.w, area_.h, column_ ? 1 : 0);
  w = area_.w;
  h = area_.h;
}

bool WebBackend::deliver_events(Input& input, const View& view, std::vector<InputEvent>& delivered) {
  for (const PageEvent& p : page_events()) {
    InputEvent e;
    e.type = InputEvent::Type(p.type);
    e.key = Key(p.key);
    if (e.type != InputEvent::key_down && e.type != InputEvent::key_up) {
      const ViewPoint at = pointer_to_view(p.fx, p.fy, shown_, view);
      e.x = at.x;
      e.y = at.y;
    }
    input.push(e);
    delivered.push_back(e);
  }
  page_events().clear();
  return true;
}

bool WebBackend::show_frame(const Canvas& frame) {
  if (frame.w() <= 0 || frame.h() <= 0) return false;
  // The canvas is the frame's own size and fills the box laid for it (display_size): the
  // frame's shape is the box's, but for the rounding of the view to whole frame pixels.
  const size_t bytes = size_t(frame.w()) * frame.h() * 4;
  const bool same = shown_w_ == frame.w() && shown_h_ == frame.h() && last_.size() == bytes &&
                    std::memcmp(last_.data(), frame.row(0), bytes) == 0;
  if (column_ && (backdrop_age_ == 0 || backdrop_age_ >= kBackdropEveryPresents)) {
    make_backdrop(frame, backdrop_);
    mc_js_backdrop(backdrop_.row(0), backdrop_.w(), backdrop_.h());
    backdrop_age_ = 0;
  }
  backdrop_age_ = column_ ? backdrop_age_ + 1 : 0;
  if (same) return false;  // the canvas shows it already: nothing to draw
  last_.assign(frame.row(0), frame.row(0) + bytes);
  shown_w_ = frame.w();
  shown_h_ = frame.h();
  ++draws_;
  mc_js_present(frame.row(0), frame.w(), frame.h());
  return false;
}

void WebBackend::play_mixed_audio(Audio& audio, int samples) {
  if (samples <= 0) return;
  mix_.assign(size_t(samples), 0.0f);
  audio.advance(samples, mix_.data());
  for (float& s : mix_) s = std::clamp(s, -1.0f, 1.0f);
  mc_js_audio_push(mix_.data(), samples);
}

void WebBackend::keep_saves() {
  if (saves_) saves_->sync_if_changed();
}

}  // namespace mc
