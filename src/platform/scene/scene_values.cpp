/*
 * Converts JSON values into the engine's field types and says in `why` what did not fit. readPlain
 * switches on the field's kind and leaves floats, vectors and colours to the smaller readers,
 * which build on one another. A case that breaks out of the switch ends at one shared "expected
 * ..." message, while a case that returns false has already had its own written. Vectors and
 * colours are gathered in local arrays first, so a failure part way leaves the target as it was.
 */
#include "platform/scene/scene_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/layers.h"
#include "platform/math/quaternion.h"

namespace kestrel::scene {

std::string describe(const json& v) {
  std::string s = v.dump();
  // Exactly 60 bytes pass whole; 61 become 57 and three dots, so the text never exceeds 60.
  if (s.size() > 60) {
    s.resize(57);
    s += "...";
  }
  return s;
}

bool readNumber(const json& v, const FieldRange* range, float& out, std::string& why) {
  // The caller must have checked that v is a number: get throws on a string or an array.
  double d = v.get<double>();
  // Tested after narrowing, because 1e39 is finite as a double but becomes infinity as a float.
  if (!std::isfinite(static_cast<float>(d))) {
    why = "the number " + describe(v) + " is out of range for a float";
    return false;
  }
  if (range && !range->contains(d)) {
    why = "must be " + range->text() + ", got " + describe(v);
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool readFloats(const json& v, float* out, size_t n, std::string& why, const FieldRange* range) {
  if (!v.is_array() || v.size() != n) {
    why = "expected an array of " + std::to_string(n) + " numbers, got " + describe(v);
    return false;
  }
  // Elements are stored as they pass, so [1, "x", 3] fails with out[0] already set to 1; the
  // callers here hand in a local array.
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) {
      why = "expected numbers, got " + describe(v);
      return false;
    }
    if (!readNumber(v[i], range, out[i], why)) return false;
  }
  return true;
}

bool readVector3(const json& v, Vector3& out, std::string& why, const FieldRange* range) {
  float f[3];
  if (!readFloats(v, f, 3, why, range)) return false;
  out = Vector3(f[0], f[1], f[2]);
  return true;
}

bool readColor(const json& v, Color& out, std::string& why) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    unsigned r, g, b, a = 255;
    // The length test refuses trailing text that the scan would overlook. "#ff8000" has 7
    // characters and scans as 255, 128 and 0, giving about 1, 0.5 and 0, with a left at 255 for an
    // alpha of 1.
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
      out = Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return true;
    }
    why = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describe(v);
    return false;
  }
  // Three numbers leave alpha at 1. No range is passed on, so components above 1 are accepted.
  float f[4] = {1, 1, 1, 1};
  if (v.is_array() && v.size() == 3) {
    if (!readFloats(v, f, 3, why)) return false;
  } else if (!readFloats(v, f, 4, why)) {
    why = "expected a colour [r, g, b] or [r, g, b, a], got " + describe(v);
    return false;
  }
  out = Color{f[0], f[1], f[2], f[3]};
  return true;
}

