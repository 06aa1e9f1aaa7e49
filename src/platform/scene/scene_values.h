#pragma once
// Reading field values out of scene JSON: numbers a float holds, vectors,
// colours and every plain (non-reference) field kind. Shared by the scene
// builder and the level files; `why` says what was wrong in words a designer
// can act on.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/type_info.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace kestrel::scene {

using json = nlohmann::json;

// The value as it stands in the file, cut to a length that fits a message.
std::string describe(const json& v);

// A number that a float holds (not inf or NaN) and that `range` accepts.
bool readNumber(const json& v, const FieldRange* range, float& out, std::string& why);
bool readFloats(const json& v, float* out, size_t n, std::string& why, const FieldRange* range = nullptr);
bool readVector3(const json& v, Vector3& out, std::string& why, const FieldRange* range = nullptr);
bool readColor(const json& v, Color& out, std::string& why);

// Reads a value that is not a reference into the field element at `p`.
bool readPlain(const FieldInfo& f, void* p, const json& v, std::string& why);

}  // namespace kestrel::scene
