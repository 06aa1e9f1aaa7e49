#pragma once
// The platform's achievement service, kept locally: progress per achievement
// id, in percent (0..100), held in memory and saved to achievements.json in
// the preference store's data folder (memory only when the store has none).
// Progress never goes down. The local user is the setting
// "achievements.localUser"; with no user nobody is signed in and reports are
// refused.
//
// The file is replaced whole through a temporary file and a rename, so it is
// never left half written. A damaged file is logged and kept aside as
// achievements.json.damaged (or .damaged.N); its readable entries are kept.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace kestrel {

class Achievements {
 public:
  using Callback = std::function<void(bool ok)>;
  static constexpr const char* kFileName = "achievements.json";

  static bool isAuthenticated();
  static std::string localUser();  // empty when nobody is signed in
  // Calls back at once with whether a user is signed in.
  static void authenticate(const Callback& done);

  // Records progress for `id`; percent is clamped to 0..100 and never lowers
  // what was recorded. `done` (optional) gets true once it is recorded (and
  // saved, when there is a file), false when refused or not saved.
  static void reportProgress(const std::string& id, double percent, const Callback& done = {});
  static double progress(const std::string& id);  // 0 when never reported
  static const std::map<std::string, double, std::less<>>& all();

  // Where progress is saved for the current preference store; empty for memory only.
  static std::filesystem::path filePath();
  // Forgets what is in memory and reads the file again.
  static void reload();
};

}  // namespace kestrel
