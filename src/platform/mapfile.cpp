#include "platform/mapfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/crc32.h"

namespace mc {
namespace fs = std::filesystem;

// ---- Byte codec ----
//
// All integers little-endian. Layout (docs/SAVE_FORMAT.md):
//   header  magic "MCMP", u32 version, u32 entry count, u32 payload length
//   payload entries: u32 key length, key bytes, u8 tag, then
//           tag 1 (number): u64 IEEE-754 bits;  tag 2 (text): u32 length, bytes
//   trailer u32 CRC-32 (zlib's) of header and payload

namespace {

constexpr char kMagic[4] = {'M', 'C', 'M', 'P'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderBytes = 16;
constexpr size_t kTrailerBytes = 4;
constexpr uint8_t kTagNumber = 1;
constexpr uint8_t kTagText = 2;
// Smallest entry: empty key, text tag, empty text. Bounds the entry count before parsing.
constexpr size_t kMinEntryBytes = 4 + 1 + 4;

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_u64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_bytes(std::string& out, std::string_view s) {
  put_u32(out, static_cast<uint32_t>(s.size()));
  out.append(s);
}

uint32_t crc_of(std::string_view bytes) { return crc32_of(bytes); }

// A cursor that refuses to read past the end: every read says whether it fitted.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  size_t left() const { return bytes_.size() - pos_; }

  bool u8(uint8_t& v) {
    if (left() < 1) return false;
    v = static_cast<uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool u32(uint32_t& v) {
    if (left() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes_[pos_ + i])} << (8 * i);
    pos_ += 4;
    return true;
  }
  bool u64(uint64_t& v) {
    if (left() < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{static_cast<uint8_t>(bytes_[pos_ + i])} << (8 * i);
    pos_ += 8;
    return true;
  }
  // A u32 length and that many bytes; the length is checked before anything is copied.
  bool text(std::string& s) {
    uint32_t n = 0;
    if (!u32(n) || n > left()) return false;
    s.assign(bytes_.substr(pos_, n));
    pos_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

struct DecodeErrorText {
  MapDecodeError error;
  std::string_view text;
};
constexpr DecodeErrorText kDecodeErrorTexts[] = {
    {MapDecodeError::none, "no error"},
    {MapDecodeError::too_short, "too short"},
    {MapDecodeError::too_large, "too large"},
    {MapDecodeError::bad_magic, "not a map file"},
    {MapDecodeError::bad_version, "unknown format version"},
    {MapDecodeError::bad_length, "wrong length"},
    {MapDecodeError::bad_checksum, "bad checksum"},
    {MapDecodeError::bad_entry, "malformed entry"},
    {MapDecodeError::duplicate_key, "duplicate key"},
};

}  // namespace

std::string_view describe(MapDecodeError error) {
  for (const auto& row : kDecodeErrorTexts)
    if (row.error == error) return row.text;
  return "unknown error";
}

std::string encode_map(const ValueMap& map) {
  std::string payload;
  for (const auto& [key, value] : map.entries()) {
    put_bytes(payload, key);
    if (const double* d = std::get_if<double>(&value)) {
      payload.push_back(static_cast<char>(kTagNumber));
      uint64_t bits = 0;
      static_assert(sizeof bits == sizeof *d);
      std::memcpy(&bits, d, sizeof bits);
      put_u64(payload, bits);
    } else {
      payload.push_back(static_cast<char>(kTagText));
      put_bytes(payload, std::get<std::string>(value));
    }
  }
  std::string out(kMagic, sizeof kMagic);
  put_u32(out, kFormatVersion);
  put_u32(out, static_cast<uint32_t>(map.size()));
  put_u32(out, static_cast<uint32_t>(payload.size()));
  out += payload;
  put_u32(out, crc_of(out));
  return out;
}

MapDecodeError decode_map(std::string_view bytes, ValueMap& out) {
  if (bytes.size() > kMaxMapFileBytes) return MapDecodeError::too_large;
  if (bytes.size() < kHeaderBytes + kTrailerBytes) return MapDecodeError::too_short;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return MapDecodeError::bad_magic;

  Reader header(bytes.substr(sizeof kMagic, kHeaderBytes - sizeof kMagic));
  uint32_t version = 0, count = 0, payload_len = 0;
  header.u32(version);
  header.u32(count);
  header.u32(payload_len);
  if (version != kFormatVersion) return MapDecodeError::bad_version;
  if (payload_len != bytes.size() - kHeaderBytes - kTrailerBytes) return MapDecodeError::bad_length;

  const std::string_view sealed = bytes.substr(0, bytes.size() - kTrailerBytes);
  uint32_t stored_crc = 0;
  Reader(bytes.substr(sealed.size())).u32(stored_crc);
  if (stored_crc != crc_of(sealed)) return MapDecodeError::bad_checksum;

  const std::string_view payload = sealed.substr(kHeaderBytes);
  if (count > payload.size() / kMinEntryBytes) return MapDecodeError::bad_entry;
  Reader r(payload);
  ValueMap map;
  for (uint32_t i = 0; i < count; ++i) {
    std::string key;
    uint8_t tag = 0;
    if (!r.text(key) || !r.u8(tag)) return MapDecodeError::bad_entry;
    if (map.contains(key)) return MapDecodeError::duplicate_key;
    if (tag == kTagNumber) {
      uint64_t bits = 0;
      if (!r.u64(bits)) return MapDecodeError::bad_entry;
      double d = 0;
      std::memcpy(&d, &bits, sizeof d);
      map.set(key, d);
    } else if (tag == kTagText) {
      std::string s;
      if (!r.text(s)) return MapDecodeError::bad_entry;
      map.set(key, std::move(s));
    } else {
      return MapDecodeError::bad_entry;
    }
  }
  if (r.left() != 0) return MapDecodeError::bad_entry;
  out = std::move(map);
  return MapDecodeError::none;
}

// ---- Files ----

namespace {

constexpr std::string_view kTmpSuffix = ".tmp.";  // then the writer's process id
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kDamagedSuffix = ".damaged";
constexpr mode_t kFileMode = 0644;
constexpr size_t kReadChunk = 16384;

std::string with_suffix(std::string_view name, std::string_view suffix) {
  std::string s(name);
  s += suffix;
  return s;
}

std::string join(const fs::path& dir, std::string_view name) { return (dir / std::string(name)).string(); }

void log_line(DevLog* log, std::string line) {
  if (log) log->write(std::move(line));
}

std::string errno_text(int e) { return std::strerror(e); }

enum class ReadStatus { ok, absent, too_large, unreadable };

// Reads a whole file of at most kMaxMapFileBytes. A file that is there but cannot be read
// is `unreadable`, never `absent`: a read error must not look like a fresh install.
ReadStatus read_file(FileOps& ops, const std::string& path, std::string& bytes, std::string& why) {
  bytes.clear();
  int fd = ops.open(path, O_RDONLY);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT && ops.exists(path) != 0 && errno == ENOENT) return ReadStatus::absent;
    why = errno_text(e);
    return ReadStatus::unreadable;
  }
  char buf[kReadChunk];
  ReadStatus status = ReadStatus::ok;
  for (;;) {
    ssize_t n = ops.read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = errno_text(errno);
      status = ReadStatus::unreadable;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, size_t(n));
    if (bytes.size() > kMaxMapFileBytes) {
      status = ReadStatus::too_large;
      break;
    }
  }
  ops.close(fd);  // everything needed was read; a failing close of a reader loses nothing
  return status;
}

bool write_all(FileOps& ops, int fd, std::string_view bytes, std::string& why) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? errno_text(errno) : "nothing written";
      return false;
    }
    done += size_t(n);  // a short write goes on from where it stopped
  }
  return true;
}

