/*
 * Checks, decodes and plays one run record from disk, then prints a single summary line on stdout;
 * failures go to stderr with an exit code. The replay runs to its end, play_on then draws until
 * the picture settles, and only that last frame is hashed and perhaps saved. The replayer sits in
 * an inner block so that it is gone before its scratch folder is removed.
 */
#include "app/replay_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <system_error>

#include "app/run_replay.h"
#include "platform/crc32.h"

namespace mc {

uint32_t image_crc(const Canvas& c) {
  // Each row's sum feeds the next, so row order counts: a 2x2 image hashes 8 bytes of row 0, then
  // 8 of row 1.
  uint32_t crc = 0;
  for (int y = 0; y < c.h(); ++y)
    crc = crc32_update(crc, std::string_view(reinterpret_cast<const char*>(c.row(y)), size_t(c.w()) * 4));
  return crc;
}

int replay_run_file(const std::string& assets_dir, const std::string& file, const std::string& dump_dir) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
    return 1;
  }
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure, hence the sign test before the cast. The size is checked before any
  // byte is read into memory.
  const auto size = in.tellg();
  if (size < 0 || size_t(size) > kMaxRunRecordBytes) {
    std::fprintf(stderr, "replay: %s is not a run record (too large)\n", file.c_str());
    return 2;
  }
  in.seekg(0);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RunRecord r;
  if (const std::string why = decode_run_record(bytes, r); !why.empty()) {
    std::fprintf(stderr, "replay: %s is not a run record: %s\n", file.c_str(), why.c_str());
    return 2;
  }
  std::error_code ec;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path(ec) / ("meowclimb-replay-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch, ec);
  int status = 0;
  {
    RunReplayer replayer(assets_dir, scratch);
    const ReplayOutcome o = replayer.replay(r, true);
    // `o` was copied before these extra frames, so the printed score and coins are those of the
    // game-over frame.
    if (o.game_over)
      while (replayer.play_on()) {
      }
    if (!o.refused.empty()) {
      std::fprintf(stderr, "replay: cannot be played: %s\n", o.refused.c_str());
      status = 2;
    } else {
      const Canvas& image = replayer.app().world.frame_image();
      std::printf("replay: frames %lld game_over %d score %lld coins %lld after %lld image %dx%d crc32 %08x\n",
                  static_cast<long long>(o.frames), o.game_over ? 1 : 0, static_cast<long long>(o.score),
                  static_cast<long long>(o.coins), static_cast<long long>(replayer.frames_after()), image.w(),
                  image.h(), image_crc(image));
      if (!dump_dir.empty() && !image.save_png((std::filesystem::path(dump_dir) / "replay-final.png").string())) {
        std::fprintf(stderr, "replay: could not write into %s\n", dump_dir.c_str());
        status = 1;
      }
    }
  }
  std::filesystem::remove_all(scratch, ec);
  return status;
}

}  // namespace mc
