// Protected map files: a ValueMap saved whole to one file of our own checksummed format
// (docs/SAVE_FORMAT.md), kept in two copies (NAME and NAME.bak, the same bytes), each put in
// place atomically; loaded with recovery from whichever copy is good. A damaged file is moved
// aside, never deleted or overwritten; a file that cannot be read is left alone.
#pragma once
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/devlog.h"
#include "platform/file_ops.h"
#include "platform/valuemap.h"

namespace mc {

enum class MapLoadResult {
  loaded,             // NAME was good and is in the map (its backup made equal to it)
  missing,            // neither NAME nor NAME.bak exists; the map is empty
  recovered,          // NAME was damaged or absent; NAME.bak was good, is in the map, NAME rewritten
  damaged,            // a file exists but none of them passed its check; the map is empty
  held_backup,        // NAME could not be read (left alone); NAME.bak was good and is in the map
  unreadable,         // a copy that may hold the save could not be read (left alone); map empty
  refused_name,       // `name` is not a plain file name; nothing was touched
};

// True for the two results after which nothing may be written to the map's files this launch.
constexpr bool is_held(MapLoadResult r) {
  return r == MapLoadResult::held_backup || r == MapLoadResult::unreadable;
}

// True for a plain file name: not empty or ".", no '/', '\\', NUL and no "..".
bool is_plain_file_name(std::string_view name);

// True when NAME or its backup NAME.bak is present in `dir` (whether or not it is good).
bool map_file_exists(const std::filesystem::path& dir, std::string_view name,
                     FileOps& ops = real_file_ops());

// Replaces `out` with the map saved as `dir`/`name`. Failing files are moved aside to
// NAME.damaged (or NAME.damaged.1, .2, ...); a good NAME gets a missing, older or damaged
// backup rewritten, a good backup a missing or damaged NAME. Temporary files are ignored.
// With `may_write` false (another instance holds the folder) nothing is moved or written.
// Every problem writes one line to `log` (may be null).
MapLoadResult load_map_file(const std::filesystem::path& dir, std::string_view name,
                            ValueMap& out, DevLog* log, FileOps& ops = real_file_ops(),
                            bool may_write = true);

// Writes `map` whole to `dir`/`name` and then to NAME.bak, each by way of a temporary file
// of this process, fsync and a rename, then a folder fsync (creating `dir` if needed). A
// damaged NAME or NAME.bak is moved aside first. True only when both copies hold the map;
// false (with a log line) otherwise, and the last good copy stays loadable.
bool save_map_file(const std::filesystem::path& dir, std::string_view name,
                   const ValueMap& map, DevLog* log, FileOps& ops = real_file_ops());

// Puts `bytes` in place as `dir`/`name` the way a save puts each copy in place: a temporary
// file of this process, written, synced and closed, renamed over `name`, the folder synced.
// A reader sees the old file or the new one, never a part. False with the reason in `why`.
bool write_file_atomically(const std::filesystem::path& dir, std::string_view name, std::string_view bytes,
                           std::string& why, FileOps& ops = real_file_ops());
// ---- Commit records: several maps that must reach the disk together ----
//
// One action may change several maps (coins and an owned cat). Their files are written one
// after the other, so a kill between two of them would keep half of the action. A commit
// record makes them one: the new bytes of every map of the action are first put in place as
// one record file (temporary file, fsync, rename, folder fsync: the commit point); then each
// map is saved as usual; then the record is removed. A start-up that finds a record saves its
// maps again from it before loading them, so it has all of the action or none of it.

// One map of a commit: its file name and the map.
struct MapFileWrite {
  std::string_view name;
  const ValueMap* map;
};

enum class CommitResult {
  written,   // every map saved and the record removed
  recorded,  // the record is in place (the commit holds) but some map file or its removal
             // failed: the record stands until a later commit or start-up replaces it
  failed,    // no record could be written: nothing of the commit reached the disk
};

// Commits `maps` together through the record `record_name` in `dir`. Logs every failure.
CommitResult commit_map_files(const std::filesystem::path& dir, std::string_view record_name,
                              std::span<const MapFileWrite> maps, DevLog* log, FileOps& ops = real_file_ops());

// What a start-up found of a commit record.
struct CommitReplay {
  enum class State {
    none,        // no record (or a damaged one, moved aside and logged)
    replayed,    // its maps were saved again from it and it was removed
    standing,    // good, but it could not be carried out (or may not be: saves are off);
                 // its maps still hold the newest state
    unreadable,  // present but its read failed: it may hold the newest state of any map
  } state = State::none;
  std::map<std::string, ValueMap> maps;  // file name -> map, for `replayed` and `standing`
};

// Finds the record and, with `may_write`, carries it out (saves each of its maps, then removes
// it). Logs what it found, unless there was none.
CommitReplay replay_commit_record(const std::filesystem::path& dir, std::string_view record_name, DevLog* log,
                                  FileOps& ops = real_file_ops(), bool may_write = true);

// ---- The byte codec, for the file routines above, tests and tools. ----

// Files larger than this are refused unread; no map of the game comes near it.
inline constexpr size_t kMaxMapFileBytes = size_t{4} << 20;

enum class MapDecodeError {
  none,
  too_short,      // fewer bytes than a header and a checksum
  too_large,      // more than kMaxMapFileBytes
  bad_magic,      // not one of our map files
  bad_version,    // a format version this build does not read
  bad_length,     // the header's payload length does not match the file's size
  bad_checksum,   // CRC-32 mismatch: truncated, bit-flipped or overwritten
  bad_entry,      // an entry runs past the payload, has an unknown tag, or bytes are left over
  duplicate_key,  // the same key twice
};

// A short phrase for log lines ("bad checksum").
std::string_view describe(MapDecodeError error);

std::string encode_map(const ValueMap& map);

// Decodes `bytes` into `out` (replacing it) on success; on failure `out` is left unchanged.
// Bounds-checked against any content: never reads past `bytes`, allocates at most its size.
MapDecodeError decode_map(std::string_view bytes, ValueMap& out);

}  // namespace mc
