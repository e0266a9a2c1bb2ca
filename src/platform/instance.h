// The base of every game object. A kind overrides only the hooks it needs; the world calls
// them in its fixed frame order (see world.h) and nowhere else.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/input.h"
#include "platform/view.h"

namespace mc {

class World;
class Draw;
class FieldWriter;
struct Sprite;
struct AsyncEvent;

// An object kind is identified by the address of its name constant.
using Kind = const std::string_view*;

// A collision box in room pixels; right and bottom are open.
struct Box {
  double l = 0, t = 0, r = 0, b = 0;
  bool overlaps(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};

inline constexpr int kTimerCount = 12;

// The hooks a kind overrides that the world would otherwise call on every instance (every
// frame, or at every release of the touch): the world calls only those (the others are
// no-ops, and most kinds step or end-step but not both, and only draggable pieces care
// about a release).
enum Hook : uint32_t {
  hook_step = 1u << 0,
  hook_end_step = 1u << 1,
  hook_touch_released = 1u << 2,
  hook_all = hook_step | hook_end_step | hook_touch_released,
};

class Instance {
 public:
  explicit Instance(Kind kind, uint32_t hooks = hook_all) : kind_(kind), hooks_(hooks) {}
  virtual ~Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // --- hooks (all no-ops by default) ---
  virtual void on_create() {}                  // right after creation, at the position given
  virtual void on_async(const AsyncEvent&) {}  // a service answer, first in the frame
  virtual void on_timer(int /*n*/) {}          // timer n ran out
  virtual void on_touch_released() {}          // the touch was let go anywhere this frame
  virtual void on_key_pressed(Key) {}          // a key went down this frame
  virtual void on_step() {}                    // the normal step
  virtual void on_collision(Instance& /*collider*/) {}  // overlapping the world's collider (see wants_collision)
  virtual void on_end_step() {}
  virtual void on_draw(Draw&) {}
  virtual void on_room_end() {}                // the room is being left; destruction follows
  // Lists the object's named fields for dumps.
  virtual void describe(FieldWriter&) const {}

  Kind kind() const { return kind_; }
  std::string_view object_name() const { return *kind_; }
  World& world() const { return *world_; }
  int64_t id() const { return id_; }

  // Marks the instance destroyed: it takes no further part and is swept after the phase.
  void destroy();
  bool alive() const { return alive_; }
  // Switched off: neither updated nor drawn, its timers stand still (World::set_active).
  bool active() const { return active_; }
  // Whether the world calls on_step (the kind overrides it).
  bool steps() const { return (hooks_ & hook_step) != 0; }

  // Timer n set to `frames` >= 1 in frame F fires in the timer phase of frame F + frames;
  // 0 or less makes it idle.
  void set_timer(int n, int frames);
  // Frames left on timer n, or -1 when idle.
  int timer(int n) const;

  // The collision box at a position; `has_mask` false means the instance never collides.
  Box box_at(double px, double py) const { return {px + mask.l, py + mask.t, px + mask.r, py + mask.b}; }
  Box box() const { return box_at(x, y); }
  // The mask of a sprite drawn at the given scale with its origin at the position.
  void mask_from_sprite(const Sprite& s, double xscale = kArtScale, double yscale = kArtScale);

 private:
  friend class World;
  // What every walk over the room reads (the kind, whether it takes part, its groups and
  // position) comes first, so that a walk touches one cache line of each instance.
  Kind kind_;
  uint32_t hooks_;  // Hook bits
  bool alive_ = true;
  bool active_ = true;
  uint32_t armed_ = 0;  // bit n set while fire_at_[n] is not 0: the timer phase skips the rest
  bool timed_ = false;  // in the world's list of instances with a timer running

 public:
  double x = 0, y = 0;
  int depth = 0;        // drawn back to front: larger depth first
  uint32_t groups = 0;  // the program's own class bits, for queries by class
  bool has_mask = false;
  bool wants_collision = false;
  Box mask;             // relative to (x, y)

 private:
  World* world_ = nullptr;
  int64_t id_ = 0;
  std::array<int64_t, kTimerCount> fire_at_{};  // frame number, 0 = idle
  std::array<int64_t, kTimerCount> frozen_left_{};  // frames left while switched off
};

// A hook that T (or a base between it and Instance) does not override is still Instance's
// own, so its member pointer has Instance's type. A hook out of reach (declared private)
// does not satisfy these and is called.
template <class T>
concept keeps_no_op_step = std::is_same_v<decltype(&T::on_step), void (Instance::*)()>;
template <class T>
concept keeps_no_op_end_step = std::is_same_v<decltype(&T::on_end_step), void (Instance::*)()>;

template <class T>
concept keeps_no_op_touch_released = std::is_same_v<decltype(&T::on_touch_released), void (Instance::*)()>;

template <class T>
constexpr uint32_t overridden_hooks() {
  return (keeps_no_op_step<T> ? 0u : uint32_t(hook_step)) | (keeps_no_op_end_step<T> ? 0u : uint32_t(hook_end_step)) |
         (keeps_no_op_touch_released<T> ? 0u : uint32_t(hook_touch_released));
}

// Base for a concrete kind T that has `static constexpr std::string_view kName`.
template <class T>
class Object : public Instance {
 public:
  Object() : Instance(&T::kName, overridden_hooks<T>()) {}
};

}  // namespace mc
