/*
 * Reads and writes one small text file in a given folder, treating whatever sits at that path with
 * caution. A read opens the path once, judges the open descriptor, then copies the bytes in pieces
 * under a size cap. A write first asks the may_write_ callback, then leaves the replacement itself
 * to write_file_atomically. Neither throws a failure at the caller on purpose: the result tells
 * it, and the log usually says why.
 */
#include "platform/standin_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/mapfile.h"

namespace mc {

StandinFile::StandinFile(std::filesystem::path folder, std::string name, DevLog& log, std::string who)
    : folder_(std::move(folder)), name_(std::move(name)), log_(log), who_(std::move(who)) {}

StandinFile::Read StandinFile::read(std::string& text) const {
  text.clear();
  const std::string where = path().string();
  // Non-blocking: opening a FIFO must not wait for a writer that never comes.
  const int fd = ::open(where.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Read::missing;
    log_.write(who_ + ": cannot read " + name_ + " (" + std::strerror(errno) + "); using the defaults");
    return Read::refused;
  }
  struct stat st {};
  std::string why;
  // Asking the descriptor and not the path means the thing checked is the thing read, even if the
  // name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (st.st_size < 0 || size_t(st.st_size) > kMaxBytes) {
    why = "larger than " + std::to_string(kMaxBytes) + " bytes";
  } else {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      text.append(buf, size_t(n));
      if (text.size() > kMaxBytes) {  // it grew while being read
        why = "larger than " + std::to_string(kMaxBytes) + " bytes";
        break;
      }
    }
  }
  ::close(fd);
  if (why.empty()) return Read::ok;
  // A read can fail after some pieces arrived; a refusal must not hand back half a file.
  text.clear();
  log_.write(who_ + ": " + name_ + " not read (" + why + "); using the defaults, the file is left as it is");
  return Read::refused;
}

bool StandinFile::write(const std::string& text) const {
  if (may_write_ && !may_write_()) return false;  // another instance keeps these files
  std::string why;
  if (write_file_atomically(folder_, name_, text, why)) return true;
  log_.write(who_ + ": cannot write " + path().string() + " (" + why + ")");
  return false;
}

}  // namespace mc
