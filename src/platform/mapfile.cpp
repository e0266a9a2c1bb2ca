#include "platform/mapfile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace mc {
namespace fs = std::filesystem;

// ---- Byte codec ----
//
// All integers little-endian. Layout (docs/SAVE_FORMAT.md):
//   header  magic "MCMP", u32 version, u32 entry count, u32 payload length
//   payload entries: u32 key length, key bytes, u8 tag, then
//           tag 1 (number): u64 IEEE-754 bits;  tag 2 (text): u32 length, bytes
//   trailer u32 CRC-32 (zlib) of header and payload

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

uint32_t crc_of(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes uInt lengths; our files are far below that, but feed in chunks anyway.
  const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    uInt n = static_cast<uInt>(left > (1u << 30) ? (1u << 30) : left);
    crc = crc32(crc, p, n);
    p += n;
    left -= n;
  }
  return static_cast<uint32_t>(crc);
}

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

constexpr std::string_view kTmpSuffix = ".tmp";
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kDamagedSuffix = ".damaged";
// NAME.damaged, NAME.damaged.1, ... up to this; past it the damaged file stays where it is.
constexpr int kMaxDamagedCopies = 10000;

std::string with_suffix(std::string_view name, std::string_view suffix) {
  std::string s(name);
  s += suffix;
  return s;
}

// Whether anything is at `p`. A failed look-up (a path too long, a folder that cannot be
// searched, an I/O error) is neither: it is `unknown`, with the reason in `why`.
enum class PathState { absent, present, unknown };
PathState path_state(const fs::path& p, std::string& why) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(p, ec);
  if (st.type() == fs::file_type::not_found) return PathState::absent;
  if (ec) {
    why = ec.message();
    return PathState::unknown;
  }
  return PathState::present;
}

void log_line(DevLog* log, std::string line) {
  if (log) log->write(std::move(line));
}

std::string errno_text() { return std::strerror(errno); }

enum class ReadStatus { ok, absent, too_large, unreadable };

// Reads a whole file of at most kMaxMapFileBytes.
ReadStatus read_file(const fs::path& path, std::string& bytes, std::string& why) {
  bytes.clear();
  switch (path_state(path, why)) {
    case PathState::absent:
      return ReadStatus::absent;
    case PathState::unknown:
      why = "cannot look it up: " + why;
      return ReadStatus::unreadable;
    case PathState::present:
      break;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = errno_text();
    return ReadStatus::unreadable;
  }
  char buf[16384];
  ReadStatus status = ReadStatus::ok;
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, f);
    bytes.append(buf, n);
    if (bytes.size() > kMaxMapFileBytes) {
      status = ReadStatus::too_large;
      break;
    }
    if (n < sizeof buf) {
      if (std::ferror(f)) {
        why = errno_text();
        status = ReadStatus::unreadable;
      }
      break;
    }
  }
  std::fclose(f);
  return status;
}

// Writes `bytes` to `path` (replacing it) and waits until the device has them.
bool write_synced(const fs::path& path, std::string_view bytes, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    why = errno_text();
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
            std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  if (!ok) why = errno_text();
  if (std::fclose(f) != 0 && ok) {
    why = errno_text();
    ok = false;
  }
  return ok;
}

