#pragma once
// Builds one JSON object on one line, keys in the order added. Numbers are
// written in their shortest exact form, so equal runs give equal bytes;
// non-finite numbers become null. Strings come out as valid JSON whatever
// their bytes: control characters are escaped and invalid UTF-8 is replaced
// by U+FFFD, one for each maximal subpart (see json_line.cpp).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kestrel {

class JsonLine {
 public:
  JsonLine& add(std::string_view key, std::string_view value);
  JsonLine& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
  JsonLine& add(std::string_view key, const std::string& value) { return add(key, std::string_view(value)); }
  JsonLine& add(std::string_view key, bool value);
  JsonLine& add(std::string_view key, int value) { return addInt(key, value); }
  JsonLine& add(std::string_view key, int64_t value) { return addInt(key, value); }
  JsonLine& add(std::string_view key, uint64_t value);
  JsonLine& add(std::string_view key, double value);
  JsonLine& add(std::string_view key, float value);
  JsonLine& add(std::string_view key, Vector3 value);
  JsonLine& addNull(std::string_view key);
  // `json` must already be valid JSON (an object built by another JsonLine).
  JsonLine& addRaw(std::string_view key, std::string_view json);

  std::string str() const { return text_ + "}"; }

  static void appendString(std::string& out, std::string_view s);
  static void appendNumber(std::string& out, double v);
  static void appendFloat(std::string& out, float v);

 private:
  JsonLine& addInt(std::string_view key, int64_t value);
  void key(std::string_view k);
  std::string text_ = "{";
  bool first_ = true;
};

}  // namespace kestrel
