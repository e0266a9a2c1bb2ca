// Frames per second of the headless play room, with drawing and without, while the
// autopilot plays (runs, game overs and restarts, as a player would make them).
// Run: build/meowclimb_bench   (figures in the items_per_second column)
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/headless_run.h"

namespace {

using namespace mc;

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

}  // namespace

BENCHMARK_MAIN();
