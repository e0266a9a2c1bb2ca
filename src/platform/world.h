// The runtime: rooms, instances, the frame loop, and the subsystems game objects use
// (input snapshot, audio, random numbers, clock, sprites, view, services, log).
//
// One frame, in this order (run_frame is the only place that decides it):
//   1. asynchronous events delivered (service answers queued since the last frame)
//   2. timers (per instance in creation order, timers 0..11 in order)
//   3. touch and key events (touch released anywhere, then each key pressed)
//   4. normal step
//   5. collisions with the collider (one kind's instance, tested against every other)
//   6. end step
//   7. draw (back to front by depth, ties in creation order) into the frame image
//   8. present (the backend shows or dumps the frame image)
//   9. pending room change
// The input snapshot is taken before phase 1, so every phase sees the same touch.
//
// Life cycle rules:
//   - create<T>() runs the new instance's on_create at once, and queries see it at once,
//     but it takes part only from the next phase on (a phase visits the instances that
//     existed when it began).
//   - destroy() takes effect at once: no further hooks, invisible to queries; the object
//     is freed after the phase.
//   - An instance switched off (set_active false) is neither updated nor drawn, its timers
//     stand still, and queries do not see it, until it is switched on again.
//   - A room change happens at the end of the frame: every instance of the old room gets
//     on_room_end and is destroyed, then the new room's starting instances are created in
//     the order its set-up function lists them. Entering the room one is in restarts it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/datetime.h"
#include "platform/devlog.h"
#include "platform/draw.h"
#include "platform/frame_rate.h"
#include "platform/input.h"
#include "platform/instance.h"
#include "platform/kind_counts.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/view.h"

namespace mc {

// What a program running on the runtime keeps beside it for its objects (its shared
// state derives from this); the runtime only carries the pointer.
struct SharedState {
 protected:
  ~SharedState() = default;
};

class World {
 public:
  using RoomSetup = std::function<void(World&)>;
  static constexpr double kDefaultFrameRate = kGameFrameRate;

  World();
  ~World();

  // --- rooms ---
  void add_room(const std::string& name, int width, int height, RoomSetup setup);
  // Enters a room now: before the first frame, or (a replay starting afresh) between frames,
  // where the current room ends first as at a room change.
  void start(std::string_view room);
  // Asks for a room change at the end of this frame.
  void goto_room(std::string_view room);
  const std::string& room() const { return room_; }
  int room_width() const { return room_w_; }
  int room_height() const { return room_h_; }

  // --- instances ---
  template <class T, class... Args>
  T* create(double x, double y, Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = p.get();
    adopt(std::move(p), x, y);
    raw->on_create();
    return raw;
  }
  template <class T>
  T* find_first() const {
    if (!counts_.any(&T::kName)) return nullptr;
    for (const auto& p : instances_) {
      if (p->kind() == &T::kName && visible(*p)) return static_cast<T*>(p.get());
    }
    return nullptr;
  }
  template <class T>
  bool exists() const { return find_first<T>() != nullptr; }
  template <class T, class F>
  void for_each(F&& fn) {
    if (!counts_.any(&T::kName)) return;
    for (size_t i = 0, n = instances_.size(); i < n; ++i) {
      Instance* p = instances_[i].get();
      if (p->kind() == &T::kName && visible(*p)) fn(*static_cast<T*>(p));
    }
  }
  // Every visible instance in any of the groups.
  template <class F>
  void for_each_in(uint32_t groups, F&& fn) {
    for (size_t i = 0, n = instances_.size(); i < n; ++i) {
      Instance* p = instances_[i].get();
      if ((p->groups & groups) && visible(*p)) fn(*p);
    }
  }
  // Every visible instance, creation order.
  template <class F>
  void for_each_visible(F&& fn) {
    for (size_t i = 0, n = instances_.size(); i < n; ++i) {
      Instance* p = instances_[i].get();
      if (visible(*p)) fn(*p);
    }
  }
  bool exists_in(uint32_t groups) const;
  // Finds an instance of kind T even while it is switched off (to switch it on again).
  template <class T>
  T* find_switched_off() const {
    if (!counts_.any(&T::kName)) return nullptr;
    for (const auto& p : instances_) {
      if (p->alive() && !p->active() && p->kind() == &T::kName) return static_cast<T*>(p.get());
    }
    return nullptr;
  }
  void set_active(Instance& inst, bool active);
  // Every instance, creation order, including switched-off ones (dead ones only until the
  // end of the phase).
  const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