// Makes the renames in `dir` durable. A file system that refuses fsync on a folder (EINVAL)
// only weakens durability; any other failure is reported.
bool sync_folder(FileOps& ops, const fs::path& dir, std::string& why) {
  int fd = ops.open(dir.string(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    why = "cannot open the folder to sync it: " + errno_text(errno);
    return false;
  }
  bool ok = ops.fsync(fd) == 0 || errno == EINVAL;
  if (!ok) why = "folder sync failed: " + errno_text(errno);
  ops.close(fd);
  return ok;
}

// Puts `bytes` in place as `dir`/`name`: a temporary file of this process, written, synced
// and closed, then renamed over `name` and the folder synced. A reader sees the old file or
// the new one, never a part; a failure leaves the old one.
bool commit_file(FileOps& ops, const fs::path& dir, std::string_view name, std::string_view bytes,
                 std::string& why) {
  const std::string tmp = join(dir, with_suffix(name, kTmpSuffix)) + std::to_string(::getpid());
  int fd = ops.open(tmp, O_WRONLY | O_CREAT | O_TRUNC, kFileMode);
  if (fd < 0) {
    why = "cannot create the temporary file: " + errno_text(errno);
    return false;
  }
  bool ok = write_all(ops, fd, bytes, why);
  if (ok && ops.fsync(fd) != 0) {
    why = "sync failed: " + errno_text(errno);
    ok = false;
  }
  if (ops.close(fd) != 0 && ok) {
    why = "close failed: " + errno_text(errno);
    ok = false;
  }
  if (!ok) return false;
  if (ops.rename(tmp, join(dir, name)) != 0) {
    why = "rename failed: " + errno_text(errno);
    return false;
  }
  return sync_folder(ops, dir, why);
}

// What one candidate file held.
struct Probe {
  ReadStatus status = ReadStatus::absent;
  MapDecodeError error = MapDecodeError::none;
  std::string why;  // the system's reason when unreadable
  std::string bytes;
  ValueMap map;

  bool good() const { return status == ReadStatus::ok && error == MapDecodeError::none; }
  bool present() const { return status != ReadStatus::absent; }
  bool unreadable() const { return status == ReadStatus::unreadable; }
  bool damaged() const { return present() && !good() && !unreadable(); }
  std::string problem() const {
    if (status == ReadStatus::too_large) return std::string(describe(MapDecodeError::too_large));
    if (status == ReadStatus::unreadable) return "could not be read: " + why;
    return std::string(describe(error));
  }
};

Probe probe(FileOps& ops, const fs::path& dir, std::string_view name) {
  Probe p;
  p.status = read_file(ops, join(dir, name), p.bytes, p.why);
  if (p.status == ReadStatus::ok) p.error = decode_map(p.bytes, p.map);
  return p;
}

// Renames `dir`/`name` to the first free NAME.damaged, NAME.damaged.1, ... (no limit) and
// returns that name, or an empty string (with the reason in `why`) when it stayed in place.
// The rename never replaces a file, so two instances can never take the same copy's name.
std::string move_aside(FileOps& ops, const fs::path& dir, std::string_view name, std::string& why) {
  const std::string base = with_suffix(name, kDamagedSuffix);
  for (unsigned long long i = 0;; ++i) {
    std::string target = i == 0 ? base : base + "." + std::to_string(i);
    if (ops.rename_noreplace(join(dir, name), join(dir, target)) == 0) {
      std::string unused;
      sync_folder(ops, dir, unused);  // the move is done; a later sync makes it durable
      return target;
    }
    if (errno != EEXIST) {
      why = errno_text(errno);
      return {};
    }
  }
}

// "moved to NAME.damaged" or "could not move it aside (reason)".
std::string move_aside_phrase(FileOps& ops, const fs::path& dir, std::string_view name, bool& moved) {
  std::string why;
  std::string target = move_aside(ops, dir, name, why);
  moved = !target.empty();
  return moved ? "moved to " + target : "could not move it aside (" + why + ")";
}

bool refuse_name(std::string_view name, DevLog* log, std::string_view action) {
  if (is_plain_file_name(name)) return false;
  std::string shown;
  for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  log_line(log, "save: refused to " + std::string(action) + " map file \"" + shown +
                    "\" (not a plain file name)");
  return true;
}

// The backup next to a good NAME must hold the same bytes: a damaged one is moved aside, a
// missing, older or damaged one rewritten. An unreadable one is left for the next save.
void refresh_backup(FileOps& ops, const fs::path& dir, std::string_view backup, const Probe& main,
                    const Probe& bak, DevLog* log) {
  if (bak.good() && bak.bytes == main.bytes) return;
  std::string line = "save: " + std::string(backup);
  if (bak.unreadable()) {
    log_line(log, line + " " + bak.problem() + "; left in place until the next save");
    return;
  }
  if (bak.damaged()) {
    bool moved = false;
    line += " failed its check (" + bak.problem() + "); " + move_aside_phrase(ops, dir, backup, moved);
    if (!moved) {  // never write over a damaged file that could not be kept
      log_line(log, line);
      return;
    }
  } else {
    line += bak.good() ? " was older than the file" : " was missing";
  }
  std::string why;
  line += commit_file(ops, dir, backup, main.bytes, why) ? "; rewritten" : "; could not rewrite it (" + why + ")";
  log_line(log, line);
}

// Removes `dir`/`name` and makes the removal durable; true when it is gone.
bool remove_file(FileOps& ops, const fs::path& dir, std::string_view name, std::string& why) {
  if (ops.unlink(join(dir, name)) != 0 && errno != ENOENT) {
    why = "cannot remove it: " + errno_text(errno);
    return false;
  }
  return sync_folder(ops, dir, why);
}

// The record's bytes: a map of our own format whose keys are the file names and whose texts
// are the files' bytes.
std::string encode_record(std::span<const MapFileWrite> maps) {
  ValueMap record;
  for (const MapFileWrite& m : maps) record.set(m.name, encode_map(*m.map));
  return encode_map(record);
}

// Decodes a record into its maps; false when any part of it is not what a commit writes.
bool decode_record(std::string_view bytes, std::map<std::string, ValueMap>& out, std::string& why) {
  ValueMap record;
  if (MapDecodeError e = decode_map(bytes, record); e != MapDecodeError::none) {
    why = std::string(describe(e));
    return false;
  }
  for (const auto& [name, value] : record.entries()) {
    const std::string* file = std::get_if<std::string>(&value);
    ValueMap map;
    if (!is_plain_file_name(name) || !file || decode_map(*file, map) != MapDecodeError::none) {
      why = "bad entry for \"" + name + "\"";
      return false;
    }
    out[name] = std::move(map);
  }
  return true;
}

}  // namespace

