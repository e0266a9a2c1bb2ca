/*
 * Runs the rooms and their instances one frame at a time. run_frame takes the instances through
 * fixed phases, from async events and timers to drawing, and carries out a pending room change
 * last. instances_ owns the objects, while timed_, end_steppers_ and the draw order hold bare
 * pointers to them. So destroy only marks an instance, and sweep later drops it from the pointer
 * lists before freeing it. start switches rooms at once; goto_room waits for the end of the frame.
 */
#include "platform/world.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace mc {

// --- Instance helpers that need the world ---

void Instance::destroy() {
  // The object is not freed here, since one of its own handlers may be running. Before adoption
  // there is no world to tell; adopt makes up for that.
  if (alive_ && world_) world_->dead_ = true;
  alive_ = false;
}

void Instance::set_timer(int n, int frames) {
  if (n < 0 || n >= kTimerCount) return;
  // Holds the frame number to fire at, with 0 for off: 30 frames set at frame 100 store 130. The
  // instance must already belong to a world.
  fire_at_[size_t(n)] = frames >= 1 ? world_->frame() + frames : 0;
  if (frames >= 1) {
    armed_ |= 1u << n;
    world_->note_timed(*this);
  } else {
    armed_ &= ~(1u << n);
  }
}

int Instance::timer(int n) const {
  if (n < 0 || n >= kTimerCount || fire_at_[size_t(n)] == 0) return -1;
  return int(fire_at_[size_t(n)] - world_->frame());
}

void Instance::mask_from_sprite(const Sprite& s, double xscale, double yscale) {
  // The box is taken relative to the origin, then scaled: edges 2 and 14 with origin 8 and scale 5
  // give -30 and 30.
  has_mask = s.has_box;
  mask = {(s.box_l - s.origin_x) * xscale, (s.box_t - s.origin_y) * yscale,
          (s.box_r - s.origin_x) * xscale, (s.box_b - s.origin_y) * yscale};
}

// --- World ---

World::World() = default;
World::~World() = default;

void World::add_room(const std::string& name, int width, int height, RoomSetup setup) {
  rooms_.push_back({name, width, height, std::move(setup)});
}