  // --- collisions ---
  // The first visible instance of the groups (other than self) whose box overlaps self's
  // box placed at (px, py); null when none.
  Instance* overlap_in(const Instance& self, double px, double py, uint32_t groups) const;
  Instance* overlap_kind(const Instance& self, double px, double py, Kind kind) const;
  // The kind whose instance the collision phase tests every other against (the first one
  // switched on, in creation order); none: no collisions.
  void set_collider_kind(Kind k) { collider_kind_ = k; }

  // --- the frame ---
  void run_frame();
  int64_t frame() const { return frame_; }
  double frame_rate() const { return frame_rate_; }
  void set_frame_rate(double fps);
  // Output samples of audio that the frame just run stands for.
  int audio_samples_last_frame() const { return audio_samples_; }
  // Service answers to deliver at the start of the next frame.
  void queue_async(AsyncEvent e) { async_.push_back(std::move(e)); }
  // Forgets the answers not yet delivered (a replay starting afresh).
  void drop_async() { async_.clear(); }
  // False for benchmark runs without drawing (phase 7 is skipped; the frame image keeps
  // whatever was last drawn into it).
  bool drawing = true;
  // Called in phase 8 with the frame image, drawn or not.
  std::function<void(const Canvas&)> present;

  // --- view, display and the frame image ---
  View view;
  int display_w = kBaseViewW, display_h = kBaseViewH;
  // Sizes the view and its port and the frame image (one fifth of the view) for the display.
  void apply_view_for_display();
  // A display that changed shape since the view was last sized re-sizes it at the start of
  // the next frame (a phone turned, a window resized, mid-run or not), its bottom edge kept
  // where it was: the course stands on the view's bottom, so nothing in the room moves.
  void follow_display();
  Canvas& frame_image() { return frame_image_; }
  DrawTarget frame_target() { return {&frame_image_, view.x, view.y, 1.0 / kFrameDivisor}; }
  double touch_x() const { return view.x + input.touch_view_x(); }
  double touch_y() const { return view.y + input.touch_view_y(); }

  // --- subsystems ---
  Input input;
  Audio audio;
  Random random;
  Clock clock;
  SpriteBank sprites;
  DevLog log;
  Services services;
  SharedState* shared = nullptr;  // what the program keeps beside the runtime, set at its start-up

 private:
  int laid_for_w_ = kBaseViewW, laid_for_h_ = kBaseViewH;  // the display the view was last sized for
  friend class Instance;  // destroy() marks the world for the next sweep
  struct Room {
    std::string name;
    int w, h;
    RoomSetup setup;
  };
  void adopt(std::unique_ptr<Instance> p, double x, double y);
  // A timer of the instance runs: it joins the timer phase's list (in creation order).
  void note_timed(Instance& inst);
  bool visible(const Instance& p) const { return p.alive() && p.active(); }
  void sweep();
  void enter(const Room& r);
  void end_room();
  void change_room_if_asked();
  const Room* find_room(std::string_view name) const;

  std::vector<std::unique_ptr<Instance>> instances_;
  KindCounts counts_;  // of instances_, by kind
  // The instances the timer phase and the end step visit, in creation order: the timer phase
  // only those with a timer running (a run has one or two among dozens), the end step only
  // the kinds that have one. Pruned with the sweep.
  std::vector<Instance*> timed_, timer_visits_;
  std::vector<Instance*> end_steppers_;
  std::vector<Room> rooms_;
  std::string room_;
  int room_w_ = 0, room_h_ = 0;
  std::string pending_room_;
  bool room_change_ = false;
  bool dead_ = false;  // an instance was destroyed since the last sweep
  int64_t frame_ = 0;
  int64_t next_id_ = 1;
  double frame_rate_ = kDefaultFrameRate;
  double audio_carry_ = 0;
  int audio_samples_ = 0;
  Kind collider_kind_ = nullptr;
  std::vector<AsyncEvent> async_;
  Canvas frame_image_;
  std::vector<Instance*> draw_order_;
};

}  // namespace mc
