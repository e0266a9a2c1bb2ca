// Protected map files: a ValueMap saved whole to one file of our own checksummed format
// (docs/SAVE_FORMAT.md), written atomically with a backup of the previous good file, and
// loaded with recovery from that backup when the file fails its check. A damaged file is
// moved aside, never deleted or overwritten.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/devlog.h"
#include "platform/valuemap.h"

namespace mc {

enum class MapLoadResult {
  loaded,             // NAME was good and is in the map
  missing,            // neither NAME nor NAME.bak exists; the map is empty
  recovered,          // NAME was damaged or absent; NAME.bak was good and is in the map
  damaged,            // a file exists but none of them passed its check; the map is empty
  refused_name,       // `name` is not a plain file name; nothing was touched
};

// True for a plain file name: not empty or ".", no '/', '\\', NUL and no "..".
bool is_plain_file_name(std::string_view name);

// True when NAME or its backup NAME.bak is present in `dir` (whether or not it is good).
bool map_file_exists(const std::filesystem::path& dir, std::string_view name);

// Replaces `out` with the map saved as `dir`/`name`. Failing files are moved aside to
// NAME.damaged (or NAME.damaged.1, .2, ...); after a recovery NAME is rewritten from the
// backup. A stray NAME.tmp is ignored. Every failure writes one line to `log` (may be null).
MapLoadResult load_map_file(const std::filesystem::path& dir, std::string_view name,
                            ValueMap& out, DevLog* log);

// Writes `map` whole to `dir`/`name` (creating `dir` if needed): NAME.tmp, fsync, the current
// good NAME copied to NAME.bak, then NAME.tmp renamed over NAME and the folder fsynced.
// False (with a log line) when the new file could not be put in place.
bool save_map_file(const std::filesystem::path& dir, std::string_view name,
                   const ValueMap& map, DevLog* log);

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
