// Maps keyed by name that are searched with a std::string_view, building no string: the
// sprite bank and the mixer look names up many times a frame.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mc {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <typename T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

}  // namespace mc