// Makes the renames in `dir` durable. Some file systems refuse fsync on a folder; that
// only weakens durability, so it is not an error.
void sync_folder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `dir`/`name` by way of `name`.tmp and a rename, so a reader sees the old file or
// the new one, never a part.
bool replace_file(const fs::path& dir, std::string_view name, std::string_view bytes,
                  std::string& why) {
  const fs::path tmp = dir / with_suffix(name, kTmpSuffix);
  if (!write_synced(tmp, bytes, why)) return false;
  std::error_code ec;
  fs::rename(tmp, dir / std::string(name), ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  sync_folder(dir);
  return true;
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
  std::string problem() const {
    if (status == ReadStatus::too_large) return std::string(describe(MapDecodeError::too_large));
    if (status == ReadStatus::unreadable) return "could not be read: " + why;
    return std::string(describe(error));
  }
};

Probe probe(const fs::path& path) {
  Probe p;
  p.status = read_file(path, p.bytes, p.why);
  if (p.status == ReadStatus::ok) p.error = decode_map(p.bytes, p.map);
  return p;
}

// Renames `dir`/`name` to the first free NAME.damaged, NAME.damaged.1, ... and returns
// that name, or an empty string (with the reason in `why`) when it stayed in place.
std::string move_aside(const fs::path& dir, std::string_view name, std::string& why) {
  const std::string base = with_suffix(name, kDamagedSuffix);
  for (int i = 0; i <= kMaxDamagedCopies; ++i) {
    std::string target = i == 0 ? base : base + "." + std::to_string(i);
    std::string lookup;
    const PathState there = path_state(dir / target, lookup);
    if (there == PathState::unknown) {  // not a free name, and no other one will be either
      why = "cannot look up " + target + ": " + lookup;
      return {};
    }
    if (there == PathState::present) continue;
    std::error_code ec;
    fs::rename(dir / std::string(name), dir / target, ec);
    if (ec) {
      why = ec.message();
      return {};
    }
    sync_folder(dir);
    return target;
  }
  why = "too many damaged copies already";
  return {};
}

// "moved to NAME.damaged" or "could not move it aside (reason)".
std::string move_aside_phrase(const fs::path& dir, std::string_view name, bool& moved) {
  std::string why;
  std::string target = move_aside(dir, name, why);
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

}  // namespace

bool is_plain_file_name(std::string_view name) {
  constexpr std::string_view kForbidden("/\\\0", 3);
  return !name.empty() && name.find_first_of(kForbidden) == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name != ".";
}

bool map_file_exists(const fs::path& dir, std::string_view name) {
  if (!is_plain_file_name(name)) return false;
  // A file that cannot be looked up counts as there: the caller must not take the map
  // for a fresh install and write defaults over it.
  std::string why;
  return path_state(dir / std::string(name), why) != PathState::absent ||
         path_state(dir / with_suffix(name, kBackupSuffix), why) != PathState::absent;
}

MapLoadResult load_map_file(const fs::path& dir, std::string_view name, ValueMap& out,
                            DevLog* log) {
  out.clear();
  if (refuse_name(name, log, "load")) return MapLoadResult::refused_name;
  const std::string file(name);
  const std::string backup = with_suffix(name, kBackupSuffix);

  Probe main = probe(dir / file);
  if (main.good()) {
    out = std::move(main.map);
    return MapLoadResult::loaded;
  }

  std::string line = "save: " + file;
  bool main_moved = !main.present();
  if (main.present())
    line += " failed its check (" + main.problem() + "); " +
            move_aside_phrase(dir, file, main_moved);
  else
    line += " is missing";

  Probe bak = probe(dir / backup);
  if (bak.good()) {
    out = std::move(bak.map);
    line += main.present() ? ", loaded the backup" : "; loaded the backup " + backup;
    // Put NAME back so the next launch does not recover again; never over a damaged file
    // that could not be moved aside.
    std::string why;
    if (main_moved && !replace_file(dir, file, bak.bytes, why))
      line += " (could not restore " + file + ": " + why + ")";
    log_line(log, line);
    return MapLoadResult::recovered;
  }
  if (!main.present() && !bak.present()) return MapLoadResult::missing;

  if (bak.present()) {
    bool unused = false;
    line += (main.present() ? "; its backup failed too (" : " and its backup failed its check (") +
            bak.problem() + "); " + move_aside_phrase(dir, backup, unused);
  } else {
    line += "; no backup";
  }
  line += "; the map starts empty";
  log_line(log, line);
  return MapLoadResult::damaged;
}

bool save_map_file(const fs::path& dir, std::string_view name, const ValueMap& map,
                   DevLog* log) {
  if (refuse_name(name, log, "save")) return false;
  const std::string file(name);
  const std::string bytes = encode_map(map);
  if (bytes.size() > kMaxMapFileBytes) {
    log_line(log, "save: " + file + " not written (map too large: " +
                      std::to_string(bytes.size()) + " bytes)");
    return false;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log_line(log, "save: " + file + " not written (cannot create folder " + dir.string() +
                      ": " + ec.message() + ")");
    return false;
  }

  std::string why;
  const fs::path tmp = dir / with_suffix(name, kTmpSuffix);
  if (!write_synced(tmp, bytes, why)) {
    log_line(log, "save: " + file + " not written (" + tmp.filename().string() + ": " + why + ")");
    return false;
  }

  // The file being replaced becomes the backup, but only if it is good: a good backup is
  // never traded for a damaged one. A damaged current file is kept aside instead; if even
  // that fails the save still goes ahead, since the map in memory is the player's progress.
  Probe current = probe(dir / file);
  if (current.good()) {
    const std::string backup = with_suffix(name, kBackupSuffix);
    if (!replace_file(dir, backup, current.bytes, why))
      log_line(log, "save: could not refresh the backup " + backup + " (" + why +
                        "); saving " + file + " anyway");
  } else if (current.present()) {
    bool moved = false;
    std::string phrase = move_aside_phrase(dir, file, moved);
    log_line(log, "save: " + file + " failed its check before saving (" + current.problem() +
                      "); " + phrase);
  }

  fs::rename(tmp, dir / file, ec);
  if (ec) {
    log_line(log, "save: " + file + " not written (rename of " + tmp.filename().string() +
                      " failed: " + ec.message() + ")");
    return false;
  }
  sync_folder(dir);
  return true;
}

}  // namespace mc
