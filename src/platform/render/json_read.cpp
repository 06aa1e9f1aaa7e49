/*
 * Reads files and checks single JSON values for the render assets, reporting problems as text
 * instead of throwing them at the caller. The value readers test the type before they convert, and
 * they quote the offending value in the message.
 */
#include "platform/render/json_read.h"

#include <cmath>

#include "platform/core/file_read.h"
#include "platform/core/json_file.h"

namespace kestrel::render_json {

json readFile(const std::filesystem::path& file, std::string& error) {
  json doc;
  // A default json is null, which is also a valid document; the discarded value lets callers tell
  // a failed read from that.
  if (!readJsonFile(file, kMaxContentFileBytes, doc, error)) return json(json::value_t::discarded);
  return doc;
}

bool readText(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::string why;
  if (readRegularFile(file, kMaxContentFileBytes, text, why) == FileReadResult::Ok) return true;
  error = file.string() + " " + why;
  return false;
}

std::string readNumber(const json& v, const char* field, float lo, float hi, float& out) {
  // The limits are inclusive and tested as double, before narrowing to float. NaN would pass both
  // comparisons, hence the separate finite test.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
    return std::string(field) + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", got " + v.dump();
  out = v.get<float>();
  return {};
}

// Components are written as they are checked, so [1, 2, "a"] fails with out already holding the
// new x and y; use out only after an empty result.
std::string readVector3(const json& v, const char* field, Vector3& out) {
  if (!v.is_array() || v.size() != 3) return std::string(field) + " must be [x, y, z], got " + v.dump();
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number() || !std::isfinite(v[i].get<float>()))
      return std::string(field) + " must hold three numbers, got " + v.dump();
    out[i] = v[i].get<float>();
  }
  return {};
}

std::string readColor(const json& v, const char* field, Color& out) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    return std::string(field) + " must be [r, g, b] or [r, g, b, a], got " + v.dump();
  // Alpha stays 1 when only three channels are given. out is set after the loop, so a bad colour
  // leaves it unchanged.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 16)
      return std::string(field) + " channels must be numbers from 0 to 16, got " + v.dump();
    c[i] = v[i].get<float>();
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return {};
}

}  // namespace kestrel::render_json
