// Shared helpers for tests: a temporary folder and a headless game session.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "run/mastercontrol.h"

namespace mc::testing {

// A command's exit code (-1 when it did not exit normally) and its stdout and stderr.
struct CommandRun {
  int code = -1;
  std::string output;
};

inline CommandRun run_command(const std::string& cmd) {
  CommandRun r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A whole file's bytes ("" when it cannot be read).
inline std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mc-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = mkdtemp(buf.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline AppConfig test_config(const std::filesystem::path& save_dir, int w = 540, int h = 960) {
  AppConfig c;
  c.assets_dir = MC_ASSETS_DIR;
  c.save_dir = save_dir;
  c.display_w = w;
  c.display_h = h;
  c.seed = 7;
  c.clock_start = datetime_from_parts(2026, 1, 1, 12, 0, 0);
  return c;
}

// Parses script text that a test knows to be good.
inline std::vector<ScenarioCommand> script(const std::string& text) {
  return parse_scenario(text).commands;
}

// A script line the runner must refuse, and the error it gives (nullptr: any error).
struct BadScriptLine {
  const char* line;
  const char* error = nullptr;
};

// Each line must be refused on its own, with its error, leaving no command behind. Gives
// one line of text for each line that is not, "" when all are: EXPECT_EQ(..., "").
inline std::string unrefused_lines(std::initializer_list<BadScriptLine> lines) {
  std::string faults;
  for (const BadScriptLine& b : lines) {
    const ScenarioParse p = parse_scenario(b.line);
    const bool refused = b.error ? p.error == b.error : !p.error.empty();
    if (refused && p.commands.empty()) continue;
    faults += std::string(b.line) + " gave '" + p.error + "'";
    if (b.error) faults += std::string(", not '") + b.error + "'";
    faults += "\n";
  }
  return faults;
}

inline AppConfig with_file_ops(AppConfig c, FileOps* ops) {
  c.save_file_ops = ops;
  return c;
}

inline AppConfig seeded_config(const std::filesystem::path& save_dir, uint64_t seed) {
  AppConfig c = test_config(save_dir);
  c.seed = seed;
  return c;
}

// A game on `seed` in a folder of its own, without drawing, played by the autopilot: the
// set-up of the end-to-end runs.
struct PilotedGame {
  explicit PilotedGame(uint64_t seed) : s(seeded_config(dir.path(), seed), {}) {
    s.set_drawing(false);
    s.set_autopilot(true);
  }
  // Plays frame by frame until `done()` holds after a frame or frame `last` has run.
  template <class Done>
  void play_until(long long last, Done&& done) {
    while (s.frame() < last) {
      s.run_until(s.frame() + 1);
      if (done()) return;
    }
  }
  TempDir dir;
  HeadlessSession s;
};

// Runs the session frame by frame until the play room stands with its run controller (the
// start-up and the maker logo are over), or `limit` frames have run.
inline void run_into_play_room(HeadlessSession& s, long long limit = 600) {
  while (s.frame() < limit && !(s.world().room() == "room_game" && s.world().exists<mastercontrol>()))
    s.run_until(s.frame() + 1);
}

// A finger down and up at view position (x, y), one frame each.
inline void tap(HeadlessSession& s, double x, double y) {
  s.world().input.push({InputEvent::touch_down, x, y});
  s.run_until(s.frame() + 1);
  s.world().input.push({InputEvent::touch_up, x, y});
  s.run_until(s.frame() + 1);
}

// A headless session in a folder of its own; `ops` (it must outlive the session) stands under
// its saves when given.
struct Session {
  explicit Session(const std::string& script_text = "", int w = 540, int h = 960, FileOps* ops = nullptr)
      : s(with_file_ops(test_config(dir.path(), w, h), ops), script(script_text)) {}
  TempDir dir;
  HeadlessSession s;
};

}  // namespace mc::testing
