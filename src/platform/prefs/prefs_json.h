#pragma once
// The prefs.json format: one JSON object of 32-bit ints, keys sorted.
// Internal to the preference store.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::prefs_json {

using Values = std::map<std::string, int, std::less<>>;

struct Parsed {
  Values values;                     // every usable entry
  std::string fatal;                 // set when the file as a whole is unusable: what is wrong
  std::vector<std::string> skipped;  // one message per unusable entry, naming its key
};

Parsed parse(std::string_view bytes);
std::string serialize(const Values& values);  // keys must be valid UTF-8
bool isValidUtf8(std::string_view text);
std::string quotedKey(std::string_view key);  // key as a JSON string, for log lines
// A JSON reader's exception message without its "[json.exception...] " prefix.
std::string plainMessage(const char* what);

}  // namespace kestrel::prefs_json
