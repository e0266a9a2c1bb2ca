// meowclimb_server: the leaderboard service that replays every run before it believes a
// score. See docs/SERVER.md.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "service.h"

namespace {

constexpr const char* kUsage = R"(meowclimb_server: the Meow Climb leaderboard service

usage: meowclimb_server [options]

options:
  --help                this text
  --host ADDR           address to listen on (default 127.0.0.1)
  --port N              port (default 8470; 0: any free port, printed at start)
  --data-dir DIR        the service's folder (default ./server-data): the SQLite file
                        and the verifiers' scratch folders
  --database WHERE      postgresql://... for PostgreSQL; otherwise a SQLite file
                        (default DATA_DIR/leaderboard.sqlite)
  --assets DIR          the game's assets (default: assets beside the binary)
  --verifiers N         verifier threads (default: the machine's cores)
  --verify-hold S       seconds a verifier holds a run it took before another one
                        may take it (a verifier that died; default 30)
  --board-cache S       serve a board page read less than S seconds ago from memory
                        (default 0.5; 0: read every time)
  --http-threads N      request threads, one for each open connection (default 32)
  --address-rate R      requests a second per address, bursts of 2R (default 200; 0: off)
  --player-rate R       requests a second per player, bursts of 2R (default 20; 0: off)
  --sqlite-max-kb N     cap the SQLite file at N KiB; past it submissions are refused
                        as "storage full" (default: no cap)
  --site DIR            the web build's site (build-web/site) to serve at /play/, with
                        this service as its board; /watch/RUN plays a run in it
                        (default: none)
  --quiet               no log lines
)";

// Null until the service has started; the signal handler has no other way to reach it, as it takes
// only the signal's number.
mcs::Service* g_service = nullptr;

void on_signal(int) {
  if (g_service) g_service->stop();
}

// Returns 2, the exit code for a bad command line, so that main can return it directly; a service
// that fails to start exits with 1.
int usage_error(const std::string& what) {
  std::fprintf(stderr, "meowclimb_server: %s (see --help)\n", what.c_str());
  return 2;
}

bool to_number(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && out >= 0;
}

// The binary's own folder, through Linux's link to the running program, so the assets are found
// whatever folder it was started from. Where the link cannot be read, the current folder stands
// in.
std::string exe_dir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  mcs::ServiceConfig c;
  // hardware_concurrency() may answer 0 when it cannot tell; at least one verifier is needed or no
  // run would be replayed.
  c.verifiers = int(std::max(1u, std::thread::hardware_concurrency()));
  c.assets_dir = exe_dir() + "/assets";
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--quiet") {
      c.quiet = true;
      continue;
    }
    // Past this point each option takes the next argument as its value, so a known option at the
    // very end is reported here as well.
    if (i + 1 >= argc) return usage_error("unknown option or missing value: " + std::string(a));
    const std::string v = argv[++i];
    double n = 0;
    // A value out of range fails its own branch and falls through to the last: "--port 70000"
    // parses but is over 65535, and ends as "bad option --port 70000".
    if (a == "--host") c.host = v;
    else if (a == "--data-dir") c.data_dir = v;
    else if (a == "--database") c.database = v;
    else if (a == "--assets") c.assets_dir = v;
    else if (a == "--site") c.site_dir = v;
    else if (a == "--port" && to_number(v, n) && n <= 65535) c.port = int(n);
    else if (a == "--verifiers" && to_number(v, n) && n >= 1 && n <= 256) c.verifiers = int(n);
    else if (a == "--verify-hold" && to_number(v, n) && n >= 1) c.verify_hold_s = int64_t(n);
    else if (a == "--board-cache" && to_number(v, n)) c.board_cache_s = n;
    else if (a == "--http-threads" && to_number(v, n) && n >= 1 && n <= 1024) c.http_threads = int(n);
    else if (a == "--address-rate" && to_number(v, n)) c.address_rate = n;
    else if (a == "--player-rate" && to_number(v, n)) c.player_rate = n;
    else if (a == "--sqlite-max-kb" && to_number(v, n) && n >= 1) c.sqlite_max_kb = int64_t(n);
    else return usage_error("bad option " + std::string(a) + " " + v);
  }
  // One file stands for the whole folder: the cats' names are loaded from it at start.
  if (!std::filesystem::exists(c.assets_dir + "/cats.txt"))
    return usage_error("no game assets in " + c.assets_dir + " (use --assets)");
  if (!c.site_dir.empty() && !std::filesystem::exists(c.site_dir / "index.html"))
    return usage_error("no web build in " + c.site_dir.string() + " (scripts/web.sh --build-only makes one)");
  mcs::Service service(c);
  std::string error;
  if (!service.start(error)) {
    std::fprintf(stderr, "meowclimb_server: %s\n", error.c_str());
    return 1;
  }
  // Set before the handlers are installed, so they find the service. A signal that comes earlier
  // simply ends the process.
  g_service = &service;
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  // The port comes from the service and not from the options, since with --port 0 it is known only
  // after binding.
  std::printf("meowclimb_server: listening on http://%s:%d\n", c.host.c_str(), service.port());
  if (!c.site_dir.empty())
    std::printf("meowclimb_server: the game in the browser: http://%s:%d/play/\n", c.host.c_str(), service.port());
  // Output to a pipe or a file is buffered, and serve() blocks: without the flush, a script
  // waiting for the port would not see it.
  std::fflush(stdout);
  service.serve();
  // serve() may also return without a signal; the verifier is stopped here in either case.
  service.stop();
  return 0;
}
