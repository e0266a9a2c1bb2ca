// The input of one frame. Backends and scenario scripts push events in view coordinates
// (pixels from the view's top-left corner); at the start of each frame the world folds the
// queued events into this snapshot, so "began" and "released" are derived in one place.
#pragma once
#include <array>
#include <string_view>
#include <vector>

namespace mc {

enum class Key { backspace, right, space, up };
inline constexpr int kKeyCount = 4;
inline constexpr std::array<std::string_view, kKeyCount> kKeyNames = {"backspace", "right", "space", "up"};
bool key_from_name(std::string_view name, Key& out);
// The desktop's test keys: right slides every row with the pointer, space runs the score
// and the coins up, up adds a point. The window passes them on only with --test-keys and
// the web page never; the headless runner's scripts press them as they like.
bool is_test_key(Key k);

struct InputEvent {
  enum Type { touch_down, touch_move, touch_up, key_down, key_up };
  Type type = touch_move;
  double x = 0, y = 0;  // view coordinates, touch events only
  Key key = Key::backspace;
};

class Input {
 public:
  void push(const InputEvent& e) { queued_.push_back(e); }
  // The events pushed since the last snapshot, in order (what the next frame will see).
  const std::vector<InputEvent>& queued() const { return queued_; }
  // Folds the queued events into this frame's snapshot.
  void begin_frame();

  bool touch_held() const { return held_; }
  bool touch_began() const { return began_; }
  bool touch_released() const { return released_; }
  double touch_view_x() const { return x_; }
  double touch_view_y() const { return y_; }

  bool key_held(Key k) const { return keys_held_[int(k)]; }
  bool key_pressed(Key k) const { return keys_pressed_[int(k)]; }

 private:
  std::vector<InputEvent> queued_;
  bool held_ = false, began_ = false, released_ = false;
  double x_ = 0, y_ = 0;
  std::array<bool, kKeyCount> keys_held_{}, keys_pressed_{};
};

}  // namespace mc
