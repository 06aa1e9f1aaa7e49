#pragma once
// The settings panel's rows as a designer lists them (content/ui/
// settings_rows.json): pages of rows, each a label, a setting key and how it
// is changed. Checked against the known settings when read, so a row naming
// an unknown key, or a slider on an on/off setting, is reported with the file
// and the entry and left out, and the other rows still show.
//
//   {"pages": [
//     {"id": "sound", "title": "SOUND", "rows": [
//       {"label": "Master volume", "key": "audio.master", "kind": "slider", "step": 0.1, "show": "percent"},
//       {"label": "Radar shapes", "key": "hud.colourSafeMarkers", "kind": "toggle"},
//       {"label": "Quality", "key": "graphics.quality", "kind": "choice",
//        "names": {"automatic": "AUTO", "high": "HIGH"}},
//       {"label": "Keys and buttons", "kind": "bindings"}]}]}
//
// Slider steps default to a tenth of the range; "show" is "percent" (50 %),
// "times" (1.5x) or "number" (0.25, the default). A choice shows its value
// in capitals unless "names" gives it a caption. A "bindings" row (no key)
// holds the button that opens the key and button bindings.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kestrel {

struct SettingsRow {
  enum class Kind { Slider, Toggle, Choice, Bindings };
  enum class Show { Number, Percent, Times };
  std::string label;
  std::string key;
  Kind kind = Kind::Slider;
  double step = 0.1;
  Show show = Show::Number;
  std::map<std::string, std::string, std::less<>> names;  // choice value -> caption
};

struct SettingsPage {
  std::string id;
  std::string title;
  std::vector<SettingsRow> rows;
};

struct SettingsRows {
  std::vector<SettingsPage> pages;

  // Reads the file; problems are logged naming the file and the entry. A
  // missing or unreadable file gives no pages (and a log line).
  static SettingsRows load(const std::filesystem::path& file);
  static SettingsRows parse(const std::string& text, const std::string& fileName);
};

// "50 %", "1.5x", "0.25": a slider's value as the row shows it.
std::string formatSettingValue(double value, SettingsRow::Show show);

}  // namespace kestrel
