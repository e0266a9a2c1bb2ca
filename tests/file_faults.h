// File systems to put under the save files in tests: one that makes chosen calls fail, and
// an in-memory one that can show what a power cut would leave on the device.
#pragma once
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/file_ops.h"

namespace mc::test {

// The calls a fault can be put on.
enum class FileCall { open, read, write, fsync, rename, close, unlink };
inline constexpr FileCall kAllFileCalls[] = {FileCall::open,   FileCall::read,  FileCall::write, FileCall::fsync,
                                             FileCall::rename, FileCall::close, FileCall::unlink};
inline constexpr int kFileCallKinds = 7;
inline const char* call_name(FileCall c) {
  constexpr const char* kNames[] = {"open", "read", "write", "fsync", "rename", "close", "unlink"};
  return kNames[static_cast<int>(c)];
}

// The operating system's calls, with faults on request: the n-th call of one kind, every
// call of every kind, or every read of a path. A write fault may be a short write instead
// (half the bytes written, then the error on the next call).
class FaultyFileOps : public FileOps {
 public:
  struct Fault {
    FileCall call = FileCall::open;
    int nth = -1;       // 0-based index among calls of that kind; -1: none
    int error = EIO;
    bool short_write = false;
  };
  void fail(Fault f) { fault_ = f; }
  void fail_everything(int error) { fail_all_ = error; }
  void fail_reads_of(const std::string& path, int error = EIO) { unreadable_[path] = error; }
  void heal() {
    fault_ = {};
    fail_all_ = 0;
    unreadable_.clear();
  }
  void reset_counts() { std::fill(std::begin(counts_), std::end(counts_), 0); }
  int count(FileCall c) const { return counts_[static_cast<int>(c)]; }
  int faults_fired() const { return fired_; }

  int open(const std::string& path, int flags, mode_t mode) override {
    if (trip(FileCall::open)) return -1;
    int fd = real().open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t read(int fd, void* buf, size_t n) override {
    if (trip(FileCall::read)) return -1;
    if (auto it = unreadable_.find(paths_[fd]); it != unreadable_.end()) {
      errno = it->second;
      return -1;
    }
    return real().read(fd, buf, n);
  }
  ssize_t write(int fd, const void* buf, size_t n) override {
    if (fault_.call == FileCall::write && fault_.short_write && counts_[int(FileCall::write)] == fault_.nth &&
        n > 1 && !short_done_) {
      short_done_ = true;
      ++fired_;
      return real().write(fd, buf, n / 2);  // the next write call fails
    }
    if (short_done_) {
      short_done_ = false;
      ++counts_[int(FileCall::write)];
      errno = fault_.error;
      return -1;
    }
    if (trip(FileCall::write)) return -1;
    return real().write(fd, buf, n);
  }
  int fsync(int fd) override { return trip(FileCall::fsync) ? -1 : real().fsync(fd); }
  int close(int fd) override {
    paths_.erase(fd);
    // A failing close still releases the descriptor, as on Linux.
    const bool failed = trip(FileCall::close);
    real().close(fd);
    return failed ? -1 : 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    return trip(FileCall::rename) ? -1 : real().rename(from, to);
  }
  int rename_noreplace(const std::string& from, const std::string& to) override {
    return trip(FileCall::rename) ? -1 : real().rename_noreplace(from, to);
  }
  int unlink(const std::string& path) override { return trip(FileCall::unlink) ? -1 : real().unlink(path); }
  int exists(const std::string& path) override { return real().exists(path); }
  int mkdir(const std::string& path) override { return real().mkdir(path); }
  int lock(int fd) override { return real().lock(fd); }

 private:
  static FileOps& real() { return real_file_ops(); }
  bool trip(FileCall c) {
    const int i = counts_[static_cast<int>(c)]++;
    int error = fail_all_;
    if (!error && fault_.call == c && fault_.nth == i && !fault_.short_write) error = fault_.error;
    if (!error) return false;
    ++fired_;
    errno = error;
    return true;
  }

  Fault fault_;
  int fail_all_ = 0;
  bool short_done_ = false;
  int counts_[kFileCallKinds] = {};
  int fired_ = 0;
  std::map<int, std::string> paths_;
  std::map<std::string, int> unreadable_;
};

// A flat in-memory folder with the durability rules of a journaling file system at its
// strictest: written bytes reach the device only at an fsync of their file, and creations
// and renames only at an fsync of the folder. Until then a power cut may keep any of the
// pending changes, in any order. `on_sync` runs before every fsync, where a test takes its
// pictures of what a power cut would leave; `before_call` runs before every file call (a kill
// or a cut may come between any two).
class SimFileSystem : public FileOps {
 public:
  using Image = std::map<std::string, std::string>;  // path -> bytes, as left on the device

