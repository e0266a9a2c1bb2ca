// A small JSON writer with one number format, so equal values always give equal bytes:
// whole numbers below 2^53 as integers, other reals in their shortest round-trip form,
// NaN and infinities as null; texts always valid UTF-8 (see json_quote).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mc {

class JsonWriter {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view k);
  void number(double v);
  void string(std::string_view s);
  void boolean(bool b);
  const std::string& str() const { return out_; }

 private:
  void before_value();
  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool after_key_ = false;
};

std::string json_number(double v);
// The text as a JSON string. Bytes that are not well-formed UTF-8 (a save's keys and texts
// may hold any bytes) are written as the four characters \xHH, so the output is always
// valid UTF-8 JSON and still shows them.
std::string json_quote(std::string_view s);

}  // namespace mc
