#pragma once
// Read-only game settings: content/settings.json, one flat JSON object of
// strings and numbers (numbers are kept as their text). Read on first use and
// again whenever the content folder changes. A missing or damaged file is one
// error line and every key reads its default; an entry of another type is an
// error line naming the key, and the others still load.

#include <string>
#include <string_view>

namespace kestrel {

class Settings {
 public:
  static constexpr const char* kFileName = "settings.json";

  static std::string get(std::string_view key, std::string_view defaultValue = {});
  // The value as a whole number; a value that is not one is an error line
  // (once per key) and gives the default.
  static int getInt(std::string_view key, int defaultValue = 0);
  static bool has(std::string_view key);

  // Reads the content folder's file again, dropping values set in code.
  static void reload();
  // Sets a value in memory only (tests, tools); it lasts until the next reload.
  static void set(std::string key, std::string value);
};

}  // namespace kestrel