  SimFileSystem() = default;
  explicit SimFileSystem(const Image& image) {
    for (const auto& [path, bytes] : image) {
      const int ino = new_inode(bytes);
      inodes_[ino].durable = bytes;
      names_[path] = durable_names_[path] = ino;
    }
  }

  std::function<void()> on_sync;
  std::function<void()> before_call;
  int syncs() const { return syncs_; }
  size_t pending() const { return pending_.size(); }

  // What the device holds now: the durable state plus `keep` applied to the pending changes
  // (each kept or not, the kept ones in any order).
  Image power_cut(std::mt19937& rng, int mode) const {
    std::vector<Pending> kept;
    for (const Pending& p : pending_) {
      if (mode == kKeepNone) continue;
      if (mode == kKeepAllInOrder || rng() % 2) kept.push_back(p);
    }
    if (mode == kKeepRandom) std::shuffle(kept.begin(), kept.end(), rng);
    std::map<int, std::string> data;
    for (const auto& [ino, node] : inodes_) data[ino] = node.durable;
    std::map<std::string, int> names = durable_names_;
    for (const Pending& p : kept) apply(p, data, names);
    Image image;
    for (const auto& [path, ino] : names) image[path] = data[ino];
    return image;
  }
  static constexpr int kKeepNone = 0, kKeepAllInOrder = 1, kKeepRandom = 2;

  Image now() const {
    Image image;
    for (const auto& [path, ino] : names_) image[path] = inodes_.at(ino).data;
    return image;
  }