bool write_file_atomically(const fs::path& dir, std::string_view name, std::string_view bytes, std::string& why,
                           FileOps& ops) {
  if (!is_plain_file_name(name)) {
    why = "not a plain file name";
    return false;
  }
  return commit_file(ops, dir, name, bytes, why);
}

CommitResult commit_map_files(const fs::path& dir, std::string_view record_name, std::span<const MapFileWrite> maps,
                              DevLog* log, FileOps& ops) {
  if (refuse_name(record_name, log, "commit")) return CommitResult::failed;
  for (const MapFileWrite& m : maps)
    if (refuse_name(m.name, log, "commit")) return CommitResult::failed;
  const std::string record(record_name);
  std::string names;
  for (const MapFileWrite& m : maps) names += (names.empty() ? "" : ", ") + std::string(m.name);
  const std::string bytes = encode_record(maps);
  if (bytes.size() > kMaxMapFileBytes) {
    log_line(log, "save: " + names + " not written (commit too large: " + std::to_string(bytes.size()) + " bytes)");
    return CommitResult::failed;
  }
  if (ops.mkdir(dir.string()) != 0 && errno != EEXIST) {
    std::error_code ec;
    fs::create_directories(dir, ec);
  }
  // A damaged record is no commit of ours any more, but it is kept, never written over.
  if (Probe old = probe(ops, dir, record); old.damaged()) {
    bool moved = false;
    const std::string phrase = move_aside_phrase(ops, dir, record, moved);
    log_line(log, "save: " + record + " failed its check before a commit (" + old.problem() + "); " + phrase);
    if (!moved) return CommitResult::failed;
  }
  std::string why;
  if (!commit_file(ops, dir, record, bytes, why)) {
    log_line(log, "save: " + names + " not written (" + why + "); the last good copies stay");
    return CommitResult::failed;
  }
  bool all = true;
  for (const MapFileWrite& m : maps) all = save_map_file(dir, m.name, *m.map, log, ops) && all;
  if (!all) {
    log_line(log, "save: " + record + " holds " + names + " until they are written");
    return CommitResult::recorded;
  }
  if (!remove_file(ops, dir, record, why)) {
    log_line(log, "save: " + record + " stays (" + why + "); the next commit replaces it");
    return CommitResult::recorded;
  }
  return CommitResult::written;
}

