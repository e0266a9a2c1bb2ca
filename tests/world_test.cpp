// The runtime's frame order and instance life cycle, on a room of probe objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/world.h"

namespace mc {
namespace {

// Runs a small world frame by frame and checks which hooks its instances receive, and in what
// order. Probes and the stepping kinds near the end append a "name:hook" line here from their
// hooks, and the tests compare that log, or the answers of world queries, with what they expect.
// The log is global, so it outlives the instances that wrote to it. Creating an instance logs too,
// so a test that cares about one frame only clears the log after the room has started and just
// before running that frame.
std::vector<std::string> g_events;

// Records every hook it receives as "name:hook".
class probe : public Object<probe> {
 public:
  static constexpr std::string_view kName = "probe";
  explicit probe(std::string name = "p") : name_(std::move(name)) {
    has_mask = true;
    mask = {0, 0, 10, 10};
    wants_collision = true;
  }
  void on_create() override { log("create"); }
  void on_async(const AsyncEvent&) override { log("async"); }
  // Setting timer n again from its own handler makes it periodic: with rearm 2, a timer that fires
  // in frame 3 fires again in frames 5 and 7. With rearm 0 it fires once.
  void on_timer(int n) override {
    log("timer" + std::to_string(n));
    if (rearm > 0) set_timer(n, rearm);
  }
  void on_touch_released() override { log("released"); }
  void on_key_pressed(Key) override { log("key"); }
  // The step is logged before the action runs, so whatever the action causes, such as the "create"
  // of a new probe, comes after it in the log.
  void on_step() override {
    log("step");
    if (step_action) step_action(*this);
  }
  void on_collision(Instance&) override { log("collide"); }
  void on_end_step() override { log("end"); }
  void on_draw(Draw&) override { log("draw"); }
  void on_room_end() override { log("room_end"); }

  // Lets a test act in the middle of the step phase, on this one probe; empty by default, which
  // leaves the step as a plain log line.
  std::function<void(probe&)> step_action;
  int rearm = 0;
  std::string name_;