  int open(const std::string& path, int flags, mode_t) override {
    call();
    if (flags & O_DIRECTORY) return add_fd({-1, 0});
    auto it = names_.find(path);
    if (it == names_.end()) {
      if (!(flags & O_CREAT)) return fail(ENOENT);
      const int ino = new_inode("");
      names_[path] = ino;
      pending_.push_back({Pending::create, ino, 0, "", path, ""});
      return add_fd({ino, 0});
    }
    if (flags & O_TRUNC) {
      inodes_[it->second].data.clear();
      pending_.push_back({Pending::truncate, it->second, 0, "", "", ""});
    }
    return add_fd({it->second, 0});
  }
  ssize_t read(int fd, void* buf, size_t n) override {
    call();
    Fd& f = fds_.at(fd);
    const std::string& d = inodes_.at(f.ino).data;
    const size_t got = f.pos >= d.size() ? 0 : std::min(n, d.size() - f.pos);
    std::memcpy(buf, d.data() + f.pos, got);
    f.pos += got;
    return ssize_t(got);
  }
  ssize_t write(int fd, const void* buf, size_t n) override {
    call();
    Fd& f = fds_.at(fd);
    const std::string bytes(static_cast<const char*>(buf), n);
    write_at(inodes_[f.ino].data, f.pos, bytes);
    pending_.push_back({Pending::write, f.ino, f.pos, bytes, "", ""});
    f.pos += n;
    return ssize_t(n);
  }
  int fsync(int fd) override {
    call();
    ++syncs_;
    if (on_sync) on_sync();
    const int ino = fds_.at(fd).ino;
    std::vector<Pending> rest;
    std::map<int, std::string> data{{ino, inodes_[ino].durable}};
    std::map<std::string, int> names = durable_names_;
    for (const Pending& p : pending_) {
      const bool mine = ino < 0 ? p.kind == Pending::create || p.kind == Pending::rename || p.kind == Pending::unlink
                                : p.ino == ino && (p.kind == Pending::write || p.kind == Pending::truncate);
      if (!mine) {
        rest.push_back(p);
        continue;
      }
      apply(p, data, names);
    }
    if (ino < 0) durable_names_ = names;
    else inodes_[ino].durable = data[ino];
    pending_ = rest;
    return 0;
  }
  int close(int fd) override {
    call();
    return fds_.erase(fd) ? 0 : fail(EBADF);
  }
  int rename(const std::string& from, const std::string& to) override {
    call();
    return move(from, to);
  }
  int rename_noreplace(const std::string& from, const std::string& to) override {
    call();
    if (names_.count(to)) return fail(EEXIST);
    return move(from, to);
  }
  int unlink(const std::string& path) override {
    call();
    auto it = names_.find(path);
    if (it == names_.end()) return fail(ENOENT);
    pending_.push_back({Pending::unlink, it->second, 0, "", path, ""});
    names_.erase(it);
    return 0;
  }
  int exists(const std::string& path) override {
    call();
    return names_.count(path) ? 0 : fail(ENOENT);
  }
  int mkdir(const std::string&) override {
    call();
    return fail(EEXIST);
  }
  int lock(int) override { return 0; }

 private:
  void call() {
    if (before_call) before_call();
  }
  int move(const std::string& from, const std::string& to) {
    auto it = names_.find(from);
    if (it == names_.end()) return fail(ENOENT);
    const int ino = it->second;
    names_.erase(it);
    names_[to] = ino;
    pending_.push_back({Pending::rename, ino, 0, "", from, to});
    return 0;
  }

  struct Inode {
    std::string data, durable;
  };
  struct Fd {
    int ino;  // -1: the folder
    size_t pos;
  };
  struct Pending {
    enum Kind { create, truncate, write, rename, unlink } kind;
    int ino;
    size_t pos;
    std::string bytes, from, to;
  };

  static int fail(int e) {
    errno = e;
    return -1;
  }
  static void write_at(std::string& d, size_t pos, const std::string& bytes) {
    if (d.size() < pos + bytes.size()) d.resize(pos + bytes.size(), '\0');
    d.replace(pos, bytes.size(), bytes);
  }
  static void apply(const Pending& p, std::map<int, std::string>& data, std::map<std::string, int>& names) {
    switch (p.kind) {
      case Pending::create: names[p.from] = p.ino; break;
      case Pending::truncate: data[p.ino].clear(); break;
      case Pending::write: write_at(data[p.ino], p.pos, p.bytes); break;
      case Pending::rename: {
        auto it = names.find(p.from);
        if (it == names.end() || it->second != p.ino) break;  // its creation was not kept
        names.erase(it);
        names[p.to] = p.ino;
        break;
      }
      case Pending::unlink: {
        auto it = names.find(p.from);
        if (it != names.end() && it->second == p.ino) names.erase(it);
        break;
      }
    }
  }
  int new_inode(const std::string& bytes) {
    inodes_[next_ino_] = {bytes, ""};
    return next_ino_++;
  }
  int add_fd(Fd f) {
    fds_[next_fd_] = f;
    return next_fd_++;
  }

  std::map<int, Inode> inodes_;
  std::map<std::string, int> names_, durable_names_;
  std::map<int, Fd> fds_;
  std::vector<Pending> pending_;
  int next_ino_ = 1, next_fd_ = 3, syncs_ = 0;
};

}  // namespace mc::test
