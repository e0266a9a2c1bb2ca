// The window's and the page's shell: what reaches the game and what an overlay takes.
#include <gtest/gtest.h>

#include <vector>

#include "app/shell.h"
#include "test_support.h"

namespace mc {
namespace {

// A backend whose events are queued by the test and whose window can be closed.
struct FakeBackend final : ShellBackend {
  std::vector<InputEvent> queued;
  bool open = true;
  int frames_shown = 0;
  bool show_frame(const Canvas&) override {
    ++frames_shown;
    return false;
  }
  bool deliver_events(Input& input, const View&, std::vector<InputEvent>& delivered) override {
    for (const InputEvent& e : queued) {
      input.push(e);
      delivered.push_back(e);
    }
    queued.clear();
    return open;
  }
  void play_mixed_audio(Audio& audio, int samples) override {
    std::vector<float> mix(size_t(std::max(samples, 0)));
    audio.advance(samples, mix.data());
  }
  void display_size(int& w, int& h) override { w = 540, h = 960; }
  void keep_saves() override {}
};

// A stand-in that comes up in its tick when told (as a notification does) and keeps the
// clicks it was given.
struct FakeOverlay final : DesktopOverlay {
  bool comes_up = false, up = false;
  void tick() override { up = up || comes_up; }
  std::vector<std::pair<int, int>> clicks;
  bool showing() const override { return up; }
  void click(int px, int py, int, int) override { clicks.push_back({px, py}); }
  void draw_over(Canvas&) const override {}
};

TEST(Shell, AnOverlayTakesTheClicksAndEndsTheGamesTouchWhereItWas) {
  testing::TempDir dir;
  App app(testing::test_config(dir.path()));
  FakeBackend backend;
  Shell shell(app, backend, dir.path(), {});
  FakeOverlay overlay;
  shell.overlays.add(overlay);
  app.begin();
  std::vector<InputEvent> recorded;
  const auto record = [&](const std::vector<InputEvent>& events) { recorded = events; };

  backend.queued = {{InputEvent::touch_down, 100, 200}};
  ASSERT_TRUE(shell.run_frame(nullptr, record));
  EXPECT_TRUE(app.world.input.touch_held());
  EXPECT_EQ(recorded.size(), 1u) << "the game's event is recorded";

  overlay.comes_up = true;  // it comes up under the held finger
  backend.queued = {{InputEvent::touch_move, 270, 480}, {InputEvent::touch_up, 270, 480}};
  ASSERT_TRUE(shell.run_frame(nullptr, record));
  EXPECT_TRUE(app.world.input.touch_released()) << "the game's touch ends";
  EXPECT_DOUBLE_EQ(app.world.input.touch_view_x(), 100) << "where the game last saw it";
  EXPECT_DOUBLE_EQ(app.world.input.touch_view_y(), 200);
  EXPECT_TRUE(recorded.empty()) << "the overlay's clicks are not the game's input";
  ASSERT_EQ(overlay.clicks.size(), 1u) << "only the release clicks";
  EXPECT_EQ(overlay.clicks[0], std::make_pair(54, 96)) << "in frame-image pixels: the view's centre";

  EXPECT_FALSE(shell.show(app.world.frame_image()));
  EXPECT_EQ(backend.frames_shown, 1);

  backend.open = false;
  const int64_t frame = app.world.frame();
  EXPECT_FALSE(shell.run_frame(nullptr, record));
  EXPECT_EQ(app.world.frame(), frame) << "a closed window runs no frame";
}

}  // namespace
}  // namespace mc
