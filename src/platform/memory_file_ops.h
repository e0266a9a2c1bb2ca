// Files kept in memory behind the save store's file layer, for saves nobody keeps: a replay
// plays a whole run and writes the game's saves at its end, and those files are thrown
// away. On the disk each one costs a new inode, a rename and a flush per run, which
// replayers side by side queue up for; here they cost a copy. One object per user (no lock).
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/file_ops.h"

namespace mc {

class MemoryFileOps : public FileOps {
 public:
  int open(const std::string& path, int flags, mode_t mode = 0) override;
  ssize_t read(int fd, void* buf, size_t n) override;
  ssize_t write(int fd, const void* buf, size_t n) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int rename_noreplace(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int exists(const std::string& path) override;
  int mkdir(const std::string& path) override;
  int lock(int fd) override;

 private:
  struct Open {
    std::shared_ptr<std::string> data;  // null for a folder
    size_t at = 0;
    bool append = false, readable = false, writable = false;
  };
  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::set<std::string> folders_;
  std::map<int, Open> open_;
  int next_fd_ = 3;
};

}  // namespace mc
