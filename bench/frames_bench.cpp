// Frames per second of the headless play room, with drawing and without, while the
// autopilot plays (runs, game overs and restarts, as a player would make them), and the
// drawing primitives' cost on a frame image of the base view (108 x 192 pixels).
// Run: build/meowclimb_bench   (figures in the items_per_second column: frames, or
// frame images filled, a second)
// Instructions per frame, stable on a noisy machine: bench/callgrind_frames.sh
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/headless_run.h"
#include "platform/draw.h"

namespace {

using namespace mc;

// The frame image of the base view, in canvas pixels.
constexpr int kFrameW = kBaseViewW / kFrameDivisor, kFrameH = kBaseViewH / kFrameDivisor;

AppConfig bench_config(const std::filesystem::path& dir) {
  AppConfig c;
  c.assets_dir = MC_ASSETS_DIR;
  c.save_dir = dir;
  c.clock_start = datetime_from_parts(2026, 1, 1, 12, 0, 0);
  return c;
}

void play_room_frames(benchmark::State& state, bool drawing) {
  const auto dir = std::filesystem::temp_directory_path() / "meowclimb-bench";
  std::filesystem::remove_all(dir);
  HeadlessSession s(bench_config(dir), {});
  s.set_drawing(drawing);
  s.set_autopilot(true);
  // Into the play room, with the run under way.
  while (s.world().room() != "room_game" && s.frame() < 1000) s.run_until(s.frame() + 1);
  s.run_until(s.frame() + 60);
  for (auto _ : state) s.run_until(s.frame() + 1);
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(dir);
}

void BM_PlayRoomWithDrawing(benchmark::State& state) { play_room_frames(state, true); }
void BM_PlayRoomNoDraw(benchmark::State& state) { play_room_frames(state, false); }

BENCHMARK(BM_PlayRoomWithDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayRoomNoDraw)->Unit(benchmark::kMicrosecond);

// The first 3000 frames of a start, drawn, with the autopilot playing: the splash, the first
// run, the sheets read from the atlas as they are first drawn, game overs and new runs.
// Reports the longest frame ("longest_ms"), which must stay well inside a 60 Hz frame's
// 16.7 ms although things load along the way. (The headless mixer moves on without
// mixing, so the music's streamed reads are not in it: they are at most 4096 samples a
// frame.)
void BM_LongestFrameOfAStart(benchmark::State& state) {
  constexpr int kFrames = 3000;
  const auto dir = std::filesystem::temp_directory_path() / "meowclimb-bench-start";
  double longest = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    HeadlessSession s(bench_config(dir), {});
    s.set_autopilot(true);
    for (int f = 0; f < kFrames; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      s.run_until(s.frame() + 1);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
      longest = std::max(longest, took.count());
    }
  }
  state.counters["longest_ms"] = longest;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LongestFrameOfAStart)->Unit(benchmark::kMillisecond)->Iterations(3);

// A picture as large as the frame image whose pixels cycle through the alphas in `alphas`.
RgbaImage frame_sized_picture(std::initializer_list<uint8_t> alphas) {
  RgbaImage img;
  img.w = kFrameW;
  img.h = kFrameH;
  size_t i = 0;
  for (int p = 0; p < kFrameW * kFrameH; ++p, ++i) {
    const uint8_t a = alphas.begin()[i % alphas.size()];
    img.px.insert(img.px.end(), {uint8_t(p), uint8_t(p >> 3), uint8_t(p >> 6), a});
  }
  return img;
}

// One frame-image-sized picture drawn per iteration at the frame image's scale.
void draw_picture(benchmark::State& state, std::initializer_list<uint8_t> alphas, double alpha) {
  SpriteBank bank;
  const Sprite& s = bank.add("picture", frame_sized_picture(alphas), 1, 0, 0);
  Canvas frame(kFrameW, kFrameH);
  frame.clear(30, 60, 90, 255);
  Draw d({&frame, 0, 0, 1.0 / kFrameDivisor});
  d.alpha = alpha;
  for (auto _ : state) {
    d.sprite(s, 0, 0, 0);
    benchmark::DoNotOptimize(frame.row(0));
  }
  state.SetItemsProcessed(state.iterations());
}

// The sky: an opaque picture is a row copy.
void BM_DrawOpaquePicture(benchmark::State& state) { draw_picture(state, {255}, 1); }
// Scenery with holes: runs of opaque and of empty pixels, blended edges between them.
void BM_DrawPictureWithHoles(benchmark::State& state) {
  draw_picture(state, {255, 255, 255, 255, 255, 255, 255, 128, 0, 0, 0, 0, 0, 0, 0, 64}, 1);
}
// Spray at partial opacity (the waterfall's drops): mostly empty, the drops blend.
void BM_DrawFadedSpray(benchmark::State& state) {
  draw_picture(state, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255}, 0.35);
}
// A whole picture faded (a screen fading in): every pixel blends.
void BM_DrawFadedPicture(benchmark::State& state) { draw_picture(state, {255, 200}, 0.35); }

// The frame image's clear when nothing covers it.
void BM_ClearFrameImage(benchmark::State& state) {
  Canvas frame(kFrameW, kFrameH);
  for (auto _ : state) {
    frame.clear();
    benchmark::DoNotOptimize(frame.row(0));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DrawOpaquePicture);
BENCHMARK(BM_DrawPictureWithHoles);
BENCHMARK(BM_DrawFadedSpray);
BENCHMARK(BM_DrawFadedPicture);
BENCHMARK(BM_ClearFrameImage);

}  // namespace

BENCHMARK_MAIN();