 private:
  void log(const std::string& what) { g_events.push_back(name_ + ":" + what); }
};

// Serves as the collider that probes are tested against. It logs nothing, so adding one to a room
// leaves the event log to the probes.
class cat : public Object<cat> {
 public:
  static constexpr std::string_view kName = "cat";
  cat() {
    has_mask = true;
    mask = {0, 0, 10, 10};
  }
};

class WorldTest : public ::testing::Test {
 protected:
  // Defines the rooms but starts none: each test picks its own, and the room's function then fills
  // it. The collider kind is given as the address of cat's kName, not as a copy of the text.
  void SetUp() override {
    g_events.clear();
    w.set_collider_kind(&cat::kName);
    w.add_room("a", 100, 100, [](World& r) { r.create<probe>(0, 0, "a1"); });
    w.add_room("b", 100, 100, [](World& r) {
      r.create<probe>(0, 0, "b1");
      r.create<probe>(0, 0, "b2");
    });
    w.apply_view_for_display();
  }
  // Returns the hooks logged by one instance, in order, with the prefix cut off: "a1:" turns
  // "a1:step" into "step". Pass the colon as well, or "a1" would also match a name such as "a10".
  // rfind with position 0 matches only at the start of the string.
  std::vector<std::string> events_of(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : g_events) {
      if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    }
    return out;
  }
  World w;
};

TEST_F(WorldTest, OneFrameRunsThePhasesInOrder) {
  w.start("a");
  w.create<cat>(0, 0);
  probe* p = w.find_first<probe>();
  p->set_timer(3, 1);
  w.queue_async({});
  w.input.push({InputEvent::touch_down, 1, 1});
  w.input.push({InputEvent::touch_up, 1, 1});
  w.input.push({InputEvent::key_down, 0, 0, Key::up});
  // Only a request at this point. The room changes after drawing, so the same frame logs
  // "room_end" from the old a1 and then "create" from its successor, which has the same name.
  w.goto_room("a");
  g_events.clear();
  w.run_frame();
  EXPECT_EQ(events_of("a1:"),
            (std::vector<std::string>{"async", "timer3", "released", "key", "step", "collide", "end",
                                      "draw", "room_end", "create"}));
}

TEST_F(WorldTest, CreatedDuringAPhaseJoinsFromTheNextPhase) {
  w.start("a");
  probe* made = nullptr;
  w.find_first<probe>()->step_action = [&](probe& self) {
    if (made) return;
    made = self.world().create<probe>(0, 0, "new");
    // Queries see it at once.
    int n = 0;
    self.world().for_each<probe>([&](probe&) { ++n; });
    EXPECT_EQ(n, 2);
  };
  w.run_frame();
  // No "step", because the probe was made while that phase was already running, and no "collide",
  // because this room has no cat.
  EXPECT_EQ(events_of("new:"), (std::vector<std::string>{"create", "end", "draw"}));
}

TEST_F(WorldTest, DestroyedInstanceTakesNoFurtherPart) {
  w.start("b");
  probe* b2 = nullptr;
  w.for_each<probe>([&](probe& p) { if (p.name_ == "b2") b2 = &p; });
  // b1 steps before b2, so b2 is destroyed ahead of its own turn in the same phase. The log was
  // not cleared after the start, which is why b2's "create" is still there.
  w.find_first<probe>()->step_action = [&](probe&) { b2->destroy(); };
  w.run_frame();
  EXPECT_EQ(events_of("b2:"), (std::vector<std::string>{"create"}));
  int n = 0;
  w.for_each<probe>([&](probe&) { ++n; });
  EXPECT_EQ(n, 1);
  EXPECT_EQ(w.instances().size(), 1u);  // swept after the phase
}

TEST_F(WorldTest, TimerSetToNFiresNFramesLater) {
  struct Case {
    int set_to;
    int rearm;
    std::vector<int64_t> fires;  // frames in which timer 0 fires, within frames 1..8
  };
  const Case cases[] = {
      {1, 0, {2}},        // set during frame 1: "next frame"
      {3, 0, {4}},
      {0, 0, {}},         // 0 is idle
      {-2, 0, {}},
      {2, 2, {3, 5, 7}},  // a handler may set its own timer again
  };
  for (const Case& c : cases) {
    World world;
    world.add_room("r", 10, 10, [](World& r) { r.create<probe>(0, 0); });
    world.start("r");
    probe* p = world.find_first<probe>();
    p->rearm = c.rearm;
    // Limits the step to setting the timer once. Setting it in every step would restart the
    // countdown each frame, and a timer set to 3 would never run out.
    bool set = false;
    p->step_action = [&](probe& self) {
      if (!set) self.set_timer(0, c.set_to);
      set = true;
    };
    std::vector<int64_t> fired;
    for (int f = 1; f <= 8; ++f) {
      // Cleared per frame so that a timer line found below belongs to the frame just run, whose
      // number is what gets recorded.
      g_events.clear();
      world.run_frame();
      for (auto& e : g_events) {
        if (e == "p:timer0") fired.push_back(world.frame());
      }
    }
    EXPECT_EQ(fired, c.fires) << "set to " << c.set_to;
  }
}

// The timer phase skips instances with no timer running; running and cancelled timers of
// one instance must not hide each other.
TEST_F(WorldTest, CancellingOneTimerKeepsTheOthers) {
  w.start("a");
  probe* p = w.find_first<probe>();
  p->set_timer(2, 2);
  p->set_timer(7, 3);
  p->set_timer(2, 0);   // cancelled
  p->set_timer(11, 1);
  std::vector<std::string> fired;
  for (int i = 0; i < 5; ++i) {
    g_events.clear();
    w.run_frame();
    for (auto& e : g_events) {
      if (e.find(":timer") != std::string::npos) fired.push_back(std::to_string(w.frame()) + e);
    }
  }
  // Each entry is the frame number followed by the log line, so "1a1:timer11" is frame 1 and a1's
  // timer 11. These timers were set before frame 1, so a value of 1 fires in frame 1 itself.
  EXPECT_EQ(fired, (std::vector<std::string>{"1a1:timer11", "3a1:timer7"}));
  EXPECT_EQ(p->timer(2), -1);
}

TEST_F(WorldTest, SwitchedOffInstanceIsFrozen) {
  w.start("a");
  probe* p = w.find_first<probe>();
  p->set_timer(0, 3);  // would fire in frame 3
  w.set_active(*p, false);
  g_events.clear();
  for (int i = 0; i < 5; ++i) w.run_frame();
  EXPECT_TRUE(g_events.empty());
  EXPECT_FALSE(w.exists<probe>());
  EXPECT_EQ(w.find_switched_off<probe>(), p);
  w.set_active(*p, true);  // at frame 5, three frames were left
  std::vector<int64_t> fired;
  for (int i = 0; i < 4; ++i) {
    g_events.clear();
    w.run_frame();
    for (auto& e : g_events) {
      if (e == "a1:timer0") fired.push_back(w.frame());
    }
  }
  // The countdown stood still during frames 1 to 5, so the three frames left run from there: 5 + 3
  // = 8.
  EXPECT_EQ(fired, std::vector<int64_t>{8});
}

TEST_F(WorldTest, RoomChangeHappensAtTheEndOfTheFrame) {
  w.start("a");
  w.goto_room("b");
  EXPECT_EQ(w.room(), "a");
  g_events.clear();
  w.run_frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a1:step", "a1:end", "a1:draw", "a1:room_end",
                                                "b1:create", "b2:create"}));
  EXPECT_EQ(w.room(), "b");
  // Entering the room one is in restarts it with fresh instances.
  probe* before = w.find_first<probe>();
  // Marks the old instance. A probe made by the room's function starts at x 0, so reading 0 after
  // the change proves that this is a new one.
  before->x = 55;
  w.goto_room("b");
  w.run_frame();
  EXPECT_EQ(w.find_first<probe>()->x, 0);
}

