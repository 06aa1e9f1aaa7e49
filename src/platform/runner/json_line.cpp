#include "platform/runner/json_line.h"

#include <charconv>
#include <cmath>

namespace kestrel {

void JsonLine::appendString(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void JsonLine::appendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ec == std::errc() ? p : buf);
}

void JsonLine::key(std::string_view k) {
  if (!first_) text_ += ',';
  first_ = false;
  appendString(text_, k);
  text_ += ':';
}

JsonLine& JsonLine::add(std::string_view k, std::string_view value) {
  key(k);
  appendString(text_, value);
  return *this;
}

JsonLine& JsonLine::add(std::string_view k, bool value) {
  key(k);
  text_ += value ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::addInt(std::string_view k, int64_t value) {
  key(k);
  text_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::add(std::string_view k, uint64_t value) {
  key(k);
  text_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::add(std::string_view k, double value) {
  key(k);
  appendNumber(text_, value);
  return *this;
}

// Shortest form of the float itself, not of its double widening.
void JsonLine::appendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0) value = 0;
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, ec == std::errc() ? p : buf);
}

JsonLine& JsonLine::add(std::string_view k, float value) {
  key(k);
  appendFloat(text_, value);
  return *this;
}

JsonLine& JsonLine::add(std::string_view k, Vector3 v) {
  key(k);
  text_ += '[';
  for (int i = 0; i < 3; ++i) {
    if (i) text_ += ',';
    appendFloat(text_, v[i]);
  }
  text_ += ']';
  return *this;
}

JsonLine& JsonLine::addNull(std::string_view k) {
  key(k);
  text_ += "null";
  return *this;
}

JsonLine& JsonLine::addRaw(std::string_view k, std::string_view json) {
  key(k);
  text_ += json;
  return *this;
}

}  // namespace kestrel
