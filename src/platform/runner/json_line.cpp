#include "platform/runner/json_line.h"

#include <charconv>
#include <cmath>

namespace kestrel {
namespace {

// U+FFFD REPLACEMENT CHARACTER in UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// For `s` starting with a byte of 80 or more: the length of the well-formed
// UTF-8 sequence there, or else of its maximal subpart (the longest start of
// a well-formed sequence, at least one byte). Each maximal subpart becomes one
// U+FFFD, as the Unicode standard recommends and browsers do: a truncated
// sequence costs one replacement, and the byte that broke it is read again as
// the start of what follows.
size_t sequenceAt(std::string_view s, bool& wellFormed) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  wellFormed = false;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range allowed for the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // shorter forms are overlong
    if (lead == 0xED) high = 0x9F;  // D800..DFFF are surrogates, not characters
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 1;  // 80..C1 (continuation bytes, overlong two-byte leads) and F5..FF never start one
  }
  size_t i = 1;
  for (; i < length && i < s.size(); ++i) {
    const unsigned char c = byte(i);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return i;
  }
  wellFormed = i == length;
  return i;
}

}  // namespace

void JsonLine::appendString(std::string& out, std::string_view s) {
  out += '"';
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c >= 0x80) {
      bool wellFormed;
      const size_t n = sequenceAt(s, wellFormed);
      if (wellFormed)
        out.append(s.data(), n);
      else
        out += kReplacement;
      s.remove_prefix(n);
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
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
    s.remove_prefix(1);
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
