#include "platform/render/json_read.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace kestrel::render_json {

json readFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return json(json::value_t::discarded);
  }
  std::stringstream text;
  text << in.rdbuf();
  json doc = json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) error = "is not valid JSON";
  return doc;
}

bool readText(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return true;
}

std::string readNumber(const json& v, const char* field, float lo, float hi, float& out) {
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
    return std::string(field) + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", got " + v.dump();
  out = v.get<float>();
  return {};
}

std::string readVector3(const json& v, const char* field, Vector3& out) {
  if (!v.is_array() || v.size() != 3) return std::string(field) + " must be [x, y, z], got " + v.dump();
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
      return std::string(field) + " must hold three numbers, got " + v.dump();
    out[i] = v[i].get<float>();
  }
  return {};
}

std::string readColor(const json& v, const char* field, Color& out) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    return std::string(field) + " must be [r, g, b] or [r, g, b, a], got " + v.dump();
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
