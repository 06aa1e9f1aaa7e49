/*
 * Turns the text of a preferences file into a map of ints and back, and vets the keys that go in.
 * A fault in the document as a whole ends parse with a message and no values, while a bad entry
 * costs only itself. parse catches the JSON library's exceptions and reports them as text;
 * serialize lets them through, and the library throws on a key that is not UTF-8, so keys have to
 * pass isValidUtf8 first.
 */
#include "platform/prefs/prefs_json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace kestrel::prefs_json {
namespace {

using Json = nlohmann::json;

constexpr std::int64_t kMin = std::numeric_limits<int>::min();
constexpr std::int64_t kMax = std::numeric_limits<int>::max();

const char* kindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::null: return "null";
    default: return "a number";
  }
}

// Empty when value is a usable int (stored in out), else why not.
std::string toInt(const Json& value, int& out) {
  switch (value.type()) {
    case Json::value_t::number_integer: {
      std::int64_t v = value.get<std::int64_t>();
      if (v < kMin || v > kMax) return "out of the 32-bit range (" + value.dump() + ")";
      out = static_cast<int>(v);
      return {};
    }
    // The library stores a parsed integer without a minus sign as unsigned, so ordinary positive
    // values arrive here and negative ones in the case above. 2147483648 is refused instead of
    // wrapping to a negative int.
    case Json::value_t::number_unsigned: {
      std::uint64_t v = value.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(kMax)) return "out of the 32-bit range (" + value.dump() + ")";
      out = static_cast<int>(v);
      return {};
    }
    case Json::value_t::number_float: {
      // Accepted when integral (3.0 or 1e3): other tools that edit the file
      // may write numbers that way, and no information is lost.
      double v = value.get<double>();
      if (!std::isfinite(v) || v != std::trunc(v)) return "not an integer (" + value.dump() + ")";
      // The range test has to come before the cast, because converting a double that does not fit
      // an int is undefined behaviour. Both limits are exact as doubles.
      if (v < static_cast<double>(kMin) || v > static_cast<double>(kMax)) {
        return "out of the 32-bit range (" + value.dump() + ")";
      }
      out = static_cast<int>(v);
      return {};
    }
    default: return std::string("not an integer (") + kindName(value) + ")";
  }
}

}  // namespace

Parsed parse(std::string_view bytes) {
  Parsed result;
  Json doc;
  try {
    doc = Json::parse(bytes.begin(), bytes.end());
  } catch (const Json::exception& e) {
    result.fatal = "not valid JSON: " + plainMessage(e.what());
    return result;
  }
  if (!doc.is_object()) {
    result.fatal = std::string("expected one JSON object of ints, found ") + kindName(doc);
    return result;
  }
  for (const auto& [key, value] : doc.items()) {
    int v = 0;
    std::string why = toInt(value, v);
    if (why.empty()) {
      result.values.emplace(key, v);
    } else {
      result.skipped.push_back("key " + quotedKey(key) + " skipped: " + why);
    }
  }
  return result;
}

std::string serialize(const Values& values) {
  // Starting from an explicit object makes an empty map come out as {}; a default Json would be
  // written as null, which parse refuses.
  Json doc = Json::object();
  for (const auto& [key, value] : values) doc[key] = value;
  return doc.dump(2) + "\n";
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length;
    std::uint32_t cp;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, cp = lead & 0x07;
    } else {
      // A continuation byte with no lead before it, or a byte from 0xF8 up, cannot start a
      // character.
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
      // 0x20AC.
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length and holds the smallest code point that needs that many bytes.
    // C0 80 decodes to 0, below 0x80, so this overlong form is refused, as are surrogates and
    // values past the Unicode limit.
    if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string quotedKey(std::string_view key) {
  // The replace handler puts U+FFFD where bytes are not valid UTF-8 instead of throwing, which
  // setInt relies on when it logs a key it has just refused.
  return Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// nlohmann prefixes its messages with "[json.exception.parse_error.101] ";
// the log line reads better without it.
std::string plainMessage(const char* what) {
  std::string_view text = what;
  // A message without the bracketed prefix, or without its closing "] ", is returned unchanged.
  if (!text.empty() && text.front() == '[') {
    std::size_t end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace kestrel::prefs_json
