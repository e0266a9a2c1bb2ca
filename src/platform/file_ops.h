// The narrow set of file calls the save files make, behind one interface so that tests can
// put a faulty or simulated file system under the save store. Every call follows POSIX:
// -1 (or a short count) with errno set on failure.
#pragma once
#include <sys/types.h>

#include <string>

namespace mc {

class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int open(const std::string& path, int flags, mode_t mode = 0) = 0;
  virtual ssize_t read(int fd, void* buf, size_t n) = 0;
  virtual ssize_t write(int fd, const void* buf, size_t n) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Renames only when `to` does not exist yet (EEXIST otherwise), atomically.
  virtual int rename_noreplace(const std::string& from, const std::string& to) = 0;
  // Removes the name `path` (a file, never a folder).
  virtual int unlink(const std::string& path) = 0;
  // 0 when something (file, folder, link) is at `path`; -1 with ENOENT when nothing is.
  virtual int exists(const std::string& path) = 0;
  virtual int mkdir(const std::string& path) = 0;
  // An exclusive advisory lock on an open file, without waiting (EWOULDBLOCK when taken).
  virtual int lock(int fd) = 0;
};

// The operating system's calls.
FileOps& real_file_ops();

#ifdef __EMSCRIPTEN__
// A browser has no file locks between its tabs. The web build takes the tabs' own lock on
// the save folder and, when another tab holds it, names the folder's lock file here: locking
// that file then fails with EWOULDBLOCK, as flock does while another process holds it.
void refuse_lock_file(const std::string& path);
#endif

}  // namespace mc