TEST_F(WorldTest, DrawsBackToFrontByDepthThenCreationOrder) {
  w.add_room("d", 10, 10, [](World& r) {
    r.create<probe>(0, 0, "front")->depth = -5;
    r.create<probe>(0, 0, "back")->depth = 10;
    r.create<probe>(0, 0, "mid1");
    r.create<probe>(0, 0, "mid2");
  });
  w.start("d");
  g_events.clear();
  w.run_frame();
  std::vector<std::string> draws;
  for (auto& e : g_events) {
    // The length check comes first because the sizes are unsigned: for a shorter string, size() -
    // 5 would wrap round. "back:draw" has 9 characters and leaves "back".
    if (e.size() > 5 && e.substr(e.size() - 5) == ":draw") draws.push_back(e.substr(0, e.size() - 5));
  }
  EXPECT_EQ(draws, (std::vector<std::string>{"back", "mid1", "mid2", "front"}));
}

TEST_F(WorldTest, CollisionPhaseNeedsAnOverlapWithTheCat) {
  w.start("a");
  cat* c = w.create<cat>(50, 50);
  g_events.clear();
  w.run_frame();
  EXPECT_TRUE(events_of("a1:collide").empty());
  c->x = 9.5;  // boxes [0,10) and [9.5,19.5) overlap
  c->y = 0;
  g_events.clear();
  w.run_frame();
  EXPECT_EQ(events_of("a1:collide").size(), 1u);
  c->x = 10;  // touching edges do not overlap
  g_events.clear();
  w.run_frame();
  EXPECT_TRUE(events_of("a1:collide").empty());
}

// Walks that match instances to what they remember by id (the autopilot's motion tracks)
// rely on ids rising along the instance list, through sweeps and room changes.
TEST_F(WorldTest, IdsRiseAlongTheInstances) {
  w.start("b");
  w.create<probe>(0, 0, "c1");
  // Removes b2 from between b1 and c1, so the sweep leaves a gap in the ids that c2, added at the
  // end, must not fill.
  w.instances()[1]->destroy();
  w.run_frame();
  w.create<probe>(0, 0, "c2");
  auto rising = [&] {
    const auto& all = w.instances();
    // Searches for a neighbouring pair that breaks the order; finding none means the ids rise.
    // Using >= makes two equal ids count as a break too.
    return std::adjacent_find(all.begin(), all.end(),
                              [](const auto& a, const auto& b) { return a->id() >= b->id(); }) == all.end();
  };
  EXPECT_EQ(w.instances().size(), 3u);
  EXPECT_TRUE(rising());
  w.goto_room("b");
  w.run_frame();
  w.create<probe>(0, 0, "c3");
  EXPECT_TRUE(rising());
}

