/*
 * Turns queued events into held state that lasts across frames and began, released and pressed
 * flags that last one frame.
 */
#include "platform/input.h"

namespace mc {

bool is_test_key(Key k) { return k == Key::right || k == Key::space || k == Key::up; }

bool key_from_name(std::string_view name, Key& out) {
  // The index becomes the enum value, so kKeyNames must keep Key's order; an unknown name leaves
  // `out` untouched.
  for (int i = 0; i < kKeyCount; ++i) {
    if (kKeyNames[size_t(i)] == name) {
      out = Key(i);
      return true;
    }
  }
  return false;
}

void Input::begin_frame() {
  began_ = released_ = false;
  keys_pressed_.fill(false);
  for (const InputEvent& e : queued_) {
    switch (e.type) {
      case InputEvent::touch_down:
        // A down and up in one batch set both flags and leave held_ false, so a quick tap still
        // registers.
        if (!held_) began_ = true;
        held_ = true;
        x_ = e.x;
        y_ = e.y;
        break;
      case InputEvent::touch_move:
        x_ = e.x;
        y_ = e.y;
        break;
      case InputEvent::touch_up:
        if (held_) released_ = true;
        held_ = false;
        x_ = e.x;
        y_ = e.y;
        break;
      case InputEvent::key_down:
        // Repeated downs without an up count as one press.
        if (!keys_held_[int(e.key)]) keys_pressed_[int(e.key)] = true;
        keys_held_[int(e.key)] = true;
        break;
      case InputEvent::key_up:
        keys_held_[int(e.key)] = false;
        break;
    }
  }
  queued_.clear();
}

}  // namespace mc
