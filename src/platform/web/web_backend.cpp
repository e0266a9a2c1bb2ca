#include "platform/web/web_backend.h"

#include <algorithm>
#include <cmath>

extern "C" {
void mc_js_listen();
void mc_js_canvas_size(int* w, int* h);
void mc_js_present(const uint8_t* rgba, int fw, int fh, int dx, int dy, int dw, int dh);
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

// View positions keep two decimals, as the desktop's do, so recordings stay short.
constexpr double kPositionSteps = 100;

}  // namespace

void WebBackend::queue(int type, int key, double fx, double fy) {
  if (type < InputEvent::touch_down || type > InputEvent::key_up || key < 0 || key >= kKeyCount) return;
  // A phone has no keyboard: the desktop's test keys stay off on the page.
  const bool key_event = type == InputEvent::key_down || type == InputEvent::key_up;
  if (key_event && is_test_key(Key(key))) return;
  page_events().push_back({type, key, fx, fy});
}

void WebBackend::open() { mc_js_listen(); }

void WebBackend::display_size(int& w, int& h) const { mc_js_canvas_size(&w, &h); }

void WebBackend::take_events(Input& input, const View& view, std::vector<InputEvent>& taken) {
  for (const PageEvent& p : page_events()) {
    InputEvent e;
    e.type = InputEvent::Type(p.type);
    e.key = Key(p.key);
    if (e.type != InputEvent::key_down && e.type != InputEvent::key_up) {
      e.x = std::round((p.fx - shown_.x) / shown_.w * view.w * kPositionSteps) / kPositionSteps;
      e.y = std::round((p.fy - shown_.y) / shown_.h * view.h * kPositionSteps) / kPositionSteps;
    }
    input.push(e);
    taken.push_back(e);
  }
  page_events().clear();
}

void WebBackend::present(const Canvas& frame) {
  if (frame.w() <= 0 || frame.h() <= 0) return;
  int cw = 0, ch = 0;
  display_size(cw, ch);
  // The frame keeps its shape, centred with black bars, as in the desktop's window.
  const double scale = std::min(double(cw) / frame.w(), double(ch) / frame.h());
  const int dw = std::max(1, int(std::lround(frame.w() * scale)));
  const int dh = std::max(1, int(std::lround(frame.h() * scale)));
  const int dx = (cw - dw) / 2, dy = (ch - dh) / 2;
  shown_ = {double(dx) / cw, double(dy) / ch, double(dw) / cw, double(dh) / ch};
  mc_js_present(frame.row(0), frame.w(), frame.h(), dx, dy, dw, dh);
}

void WebBackend::play_audio(Audio& audio, int samples) {
  if (samples <= 0) return;
  mix_.assign(size_t(samples), 0.0f);
  audio.advance(samples, mix_.data());
  for (float& s : mix_) s = std::clamp(s, -1.0f, 1.0f);
  mc_js_audio_push(mix_.data(), samples);
}

}  // namespace mc