// Kinds that step in the ways the game's kinds do: through a shared base, with the hook
// declared private, or with only an end step.
template <class T>
class stepping_base : public Object<T> {
 public:
  // Runs for kinds that declare no on_step themselves. T::kName is looked up when this body is
  // instantiated, by which time T is complete.
  void on_step() override { g_events.push_back(std::string(T::kName) + ":step"); }
};
class steps_through_base : public stepping_base<steps_through_base> {
 public:
  static constexpr std::string_view kName = "steps_through_base";
};
class steps_privately : public Object<steps_privately> {
 public:
  static constexpr std::string_view kName = "steps_privately";

 private:
  // Private here, yet still reached by a virtual call through a base where the hook is accessible.
  // Naming steps_privately::on_step from outside the class would not compile.
  void on_step() override { g_events.push_back("steps_privately:step"); }
};
class only_ends : public Object<only_ends> {
 public:
  static constexpr std::string_view kName = "only_ends";
  void on_end_step() override { g_events.push_back("only_ends:end"); }
};
class only_releases : public stepping_base<only_releases> {
 public:
  static constexpr std::string_view kName = "only_releases";
  void on_touch_released() override { g_events.push_back("only_releases:released"); }
};

TEST_F(WorldTest, EveryOverriddenStepHookRuns) {
  w.start("a");
  w.create<steps_through_base>(0, 0);
  w.create<steps_privately>(0, 0);
  w.create<only_ends>(0, 0);
  w.create<only_releases>(0, 0);
  g_events.clear();
  w.input.push({InputEvent::touch_down, 1, 1});
  w.input.push({InputEvent::touch_up, 1, 1});
  w.run_frame();
  EXPECT_EQ(events_of("steps_through_base:"), std::vector<std::string>{"step"});
  EXPECT_EQ(events_of("steps_privately:"), std::vector<std::string>{"step"});
  EXPECT_EQ(events_of("only_ends:"), std::vector<std::string>{"end"});
  EXPECT_EQ(events_of("only_releases:"), (std::vector<std::string>{"released", "step"}));
}

// Queries by kind answer from the room as it is: through creations, destructions and their
// sweeps, switching off, and a room entered again.
TEST_F(WorldTest, QueriesByKindFollowTheRoom) {
  w.start("b");
  probe* b1 = w.find_first<probe>();
  ASSERT_NE(b1, nullptr);
  EXPECT_FALSE(w.exists<cat>());
  cat* c = w.create<cat>(0, 0);
  EXPECT_EQ(w.find_first<cat>(), c);
  b1->destroy();
  ASSERT_NE(w.find_first<probe>(), nullptr);
  // b1 is still waiting for its sweep, but queries already pass over it. The same check after the
  // frame covers the list once b1 is gone.
  EXPECT_EQ(w.find_first<probe>()->name_, "b2");
  w.run_frame();  // b1 swept
  ASSERT_NE(w.find_first<probe>(), nullptr);
  EXPECT_EQ(w.find_first<probe>()->name_, "b2");
  w.set_active(*c, false);
  EXPECT_FALSE(w.exists<cat>());
  EXPECT_EQ(w.find_switched_off<cat>(), c);
  w.set_active(*c, true);
  c->destroy();
  w.run_frame();
  EXPECT_FALSE(w.exists<cat>());
  EXPECT_EQ(w.find_switched_off<cat>(), nullptr);
  w.goto_room("b");
  w.run_frame();  // the room again: two fresh probes, no cat
  int probes = 0;
  w.for_each<probe>([&](probe&) { ++probes; });
  EXPECT_EQ(probes, 2);
  EXPECT_FALSE(w.exists<cat>());
  // The kind had an instance, lost it to a sweep and went through a room change; a new cat must
  // still be found.
  cat* again = w.create<cat>(0, 0);
  EXPECT_EQ(w.find_first<cat>(), again);
}

}  // namespace
}  // namespace mc
