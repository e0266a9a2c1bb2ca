// SHA-256 (FIPS 180-4), for the players' tokens: the service keeps only their hashes.
#pragma once
#include <string>
#include <string_view>

namespace mcs {

// The digest of `bytes` as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace mcs
