#include "platform/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mc {

namespace {

#ifdef __EMSCRIPTEN__
std::string g_refused_lock_path;  // the lock file another tab holds (refuse_lock_file)
int g_refused_lock_fd = -1;       // that file while open here
#endif

class RealFileOps : public FileOps {
 public:
  int open(const std::string& path, int flags, mode_t mode) override {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
#ifdef __EMSCRIPTEN__
    if (fd >= 0 && !g_refused_lock_path.empty() && path == g_refused_lock_path) g_refused_lock_fd = fd;
#endif
    return fd;
  }
  ssize_t read(int fd, void* buf, size_t n) override { return ::read(fd, buf, n); }
  ssize_t write(int fd, const void* buf, size_t n) override { return ::write(fd, buf, n); }
  int fsync(int fd) override { return ::fsync(fd); }
  int close(int fd) override {
#ifdef __EMSCRIPTEN__
    if (fd == g_refused_lock_fd) g_refused_lock_fd = -1;
#endif
    return ::close(fd);
  }
  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int rename_noreplace(const std::string& from, const std::string& to) override {
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither the flag nor hard links; but the page runs on one
    // thread and one tab owns the folder, so nothing can make `to` between the look and the
    // rename.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
      errno = EEXIST;
      return -1;
    }
    return ::rename(from.c_str(), to.c_str());
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: a hard link cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    return ::unlink(from.c_str());
#endif
  }
  int unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  int exists(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st);
  }
  int mkdir(const std::string& path) override { return ::mkdir(path.c_str(), 0755); }
  int lock(int fd) override {
#ifdef __EMSCRIPTEN__
    if (fd == g_refused_lock_fd) {
      errno = EWOULDBLOCK;
      return -1;
    }
#endif
    return ::flock(fd, LOCK_EX | LOCK_NB);
  }
};

}  // namespace

FileOps& real_file_ops() {
  static RealFileOps ops;
  return ops;
}

#ifdef __EMSCRIPTEN__
void refuse_lock_file(const std::string& path) { g_refused_lock_path = path; }
#endif

}  // namespace mc
