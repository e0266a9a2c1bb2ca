/*
 * Answers POSIX-style file calls from memory. Paths are brought to one spelling before lookup, a
 * descriptor leads through its Open record to the bytes, and a failure returns -1 with errno set.
 * The byte string is shared between a file's name and its open descriptors, so a descriptor keeps
 * working after the file is renamed or unlinked. Parent folders are not checked: a file can be
 * created under a folder that was never made.
 */
#include "platform/memory_file_ops.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace mc {

namespace {
int fail(int e) {
  errno = e;
  return -1;
}

// One spelling for each name: "a/./b/" and "a/b" are the same file.
std::string normal(const std::string& path) {
  std::string s = std::filesystem::path(path).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}
}  // namespace

int MemoryFileOps::open(const std::string& given, int flags, mode_t) {
  const std::string path = normal(given);
  Open o;
  if (flags & O_DIRECTORY) {
    if (!folders_.count(path)) return fail(ENOENT);
    // The record goes in with its null data pointer, by which read and write later recognise a
    // folder and answer EISDIR.
    open_[next_fd_] = o;
    return next_fd_++;
  }
  if (folders_.count(path)) return fail(EISDIR);
  auto it = files_.find(path);
  if (it == files_.end()) {
    if (!(flags & O_CREAT)) return fail(ENOENT);
    it = files_.emplace(path, std::make_shared<std::string>()).first;
  } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
    return fail(EEXIST);
  }
  const int access = flags & O_ACCMODE;
  o.readable = access == O_RDONLY || access == O_RDWR;
  o.writable = access == O_WRONLY || access == O_RDWR;
  o.append = (flags & O_APPEND) != 0;
  // Clears the shared string in place, so other descriptors open on this file see it empty at once
  // while keeping their old positions.
  if ((flags & O_TRUNC) && o.writable) it->second->clear();
  o.data = it->second;
  open_[next_fd_] = o;
  return next_fd_++;
}

ssize_t MemoryFileOps::read(int fd, void* buf, size_t n) {
  auto it = open_.find(fd);
  if (it == open_.end()) return fail(EBADF);
  Open& o = it->second;
  if (!o.data) return fail(EISDIR);
  if (!o.readable) return fail(EBADF);
  // The position can lie past the end after a truncation through another descriptor; testing that
  // first keeps the unsigned subtraction from wrapping. With 10 bytes, position 8 and n 5, k is 2.
  const size_t k = o.at >= o.data->size() ? 0 : std::min(n, o.data->size() - o.at);
  std::memcpy(buf, o.data->data() + o.at, k);
  o.at += k;
  return ssize_t(k);
}

ssize_t MemoryFileOps::write(int fd, const void* buf, size_t n) {
  auto it = open_.find(fd);
  if (it == open_.end()) return fail(EBADF);
  Open& o = it->second;
  if (!o.data) return fail(EISDIR);
  if (!o.writable) return fail(EBADF);
  if (o.append) o.at = o.data->size();
  // Grows only when the write passes the end: size 10, position 8 and n 5 give 13. Resizing fills
  // a gap before the position with zero bytes.
  if (o.data->size() < o.at + n) o.data->resize(o.at + n);
  std::memcpy(o.data->data() + o.at, buf, n);
  o.at += n;
  return ssize_t(n);
}

int MemoryFileOps::fsync(int fd) { return open_.count(fd) ? 0 : fail(EBADF); }

int MemoryFileOps::close(int fd) { return open_.erase(fd) ? 0 : fail(EBADF); }

int MemoryFileOps::rename(const std::string& given_from, const std::string& given_to) {
  const std::string from = normal(given_from), to = normal(given_to);
  auto it = files_.find(from);
  if (it == files_.end()) return fail(ENOENT);
  if (folders_.count(to)) return fail(EISDIR);
  // Holds the bytes before erasing invalidates the iterator. Inserting after the erase also keeps
  // the file when both names are the same.
  std::shared_ptr<std::string> data = it->second;
  files_.erase(it);
  files_[to] = std::move(data);
  return 0;
}

int MemoryFileOps::rename_noreplace(const std::string& from, const std::string& to) {
  if (exists(to) == 0) return fail(EEXIST);
  return rename(from, to);
}

int MemoryFileOps::unlink(const std::string& given) {
  const std::string path = normal(given);
  if (folders_.count(path)) return fail(EISDIR);
  return files_.erase(path) ? 0 : fail(ENOENT);
}

int MemoryFileOps::exists(const std::string& given) {
  const std::string path = normal(given);
  return files_.count(path) || folders_.count(path) ? 0 : fail(ENOENT);
}

int MemoryFileOps::mkdir(const std::string& given) {
  const std::string path = normal(given);
  if (files_.count(path)) return fail(EEXIST);
  return folders_.insert(path).second ? 0 : fail(EEXIST);
}

int MemoryFileOps::lock(int fd) { return open_.count(fd) ? 0 : fail(EBADF); }

}  // namespace mc
