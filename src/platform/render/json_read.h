#pragma once
// Small readers for the render assets' JSON files (models, materials,
// effects): each returns an empty string when the value is usable, else what
// is wrong with it, for the caller to prefix with the file and the entry.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace kestrel::render_json {

using json = nlohmann::json;

// The parsed file, or a discarded value with `error` set to what follows the
// file's name ("is not valid JSON (line 3, ...)", "does not exist").
json readFile(const std::filesystem::path& file, std::string& error);
// The file's bytes; false with "<file> <what is wrong>" in `error`.
bool readText(const std::filesystem::path& file, std::string& text, std::string& error);

std::string readNumber(const json& v, const char* field, float lo, float hi, float& out);
std::string readVector3(const json& v, const char* field, Vector3& out);
// [r, g, b] or [r, g, b, a], channels 0..1 (HDR up to 16 allowed for glowing effects).
std::string readColor(const json& v, const char* field, Color& out);

}  // namespace kestrel::render_json
