// How an object lists its named fields (for the scenario runner's dumps).
#pragma once
#include <string_view>

namespace mc {

class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual void number(std::string_view name, double v) = 0;
  virtual void text(std::string_view name, std::string_view v) = 0;
  void field(std::string_view name, double v) { number(name, v); }
  void field(std::string_view name, int v) { number(name, v); }
  void field(std::string_view name, long long v) { number(name, double(v)); }
  void field(std::string_view name, bool v) { number(name, v ? 1 : 0); }
  void field(std::string_view name, std::string_view v) { text(name, v); }
  void field(std::string_view name, const char* v) { text(name, v); }
};

}  // namespace mc
