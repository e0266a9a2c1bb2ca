// A text file of one of the desktop's stand-ins for the phone's services, kept in the save
// folder beside the saves (game_services.txt, notifications.txt, store_sandbox.txt,
// store_sandbox_purchases.txt). Written the way the saves are (a temporary file, synced, then
// renamed into place) and only by the instance that holds the save folder's lock; read only
// as a regular file of a bounded size, so that a FIFO cannot hang the start and a link to
// /dev/zero cannot fill the memory.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/devlog.h"

namespace mc {

class StandinFile {
 public:
  // Far more than any of these files holds (a few dozen short lines).
  static constexpr size_t kMaxBytes = 64 * 1024;

  enum class Read {
    ok,       // `text` holds the file
    missing,  // there is no such file
    refused,  // there is something, but not a readable regular file of at most kMaxBytes
  };

  // `who` starts its log lines ("store sandbox").
  StandinFile(std::filesystem::path folder, std::string name, DevLog& log, std::string who);

  // Asked before every write: true while this instance holds the save folder lock (the game
  // sets it; a stand-in made without it, in a test, writes its folder freely).
  void set_may_write(std::function<bool()> may_write) { may_write_ = std::move(may_write); }

  // Reads the file; a refusal writes one log line saying why.
  Read read(std::string& text) const;
  // Puts `text` in place whole; false (with a log line) when it could not, or may not.
  bool write(const std::string& text) const;

  std::filesystem::path path() const { return folder_ / name_; }
  const std::string& name() const { return name_; }

 private:
  std::filesystem::path folder_;
  std::string name_;
  DevLog& log_;
  std::string who_;
  std::function<bool()> may_write_;
};

}  // namespace mc