CommitReplay replay_commit_record(const fs::path& dir, std::string_view record_name, DevLog* log, FileOps& ops,
                                  bool may_write) {
  CommitReplay out;
  if (refuse_name(record_name, log, "replay")) return out;
  const std::string record(record_name);
  std::string bytes, why;
  switch (read_file(ops, join(dir, record), bytes, why)) {
    case ReadStatus::absent: return out;
    case ReadStatus::unreadable:
      log_line(log, "save: " + record + " could not be read: " + why + "; left in place");
      out.state = CommitReplay::State::unreadable;
      return out;
    case ReadStatus::too_large: why = std::string(describe(MapDecodeError::too_large)); break;
    case ReadStatus::ok:
      if (decode_record(bytes, out.maps, why)) why.clear();
      break;
  }
  if (!why.empty()) {
    out.maps.clear();
    std::string line = "save: " + record + " failed its check (" + why + ")";
    bool moved = false;
    if (may_write) line += "; " + move_aside_phrase(ops, dir, record, moved);
    log_line(log, line + "; the maps load as their files hold them");
    return out;
  }
  std::string names;
  for (const auto& [name, map] : out.maps) names += (names.empty() ? "" : ", ") + name;
  out.state = CommitReplay::State::standing;
  if (!may_write) {
    log_line(log, "save: " + record + " holds an unfinished commit of " + names + "; saves are off, loaded from it");
    return out;
  }
  bool all = true;
  for (const auto& [name, map] : out.maps) all = save_map_file(dir, name, map, log, ops) && all;
  if (all && remove_file(ops, dir, record, why)) {
    out.state = CommitReplay::State::replayed;
    log_line(log, "save: finished an interrupted commit of " + names);
  } else {
    log_line(log, "save: " + record + " holds an unfinished commit of " + names + "; loaded from it, kept");
  }
  return out;
}

