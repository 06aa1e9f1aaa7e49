#pragma once
// The player's own settings (volumes, controls, HUD, graphics, bindings):
// named values kept in memory and written to <data folder>/settings.json on
// flush, replaced atomically and recovered like the preference store (a
// damaged file is logged and kept aside; the store then runs on its backup or
// on the defaults). Apart from the progress in prefs.json, so that a damaged
// settings file never touches the player's cash or levels.
//
// Every known setting has a kind, a default and (numbers) a range or (choices)
// its values; a value out of range or of the wrong kind in the file is logged
// and treated as absent. Texts (the key and controller bindings,
// "bind.keyboard.Climb", "bind.controller.Climb") are kept as written; their
// readers decide what an unset or bad one means.
//
// Readers poll revision() (it changes on every change, and no two stores
// share a value) and apply the new values at once, so a setting takes effect
// the frame it is changed.

#include <cstddef>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/prefs_files.h"

namespace kestrel {

struct SettingInfo {
  enum class Kind { Number, Flag, Choice };
  std::string_view key;
  Kind kind = Kind::Number;
  double defaultValue = 0;                    // Number; Flag 0/1; Choice: index into choices
  double min = 0, max = 1;                    // Number
  std::span<const std::string_view> choices;  // Choice
};

// The known settings, in the order a settings panel lists them.
std::span<const SettingInfo> knownSettings();
const SettingInfo* findSetting(std::string_view key);

class SettingsStore {
 public:
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  explicit SettingsStore(std::filesystem::path dataDir);  // loads dataDir/settings.json now
  SettingsStore(std::filesystem::path dataDir, PrefsFiles& files);
  SettingsStore();  // in memory only: flush does nothing and returns true
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Known settings; the default when unset. An unknown key is a log line and 0 / false / "".
  double number(std::string_view key) const;
  bool flag(std::string_view key) const;
  std::string_view choice(std::string_view key) const;  // "auto", "on", ...
  // Clamped into range; a choice not among the setting's values is ignored (a log line).
  void setNumber(std::string_view key, double value);
  void setFlag(std::string_view key, bool value);
  void setChoice(std::string_view key, std::string_view value);

  // Free texts (bindings). Empty when unset.
  std::string_view text(std::string_view key) const;
  void setText(std::string_view key, std::string_view value);
  void eraseText(std::string_view key);

  // Every setting whose key starts with `prefix` back to its default ("" resets all).
  void reset(std::string_view prefix);

  bool flush();  // true when the file now holds the memory copy
  bool dirty() const { return dirty_; }
  unsigned revision() const { return revision_; }
  const std::filesystem::path& filePath() const { return filePath_; }

  // The store the game uses. Never null: until a front end sets one, an in-memory store.
  static SettingsStore& current();
  static void setCurrent(SettingsStore* store);

 private:
  void load();
  void changed();

  std::filesystem::path filePath_;
  std::map<std::string, double, std::less<>> numbers_;  // numbers, flags (0/1), choices (index)
  std::map<std::string, std::string, std::less<>> texts_;
  PrefsFiles* files_ = nullptr;  // null for in-memory
  // Set when the file exists but could not be read: never saved over this run.
  std::string unsavedBecause_;
  bool dirty_ = false;
  unsigned revision_ = 0;
};

}  // namespace kestrel
