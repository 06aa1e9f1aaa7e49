#pragma once
// What the crash writer saves, shared with the test that kills it: the keys
// of each file and how a generation is written into them.

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace kestrel::crash_test {

constexpr int kKeys = 16;         // in prefs.json and in settings.json
constexpr int kAchievements = 4;  // each one saves the file once a generation
// Achievement progress is a percentage that never goes down: generation k is
// k millionths of a percent, so 100 % allows this many.
constexpr long long kMaxGeneration = 100'000'000;

inline std::string numbered(const char* prefix, int i) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%02d", prefix, i);
  return text;
}
inline std::string prefsKey(int i) { return numbered("crashGen", i); }
inline std::string settingsKey(int i) { return numbered("crash.gen", i); }
inline std::string achievementId(int i) { return numbered("crash.gen", i); }

inline double percentOf(long long generation) { return static_cast<double>(generation) / 1e6; }
// The generation a saved percentage stands for; nullopt when it is none.
inline std::optional<long long> generationOf(double percent) {
  const long long k = std::llround(percent * 1e6);
  if (k < 1 || k > kMaxGeneration || percentOf(k) != percent) return std::nullopt;
  return k;
}

}  // namespace kestrel::crash_test