bool is_plain_file_name(std::string_view name) {
  constexpr std::string_view kForbidden("/\\\0", 3);
  return !name.empty() && name.find_first_of(kForbidden) == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name != ".";
}

bool map_file_exists(const fs::path& dir, std::string_view name, FileOps& ops) {
  if (!is_plain_file_name(name)) return false;
  return ops.exists(join(dir, name)) == 0 || ops.exists(join(dir, with_suffix(name, kBackupSuffix))) == 0;
}

MapLoadResult load_map_file(const fs::path& dir, std::string_view name, ValueMap& out, DevLog* log,
                            FileOps& ops, bool may_write) {
  out.clear();
  if (refuse_name(name, log, "load")) return MapLoadResult::refused_name;
  const std::string file(name);
  const std::string backup = with_suffix(name, kBackupSuffix);
  Probe main = probe(ops, dir, file);
  Probe bak = probe(ops, dir, backup);
  std::string line = "save: " + file;
  const std::string_view kept = may_write ? "" : "; saves are off, nothing changed";

  if (main.good()) {
    out = std::move(main.map);
    if (may_write) refresh_backup(ops, dir, backup, main, bak, log);
    return MapLoadResult::loaded;
  }
  // A file that cannot be read may hold the newest save: it stays where it is and nothing is
  // written to this map during this launch.
  if (main.unreadable() || bak.unreadable()) {
    const Probe& failed = main.unreadable() ? main : bak;
    line += (main.unreadable() ? " " : "'s backup ") + failed.problem() + "; left in place";
    if (main.unreadable() && bak.good()) {
      out = std::move(bak.map);
      log_line(log, line + "; playing on its backup; this map is not saved this launch");
      return MapLoadResult::held_backup;
    }
    log_line(log, line + "; playing on defaults; this map is not saved this launch");
    return MapLoadResult::unreadable;
  }
  if (!main.present() && !bak.present()) return MapLoadResult::missing;

  bool main_moved = !main.present();
  if (main.present()) {
    line += " failed its check (" + main.problem() + ")";
    if (may_write) line += "; " + move_aside_phrase(ops, dir, file, main_moved);
  } else {
    line += " is missing";
  }
  if (bak.good()) {
    out = std::move(bak.map);
    line += "; loaded the backup";
    // Put NAME back so both copies hold the save again; never over a damaged file that
    // could not be moved aside.
    std::string why;
    if (may_write && main_moved && !commit_file(ops, dir, file, bak.bytes, why))
      line += " (could not restore " + file + ": " + why + ")";
    log_line(log, line + std::string(kept));
    return MapLoadResult::recovered;
  }
  if (bak.present()) {
    line += "; its backup failed too (" + bak.problem() + ")";
    bool unused = false;
    if (may_write) line += "; " + move_aside_phrase(ops, dir, backup, unused);
  } else {
    line += "; no backup";
  }
  log_line(log, line + "; the map starts empty" + std::string(kept));
  return MapLoadResult::damaged;
}

