/*
 * Serves settings from one static State. The lookups and set() go through current(), which loads
 * the file on first use and again when Content::dir() differs from the folder last read, while
 * reload() loads regardless. A failed load still counts as loaded, so a bad file is not read and
 * reported again at each lookup.
 */
#include "platform/services/settings.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/content.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"

namespace kestrel {
namespace {

using json = nlohmann::json;

struct State {
  bool loaded = false;
  std::filesystem::path dir;
  std::map<std::string, std::string, std::less<>> values;
  std::set<std::string, std::less<>> reportedBadInts;
};

State& state() {
  static State s;
  return s;
}

void load(State& s) {
  s = State{};
  s.loaded = true;
  s.dir = Content::dir();
  std::filesystem::path file = s.dir / Settings::kFileName;
  json doc;
  std::string why;
  if (!readJsonFile(file, kMaxSmallFileBytes, doc, why)) {
    Log::error("Settings: " + file.string() + " " + why + "; using defaults");
    return;
  }
  if (!doc.is_object()) {
    Log::error("Settings: " + file.string() + " is not a JSON object of strings and numbers; using defaults");
    return;
  }
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      s.values[key] = value.get<std::string>();
    } else if (value.is_number()) {
      // The number's JSON text is kept: 3 reads back through getInt() as 3, while 3.0 is stored as
      // "3.0" and gives the default there.
      s.values[key] = value.dump();
    } else {
      Log::error("Settings: " + file.string() + ": '" + key + "' must be a string or a number, got " +
                 value.dump() + "; ignored");
    }
  }
}

State& current() {
  State& s = state();
  if (!s.loaded || s.dir != Content::dir()) load(s);
  return s;
}

}  // namespace

std::string Settings::get(std::string_view key, std::string_view defaultValue) {
  const State& s = current();
  auto it = s.values.find(key);
  return it == s.values.end() ? std::string(defaultValue) : it->second;
}

int Settings::getInt(std::string_view key, int defaultValue) {
  State& s = current();
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  const std::string& text = it->second;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used: "12px" stops after the 12, so end falls short, and a number too
  // large for int sets ec.
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
  // insert() reports true only for a key not yet in the set, which limits the error to once per
  // key until load() or set() clears the entry.
  if (s.reportedBadInts.insert(std::string(key)).second)
    Log::error("Settings: '" + std::string(key) + "' is \"" + text + "\", not a whole number; using " +
               std::to_string(defaultValue));
  return defaultValue;
}

bool Settings::has(std::string_view key) { return current().values.count(key) > 0; }

void Settings::reload() { load(state()); }

void Settings::set(std::string key, std::string value) {
  State& s = current();
  // Lets a new bad value be reported again; it must come before the next line, which moves from
  // key.
  s.reportedBadInts.erase(key);
  s.values[std::move(key)] = std::move(value);
}

}  // namespace kestrel
