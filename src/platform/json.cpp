#include "platform/json.h"

#include <cmath>
#include <cstdio>

#include "platform/number_text.h"

namespace mc {

std::string json_number(double v) {
  if (!std::isfinite(v)) return "null";
  if (v == 0) return "0";  // also for -0
  if (std::floor(v) == v && std::fabs(v) < 9007199254740992.0) {
    return std::to_string(static_cast<long long>(v));
  }
  return shortest_number(v);
}

namespace {

// The length of the well-formed UTF-8 sequence starting at s[i] (1 to 4), or 0 when the
// bytes there are not one: a stray continuation byte, a cut-off sequence, an overlong form,
// a surrogate or a code point past U+10FFFF.
size_t utf8_length_at(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  // Per lead byte: sequence length and the allowed range of the second byte.
  struct Lead {
    unsigned char from, to;
    size_t length;
    unsigned char second_min, second_max;
  };
  static constexpr Lead kLeads[] = {
      {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
      {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
      {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
  };
  for (const Lead& l : kLeads) {
    if (c < l.from || c > l.to) continue;
    if (i + l.length > s.size()) return 0;
    if (byte(i + 1) < l.second_min || byte(i + 1) > l.second_max) return 0;
    for (size_t k = 2; k < l.length; ++k)
      if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return l.length;
  }
  return 0;
}

}  // namespace

std::string json_quote(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = utf8_length_at(s, i);
    if (n == 0) {  // not UTF-8: shown as the text \xHH, so the output stays valid JSON
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\\\x%02X", c);
      out += buf;
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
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
    ++i;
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