bool save_map_file(const fs::path& dir, std::string_view name, const ValueMap& map, DevLog* log,
                   FileOps& ops) {
  if (refuse_name(name, log, "save")) return false;
  const std::string file(name);
  const std::string backup = with_suffix(name, kBackupSuffix);
  const std::string bytes = encode_map(map);
  if (bytes.size() > kMaxMapFileBytes) {
    log_line(log, "save: " + file + " not written (map too large: " + std::to_string(bytes.size()) +
                      " bytes)");
    return false;
  }
  if (ops.mkdir(dir.string()) != 0 && errno != EEXIST) {
    std::error_code ec;
    fs::create_directories(dir, ec);  // a deeper folder than one level is missing
    if (ec) {
      log_line(log, "save: " + file + " not written (cannot create folder " + dir.string() + ": " +
                        ec.message() + ")");
      return false;
    }
  }
  // A damaged copy about to be replaced is kept aside first: nothing is ever written over.
  for (const std::string& copy : {file, backup}) {
    Probe current = probe(ops, dir, copy);
    if (!current.damaged()) continue;
    bool moved = false;
    std::string phrase = move_aside_phrase(ops, dir, copy, moved);
    log_line(log, "save: " + copy + " failed its check before saving (" + current.problem() + "); " + phrase);
    if (!moved) {
      log_line(log, "save: " + file + " not written (a damaged " + copy + " could not be kept)");
      return false;
    }
  }
  // The file first, then its backup with the same bytes: when either is later lost or
  // damaged, the other still holds the newest save.
  std::string why;
  if (!commit_file(ops, dir, file, bytes, why)) {
    log_line(log, "save: " + file + " not written (" + why + "); the last good copy stays");
    return false;
  }
  if (!commit_file(ops, dir, backup, bytes, why)) {
    log_line(log, "save: " + backup + " not written (" + why + "); " + file +
                      " holds the save, the next save writes both again");
    return false;
  }
  return true;
}

}  // namespace mc
