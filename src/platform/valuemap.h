// A key-value map as the game keeps its saved data: text keys, values that are numbers or
// texts, kept in the order the keys were first inserted (so saved files and dumps list
// them in a stable order). A key that is absent reads as no value, which is not 0.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace mc {

using Value = std::variant<double, std::string>;

class ValueMap {
 public:
  using Entry = std::pair<std::string, Value>;

  const Value* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The number under key; `fallback` when the key is absent or holds a text.
  double number(std::string_view key, double fallback = 0) const;

  // add: inserts only when the key is absent. set: inserts or overwrites.
  void add(std::string_view key, Value v);
  void set(std::string_view key, Value v);

  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  void clear();

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace mc
