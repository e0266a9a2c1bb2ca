#include "platform/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mc {

std::string json_number(double v) {
  if (!std::isfinite(v)) return "null";
  if (v == 0) return "0";  // also for -0
  if (std::floor(v) == v && std::fabs(v) < 9007199254740992.0) {
    return std::to_string(static_cast<long long>(v));
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string json_quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ",";
    first_.back() = false;
  }
}

void JsonWriter::begin_object() {
  before_value();
  out_ += "{";
  first_.push_back(true);
}

void JsonWriter::end_object() {
  first_.pop_back();
  out_ += "}";
}

void JsonWriter::begin_array() {
  before_value();
  out_ += "[";
  first_.push_back(true);
}

void JsonWriter::end_array() {
  first_.pop_back();
  out_ += "]";
}

void JsonWriter::key(std::string_view k) {
  before_value();
  out_ += json_quote(k);
  out_ += ":";
  after_key_ = true;
}

void JsonWriter::number(double v) {
  before_value();
  out_ += json_number(v);
}

void JsonWriter::string(std::string_view s) {
  before_value();
  out_ += json_quote(s);
}

void JsonWriter::boolean(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

}  // namespace mc
