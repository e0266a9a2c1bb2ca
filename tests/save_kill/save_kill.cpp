// Forced kills: a child process saves the four maps in a loop and is killed with SIGKILL at
// a random moment; the parent then loads every map as a launch would. Each map must hold the
// last save the child acknowledged or the one it was writing, whole, never older and never
// torn or empty. dataMap and purchaseMap are always saved together in one commit (as an
// economy action saves coins and a cat), so after every kill they must hold the same save.
// Prints what it tried; exit status 0 when nothing was lost.
//
//   save_kill [--kills N] [--dir FOLDER] [--seed S] [--max-delay-us U]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "platform/mapfile.h"
#include "save/save_store.h"

namespace {
namespace fs = std::filesystem;
using namespace mc;

constexpr int kMaps = 4;
constexpr long long kDefaultKills = 400;
constexpr long long kDefaultMaxDelayUs = 3000;
constexpr long long kSeqsPerChild = 1 << 20;  // each child's saves count from its own base
constexpr const char* kSeqKey = "seq";

// The content of map `m` at save number `seq`: its size changes from save to save, so a
// torn file cannot pass for another save of the same length.
ValueMap content(int m, long long seq) {
  ValueMap map;
  map.set(kSeqKey, double(seq));
  const int extra = int(seq % 23) + m * 5;
  for (int i = 0; i < extra; ++i) map.set("vok.cat." + std::to_string(i + 1), double((seq + i) % 2));
  map.set("price", std::string(size_t(seq % 97), char('a' + m)));
  return map;
}

struct Ack {
  int32_t map;
  int64_t seq;
};

// The maps saved together in one commit, and the ones saved alone.
constexpr SaveMap kTogether[] = {SaveMap::dataMap, SaveMap::purchaseMap};
constexpr SaveMap kAlone[] = {SaveMap::achMap, SaveMap::purchaseMapR};

[[noreturn]] void child(const fs::path& dir, long long base, int ack_fd) {
  SaveStore store(dir);
  auto ack = [&](SaveMap m, long long seq) {
    const Ack a{int32_t(m), seq};
    if (::write(ack_fd, &a, sizeof a) != sizeof a) _exit(4);
  };
  for (long long seq = base;; ++seq) {
    for (SaveMap m : kTogether) store.map(m) = content(int(m), seq);
    if (!store.commit(kTogether)) _exit(3);  // a real file system must not refuse
    for (SaveMap m : kTogether) ack(m, seq);
    for (SaveMap m : kAlone) {
      store.map(m) = content(int(m), seq);
      if (!store.save(m)) _exit(3);
      ack(m, seq);
    }
  }
}

long long arg(int argc, char** argv, std::string_view name, long long fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return std::atoll(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const long long kills = arg(argc, argv, "--kills", kDefaultKills);
  const long long max_delay_us = arg(argc, argv, "--max-delay-us", kDefaultMaxDelayUs);
  const long long seed = arg(argc, argv, "--seed", 1);
  std::mt19937_64 rng{static_cast<uint64_t>(seed)};
  fs::path dir;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--dir") dir = argv[i + 1];
  const bool own_dir = dir.empty();
  if (own_dir) {
    // Memory-backed when possible: a kill tests the write order, not the disk's speed.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "mc_save_kill_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    dir = tmpl;
  }
  const auto started = std::chrono::steady_clock::now();

  long long acked[kMaps];      // last acknowledged save of each map, -1: none yet
  long long on_disk[kMaps];    // what the last load found
  for (int m = 0; m < kMaps; ++m) acked[m] = on_disk[m] = -1;
  long long total_acks = 0, loaded_in_flight = 0, recovered = 0, kills_mid_loop = 0, failures = 0;
  long long commits_finished = 0;  // kills inside a commit that the next start-up carried out

  for (long long k = 0; k < kills; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) return 2;
    const long long base = (k + 1) * kSeqsPerChild;
    const pid_t pid = ::fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      ::close(fds[0]);
      child(dir, base, fds[1]);
    }
    ::close(fds[1]);
    ::usleep(useconds_t(rng() % uint64_t(max_delay_us + 1)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "kill %lld: the child stopped by itself (status %d)\n", k, status);
      return 1;
    }
    // What the child acknowledged before it died.
    long long in_flight[kMaps];
    for (int m = 0; m < kMaps; ++m) in_flight[m] = base;
    Ack ack;
    long long acks = 0;
    while (::read(fds[0], &ack, sizeof ack) == sizeof ack) {
      acked[ack.map] = ack.seq;
      in_flight[ack.map] = ack.seq + 1;
      ++acks;
    }
    ::close(fds[0]);
    total_acks += acks;
    if (acks > 0) ++kills_mid_loop;

    // As a start-up does: an interrupted commit is carried out before the maps load.
    if (replay_commit_record(dir, kCommitRecordName, nullptr).state == CommitReplay::State::replayed)
      ++commits_finished;
    for (int m = 0; m < kMaps; ++m) {
      const std::string name(kSaveFileNames[size_t(m)]);
      ValueMap out;
      const MapLoadResult r = load_map_file(dir, name, out, nullptr);
      if (r == MapLoadResult::recovered) ++recovered;
      const bool nothing_yet = acked[m] < 0 && on_disk[m] < 0;
      if (r == MapLoadResult::missing && nothing_yet) continue;
      const long long seq = out.contains(kSeqKey) ? (long long)out.number(kSeqKey) : -1;
      const bool whole = (r == MapLoadResult::loaded || r == MapLoadResult::recovered) && seq >= 0 &&
                         encode_map(out) == encode_map(content(m, seq));
      // The previous content (the acknowledged save, or what was there before this child's
      // first save of the map) or the save in flight.
      const long long previous = acked[m] >= base ? acked[m] : on_disk[m];
      if (!whole || (seq != previous && seq != in_flight[m])) {
        std::fprintf(stderr, "kill %lld: %s holds save %lld (load result %d); expected %lld or %lld\n", k,
                     name.c_str(), seq, int(r), previous, in_flight[m]);
        ++failures;
        continue;
      }
      if (seq == in_flight[m]) ++loaded_in_flight;
      on_disk[m] = seq;
    }
    const long long data_seq = on_disk[int(SaveMap::dataMap)], owned_seq = on_disk[int(SaveMap::purchaseMap)];
    if (failures == 0 && data_seq != owned_seq) {
      std::fprintf(stderr, "kill %lld: the commit was split: data_save.json holds save %lld, iap_data.json %lld\n", k,
                   data_seq, owned_seq);
      ++failures;
    }
    if (failures > 0) break;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("save kill: %lld SIGKILLs at random moments (0-%lld us after start) of a child saving the four "
              "maps in a loop; %lld saves acknowledged, %lld kills after at least one save, %lld loads found "
              "the unacknowledged save in flight, %lld recoveries from the backup, %lld interrupted commits of "
              "data_save.json and iap_data.json carried out at the next start; %lld lost, torn or split; %.1f s "
              "(seed %lld)\n",
              kills, max_delay_us, total_acks, kills_mid_loop, loaded_in_flight, recovered, commits_finished, failures,
              seconds, seed);
  if (own_dir) fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