// p must point at an object of the type f.kind stands for, since the casts check nothing, and why
// must come in empty, or the shared message at the end is not written.
bool readPlain(const FieldInfo& f, void* p, const json& v, std::string& why) {
  switch (f.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) break;
      *static_cast<bool*>(p) = v.get<bool>();
      return true;
    case FieldKind::Int: {
      // Whole numbers only; 3.0 counts. Range first: a double past 2^63 cannot even be converted.
      if (!v.is_number()) break;
      double d = v.get<double>();
      if (v.is_number_float() && d != std::floor(d)) break;
      if (d < INT32_MIN || d > INT32_MAX) {
        why = "the number " + describe(v) + " is out of range for an int";
        return false;
      }
      if (!f.range.contains(d)) {
        why = "must be " + f.range.text() + ", got " + describe(v);
        return false;
      }
      *static_cast<int*>(p) = static_cast<int>(d);
      return true;
    }
    case FieldKind::Float:
      if (!v.is_number()) break;
      return readNumber(v, &f.range, *static_cast<float*>(p), why);
    case FieldKind::String:
      if (!v.is_string()) break;
      *static_cast<std::string*>(p) = v.get<std::string>();
      return true;
    case FieldKind::Vector2: {
      float xy[2];
      if (!readFloats(v, xy, 2, why, &f.range)) return false;
      *static_cast<Vector2*>(p) = Vector2{xy[0], xy[1]};
      return true;
    }
    case FieldKind::Vector3: return readVector3(v, *static_cast<Vector3*>(p), why, &f.range);
    case FieldKind::Quaternion: {
      Vector3 e;
      if (!readVector3(v, e, why)) return false;
      *static_cast<Quaternion*>(p) = Quaternion::euler(e);
      return true;
    }
    case FieldKind::Color: return readColor(v, *static_cast<Color*>(p), why);
    case FieldKind::Enum: {
      int value = 0;
      bool found = false;
      if (v.is_string()) {
        for (const auto& e : f.enumValues)
          if (v.get<std::string>() == e.name) {
            value = e.value;
            found = true;
          }
        if (!found) {
          why = "unknown value " + describe(v) + "; one of:";
          for (const auto& e : f.enumValues) why += std::string(" ") + e.name;
          return false;
        }
      } else if (v.is_number_integer()) {
        // An unsigned number above INT32_MAX is replaced by INT64_MAX before comparing. Converted
        // directly, 18446744073709551615 would wrap to -1 and could match an enumerator of that
        // value.
        long long n = v.is_number_unsigned() && v.get<unsigned long long>() > INT32_MAX ? INT64_MAX
                                                                                        : v.get<long long>();
        for (const auto& e : f.enumValues) found |= n == e.value;
        // An enumeration with no listed values takes any whole number that fits an int.
        if (!found && !f.enumValues.empty()) {
          why = "unknown value " + describe(v) + "; one of:";
          for (const auto& e : f.enumValues) why += " " + std::to_string(e.value) + " (" + e.name + ")";
          return false;
        }
        if (n < INT32_MIN || n > INT32_MAX) {
          why = "the number " + describe(v) + " is out of range for an int";
          return false;
        }
        value = static_cast<int>(n);
      } else {
        break;
      }
      // Written through the enumeration's own width.
      if (f.enumSize == 1) {
        int8_t x = static_cast<int8_t>(value);
        // Copying four bytes here would overwrite the three after the field. The low byte keeps
        // its bits, so 200 is stored as 0xC8, which also suits an unsigned enumeration.
        std::memcpy(p, &x, 1);
      } else if (f.enumSize == 2) {
        int16_t x = static_cast<int16_t>(value);
        std::memcpy(p, &x, 2);
      } else if (f.enumSize == 8) {
        int64_t x = value;
        std::memcpy(p, &x, 8);
      } else {
        std::memcpy(p, &value, 4);
      }
      return true;
    }
    case FieldKind::LayerMask: {
      uint32_t mask = 0;
      // A number is taken as the mask bits themselves: 5 sets bits 0 and 2. Negative numbers and
      // those wider than 32 bits end in the error below.
      if (v.is_number_unsigned() && v.get<uint64_t>() <= 0xFFFFFFFFu) {
        mask = v.get<uint32_t>();
      } else if (v.is_array()) {
        for (const auto& n : v) {
          // Only names count inside a list: a number gives -1 and is reported as unknown. An empty
          // list is valid and gives mask 0.
          int layer = n.is_string() ? Layers::nameToLayer(n.get<std::string>()) : -1;
          if (layer < 0) {
            why = "unknown layer " + describe(n);
            return false;
          }
          mask |= Layers::maskOf(layer);
        }
      } else {
        why = "expected a list of layer names, got " + describe(v);
        return false;
      }
      static_cast<LayerMask*>(p)->value = mask;
      return true;
    }
    case FieldKind::Asset:
      if (v.is_null()) {
        f.setAsset(p, "");
        return true;
      }
      if (!v.is_string()) break;
      if (!f.setAsset(p, v.get<std::string>())) {
        why = std::string("no ") + f.assetType + " named " + describe(v);
        return false;
      }
      return true;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: break;
  }
  if (why.empty()) {
    // Indexed by the numeric value of f.kind, so the entries must stay in the order of FieldKind;
    // a new kind needs its text at the matching place.
    static const char* const kinds[] = {"a boolean",
                                        "an integer",
                                        "a number",
                                        "a string",
                                        "[x, y]",
                                        "[x, y, z]",
                                        "Euler angles [x, y, z]",
                                        "a colour",
                                        "a name or number",
                                        "a path",
                                        "a path",
                                        "an asset name",
                                        "a list of layer names"};
    why = std::string("expected ") + kinds[static_cast<int>(f.kind)] + ", got " + describe(v);
  }
  return false;
}

}  // namespace kestrel::scene
