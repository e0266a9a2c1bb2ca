#include "run/scrolls.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "run/background.h"
#include "run/player.h"

namespace mc {

namespace {

constexpr bool power_of_two(double v) {
  if (!(v > 0)) return false;
  while (v > 1) v /= 2;
  while (v < 1) v *= 2;
  return v == 1;
}
static_assert(power_of_two(scroll_120::kStep) && power_of_two(scroll_120::kBackgroundStep));

}  // namespace

namespace {

// One frame's scroll_120 moves, worked out by the first scroll_120 to step and settled by the
// last. A frame with K scrolls alive used to walk the room K times, each adding kStep to
// every scrolled instance (and kBackgroundStep to the background's parallax), at each
// scroll's place in the step order. Every addition is kept, with the same operands in the
// same order relative to each instance's own step; only instances nobody reads in between
// get theirs in one go:
//   - an instance stepping before the first scroll has already stepped: it gets all K now;
//   - one after the first scroll that steps gets now the moves of the scrolls before it
//     (what its own step saw), and after the last scroll the rest (what it got after its
//     step); one that never steps gets all K now (nobody reads its height in between);
//   - one made during the phase gets, after the last scroll, one move for each scroll that
//     stepped after it was made (it was in every later scroll's walk);
//   - the cat is moved at each scroll, as before: scroll_stars reads its height in between;
//   - the background's parallax is read only when drawn: all K now.
// The step hooks in between read only their own heights (and the cat's); the moves are all
// the same number, so which scroll gives an instance its move does not matter.
struct ScrollPlan {
  const World* world = nullptr;
  int64_t frame = -1;
  int total = 0;       // the scroll_120s stepping this frame
  int stepped = 0;     // of which have stepped
  size_t planned = 0;  // the instances there were when the first one stepped
  size_t seen = 0;     // the instances there were when the last one stepped
  // Where the room grew during the phase: (instances at a scroll's step, scrolls stepped
  // before that one). An instance at index k was in the walk of every scroll that found
  // more than k instances.
  std::vector<std::pair<size_t, int>> grown;
  std::vector<std::pair<Instance*, int>> owed;  // moves still owed after their own step
  player* cat = nullptr;
  bool settled = true;
};

bool visible(const Instance& i) { return i.alive() && i.active(); }

void move_down(Instance& i, int moves) {
  if (i.kind() == &background::kName) {
    auto& b = static_cast<background&>(i);
    b.yvar = add_repeated(b.yvar, scroll_120::kBackgroundStep, moves);
  }
  if (i.groups & kScrolledGroups) i.y = add_repeated(i.y, scroll_120::kStep, moves);
}

// The first scroll of the frame: how many step, and every move that can be made now.
void plan_frame(ScrollPlan& plan, World& w, const scroll_120& first) {
  const auto& all = w.instances();
  plan.world = &w;
  plan.frame = w.frame();
  plan.total = 0;
  plan.stepped = 0;
  plan.planned = plan.seen = all.size();
  plan.grown.clear();
  plan.owed.clear();
  plan.cat = nullptr;
  plan.settled = false;
  // The scrolls that step this frame: this one and the ones after it in the step order (one
  // before it would have stepped first). They were made late, so count from the back.
  for (size_t k = all.size(); k-- > 0;) {
    const Instance* p = all[k].get();
    if (p == &first) {
      ++plan.total;
      break;
    }
    if (p->kind() == &scroll_120::kName && visible(*p)) ++plan.total;
  }
  if (plan.total == 1) {
    // The only scroll: its walk, as it always was.
    for (const auto& p : all) {
      if (visible(*p)) move_down(*p, 1);
    }
    plan.settled = true;
    return;
  }
  const int total = plan.total;
  int scrolls = -1;  // the scroll_120s before the instance, -1 before the first
  for (const auto& p : all) {
    Instance& i = *p;
    if (!visible(i)) continue;
    if (i.groups & kScrolledGroups) {
      if (!plan.cat && i.kind() == &player::kName) {
        plan.cat = static_cast<player*>(&i);
      } else if (scrolls < 0 || !i.steps()) {
        // Stepped already, or never steps: nothing reads its height before the last scroll.
        i.y = add_repeated(i.y, scroll_120::kStep, total);
      } else {
        i.y = add_repeated(i.y, scroll_120::kStep, scrolls);
        if (scrolls < total) plan.owed.emplace_back(&i, total - scrolls);
      }
    } else if (i.kind() == &scroll_120::kName) {
      if (&i == &first) scrolls = 0;
      if (scrolls >= 0) ++scrolls;
    } else if (i.kind() == &background::kName) {
      move_down(i, total);  // read only when drawn
    }
  }
}

// The last scroll of the frame: what the instances after the first scroll and the ones
// made since are still owed.
void settle_frame(ScrollPlan& plan, World& w) {
  plan.settled = true;
  for (auto& [i, moves] : plan.owed) {
    if (visible(*i)) i->y = add_repeated(i->y, scroll_120::kStep, moves);
  }
  const auto& all = w.instances();
  for (size_t k = plan.planned; k < all.size(); ++k) {
    Instance& i = *all[k];
    if (!visible(i) || &i == plan.cat) continue;
    // Made during the phase: one move for each scroll that stepped after it was made.
    int moves = 0;
    for (const auto& [size, before] : plan.grown) {
      if (size > k) {
        moves = plan.total - before;
        break;
      }
    }
    move_down(i, moves);
  }
}

ScrollPlan& plan_of_this_thread() {
  static thread_local ScrollPlan plan;
  return plan;
}

}  // namespace

void scroll_course(World& w, double dy) {
  w.for_each_in(kScrolledGroups, [dy](Instance& i) { i.y += dy; });
}

void scroll_120::on_step() {
  World& w = world();
  ScrollPlan& plan = plan_of_this_thread();
  if (plan.world != &w || plan.frame != w.frame() || plan.settled) {
    plan_frame(plan, w, *this);
    if (plan.settled) {  // it was the only one
      if (--moves_left <= 0) destroy();
      return;
    }
  }
  if (plan.cat && visible(*plan.cat) && (plan.cat->groups & kScrolledGroups)) plan.cat->y += kStep;
  // Instances made since the last scroll stepped are in this scroll's walk and the later ones'.
  if (const size_t now = w.instances().size(); now != plan.seen) {
    plan.grown.emplace_back(now, plan.stepped);
    plan.seen = now;
  }
  if (++plan.stepped >= plan.total) settle_frame(plan, w);
  if (--moves_left <= 0) destroy();
}

void scroll_120::describe(FieldWriter& out) const { out.field("moves_left", moves_left); }

void scroll_stars::on_step() {
  World& w = world();
  // Looked up afresh each step; without a cat nothing moves, yet the frames still run down.
  const player* cat = w.find_first<player>();
  if (cat && cat->y < kCatCeiling) scroll_course(w, kStep);
  if (--frames_left <= 0) destroy();
}

void scroll_stars::describe(FieldWriter& out) const { out.field("frames_left", frames_left); }

}  // namespace mc