// The first room added under a name wins. The pointer leads into rooms_, so a later add_room can
// leave it dangling.
const World::Room* World::find_room(std::string_view name) const {
  for (const Room& r : rooms_) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

void World::start(std::string_view room) {
  const Room* r = find_room(room);
  if (!r) {
    log.write("world: no room named " + std::string(room));
    return;
  }
  end_room();
  enter(*r);
}

void World::goto_room(std::string_view room) {
  if (!find_room(room)) {
    log.write("world: no room named " + std::string(room) + ", staying");
    return;
  }
  // A later request in the same frame replaces this one.
  pending_room_ = std::string(room);
  room_change_ = true;
}

void World::enter(const Room& r) {
  // Set before the setup runs, so that it can read the new room's name and size.
  room_ = r.name;
  room_w_ = r.w;
  room_h_ = r.h;
  if (r.setup) r.setup(*this);
}

void World::change_room_if_asked() {
  if (!room_change_) return;
  // Cleared first, so a goto_room made by the new room's setup is kept for the end of the next
  // frame.
  room_change_ = false;
  end_room();
  const Room* r = find_room(pending_room_);
  if (r) enter(*r);
}

void World::end_room() {
  // The size is read anew on each pass and no iterator is held, because a handler may add
  // instances; those are visited too.
  for (size_t i = 0; i < instances_.size(); ++i) {
    if (instances_[i]->alive()) instances_[i]->on_room_end();
  }
  // Instances made by room-end handlers go with the room too.
  instances_.clear();
  counts_.clear();
  timed_.clear();
  end_steppers_.clear();
  dead_ = false;
}

void World::adopt(std::unique_ptr<Instance> p, double x, double y) {
  p->world_ = this;
  p->x = x;
  p->y = y;
  // Ids only rise, so instances_ stays in id order, oldest first.
  p->id_ = next_id_++;
  if (!p->alive()) dead_ = true;
  counts_.add(p->kind());
  if (p->hooks_ & hook_end_step) end_steppers_.push_back(p.get());
  instances_.push_back(std::move(p));
}

void World::note_timed(Instance& inst) {
  if (inst.timed_) return;
  inst.timed_ = true;
  // Usually the newest; an older one goes to its place by id.
  const auto at = std::upper_bound(timed_.begin(), timed_.end(), inst.id_,
                                   [](int64_t id, const Instance* i) { return id < i->id_; });
  // With ids 3, 7 and 9 in the list, id 5 goes in before 7. Timers thus run oldest instance first,
  // however late they were set.
  timed_.insert(at, &inst);
}

void World::sweep() {
  if (!dead_) return;
  dead_ = false;
  const auto gone = [](const Instance* i) { return !i->alive(); };
  // The pointer lists go first: this test reads the instances, which the last erase frees.
  std::erase_if(timed_, gone);
  std::erase_if(end_steppers_, gone);
  std::erase_if(instances_, [this](const std::unique_ptr<Instance>& p) {
    if (p->alive()) return false;
    // Counting inside the test is sound because erase_if applies it exactly once to each element.
    counts_.remove(p->kind());
    return true;
  });
}

bool World::exists_in(uint32_t groups) const {
  return std::any_of(instances_.begin(), instances_.end(),
                     [&](const auto& p) { return visible(*p) && (p->groups & groups); });
}

void World::set_active(Instance& inst, bool active) {
  if (inst.active_ == active) return;
  inst.active_ = active;
  for (int n = 0; n < kTimerCount; ++n) {
    int64_t& at = inst.fire_at_[size_t(n)];
    int64_t& left = inst.frozen_left_[size_t(n)];
    if (!active) {
      // Switching off stores the frames left instead of the firing frame: a timer due at 130,
      // frozen at frame 100, keeps 30 and fires at 530 if switched on again at 500.
      left = at > frame_ ? at - frame_ : 0;
      at = 0;
    } else {
      at = left > 0 ? frame_ + left : 0;
      left = 0;
    }
    if (at != 0) inst.armed_ |= 1u << n;
    else inst.armed_ &= ~(1u << n);
  }
  // run_frame drops an instance without running timers from timed_, so it has to be entered again.
  if (inst.armed_ != 0) note_timed(inst);
}

// Tests self as if it stood at (px, py), without moving it. Of several matches the oldest instance
// is returned.
Instance* World::overlap_in(const Instance& self, double px, double py, uint32_t groups) const {
  if (!self.has_mask) return nullptr;
  const Box b = self.box_at(px, py);
  for (const auto& p : instances_) {
    if ((p->groups & groups) && p.get() != &self && visible(*p) && p->has_mask && b.overlaps(p->box()))
      return p.get();
  }
  return nullptr;
}

Instance* World::overlap_kind(const Instance& self, double px, double py, Kind kind) const {
  // The count still includes instances destroyed but not yet swept, so it can rule a kind out but
  // not prove that a live one exists.
  if (!self.has_mask || !counts_.any(kind)) return nullptr;
  const Box b = self.box_at(px, py);
  for (const auto& p : instances_) {
    if (p->kind() == kind && p.get() != &self && visible(*p) && p->has_mask && b.overlaps(p->box()))
      return p.get();
  }
  return nullptr;
}

void World::set_frame_rate(double fps) {
  // Keeps the rate sane so pacing and audio never divide by zero.
  frame_rate_ = std::clamp(fps, 1.0, 240.0);
}

void World::apply_view_for_display() {
  ViewSize v = compute_view_size(display_w, display_h);
  if (v.clamped) {
    log.write("view: display " + std::to_string(display_w) + "x" + std::to_string(display_h) +
              " is too extreme, view kept at " + std::to_string(v.w) + "x" + std::to_string(v.h));
  }
  laid_for_w_ = display_w;
  laid_for_h_ = display_h;
  view.w = view.port_w = v.w;
  view.h = view.port_h = v.h;
  // Whole division: a view 1706 wide gives a frame 341 wide. compute_view_size keeps each side at
  // kFrameDivisor or more, so the frame has at least one pixel each way.
  const int fw = v.w / kFrameDivisor, fh = v.h / kFrameDivisor;
  if (frame_image_.w() != fw || frame_image_.h() != fh) frame_image_.resize(fw, fh);
}

void World::follow_display() {
  if (display_w == laid_for_w_ && display_h == laid_for_h_) return;
  // The bottom edge stays in place and the top moves: a view at y = 0 growing from 960 to 1200
  // ends up at y = -240.
  const double bottom = view.bottom();
  apply_view_for_display();
  view.y = bottom - view.h;
}

// The phase loops visit the instances that existed when the phase began (n is taken
// first), skip any destroyed or switched off since, and sweep the dead afterwards. The
// _IF form first skips, by a cheaper test, the instances the phase has nothing for.
#define MC_FOR_PHASE_IF(inst, wanted)                        \
  for (size_t i_ = 0, n_ = instances_.size(); i_ < n_; ++i_) \
    if (Instance* inst = instances_[i_].get(); (wanted) && visible(*inst))
// The loops go by index because a handler may add instances and make the vector move its storage.
#define MC_FOR_PHASE(inst) MC_FOR_PHASE_IF(inst, true)

void World::run_frame() {
  ++frame_;
  follow_display();
  input.begin_frame();

  // 1. asynchronous events
  if (!async_.empty()) {
    std::vector<AsyncEvent> events;
    // Taken out first, so events added by a handler wait for the next frame and do not disturb
    // this loop.
    events.swap(async_);
    for (const AsyncEvent& e : events) {
      MC_FOR_PHASE(inst) inst->on_async(e);
    }
    sweep();
  }

  // 2. timers (of the instances with one running when the phase began)
  timer_visits_.assign(timed_.begin(), timed_.end());
  // Walks a copy, as set_timer in a handler may insert into timed_. The pointers stay good because
  // nothing is swept until the loop is over.
  for (Instance* inst : timer_visits_) {
    // Only the running timers, in order; one set by a handler fires in a later frame.
    for (uint32_t running = inst->armed_; running != 0 && inst->alive() && inst->active();
         running &= running - 1) {
      // Takes the lowest bit still set: armed bits 1010 visit timer 1, then timer 3.
      const int n = std::countr_zero(running);
      // Checked against the present value, since an earlier handler may have stopped or moved this
      // timer.
      if (inst->fire_at_[size_t(n)] == frame_) {
        // Switched off before the handler runs, so that the handler can set the same timer again.
        inst->fire_at_[size_t(n)] = 0;
        inst->armed_ &= ~(1u << n);
        inst->on_timer(n);
      }
    }
  }
  std::erase_if(timed_, [](Instance* i) {
    if (i->alive() && i->armed_ != 0) return false;
    i->timed_ = false;  // a timer set again brings it back
    return true;
  });
  sweep();

  // 3. touch and key events
  if (input.touch_released()) {
    MC_FOR_PHASE_IF(inst, inst->hooks_ & hook_touch_released) inst->on_touch_released();
  }
  for (int k = 0; k < kKeyCount; ++k) {
    if (!input.key_pressed(Key(k))) continue;
    MC_FOR_PHASE(inst) inst->on_key_pressed(Key(k));
  }
  sweep();

  // 4. normal step
  MC_FOR_PHASE_IF(inst, inst->hooks_ & hook_step) inst->on_step();
  sweep();

  // 5. collisions with the collider
  if (collider_kind_) {
    Instance* collider = nullptr;
    for (const auto& p : instances_) {
      // Only the first visible instance of the kind acts as the collider.
      if (visible(*p) && p->kind() == collider_kind_) {
        collider = p.get();
        break;
      }
    }
    if (collider && collider->has_mask) {
      MC_FOR_PHASE_IF(inst, inst->wants_collision && inst->has_mask && inst != collider) {
        // Both boxes and the collider's life are checked afresh for each instance, as an earlier
        // handler may have moved or destroyed either.
        if (collider->alive() && inst->box().overlaps(collider->box())) inst->on_collision(*collider);
      }
    }
    sweep();
  }

  // 6. end step
  for (size_t i = 0, n = end_steppers_.size(); i < n; ++i) {
    if (Instance* inst = end_steppers_[i]; visible(*inst)) inst->on_end_step();
  }
  sweep();

  // 7. draw
  if (drawing) {
    draw_order_.clear();
    for (const auto& p : instances_) {
      if (visible(*p)) draw_order_.push_back(p.get());
    }
    // Greater depth is drawn first and so lies beneath; at equal depth the older instance is drawn
    // first.
    std::stable_sort(draw_order_.begin(), draw_order_.end(),
                     [](const Instance* a, const Instance* b) { return a->depth > b->depth; });
    Draw d(frame_target());
    d.clear_lazily();
    for (Instance* inst : draw_order_) {
      // Checked again because an earlier on_draw may have destroyed or switched off this one.
      if (visible(*inst)) inst->on_draw(d);
    }
    d.finish();
    sweep();
  }

  // 8. present (also without drawing: the runner dumps here)
  if (present) present(frame_image_);

  // 9. pending room change
  change_room_if_asked();

  // The frame stood for 1 / frame rate seconds of game time.
  const double seconds = 1.0 / frame_rate_;
  clock.advance(seconds);
  audio_carry_ += seconds * Audio::kRate;
  // The fraction is carried over so that sound keeps pace with the frames: at 735.5 samples a
  // frame, the counts go 735, 736, 735, 736.
  audio_samples_ = int(std::floor(audio_carry_));
  audio_carry_ -= audio_samples_;
}

#undef MC_FOR_PHASE
#undef MC_FOR_PHASE_IF

}  // namespace mc
