/*
 * Keeps typed settings and free texts in two maps, checks them against one fixed table, and reads
 * and writes them as a JSON object through StoreFile. Construction loads at once: the main file is
 * parsed, the backup is tried if that copy is not fully good, and a recovered set is written
 * straight back. Getters look the key up in the table and fall back to its default; setters store
 * a checked value and, when the reading changes, mark the store dirty and give it a new revision.
 * Changes reach the disk only through flush().
 */
#include "platform/prefs/settings_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_json.h"
#include "platform/prefs/store_file.h"

namespace kestrel {
namespace {

using Json = nlohmann::json;
using Kind = SettingInfo::Kind;
using Numbers = std::map<std::string, double, std::less<>>;
using Texts = std::map<std::string, std::string, std::less<>>;

constexpr const char* kFileName = "settings.json";
constexpr const char* kTag = "settings";

// Memory holds a choice as its index here, while the file holds the word. Reordering therefore
// leaves saved files valid, but the first entry is the default.
constexpr std::array<std::string_view, 3> kTouchChoices{"auto", "on", "off"};
constexpr std::array<std::string_view, 4> kQualityChoices{"automatic", "high", "medium", "low"};

// Matches the controller mapping's stick dead zone, which the settings test checks.
constexpr double kControllerDeadZone = 0.2;

// def must lie within min..max, since reads return it without clamping.
constexpr SettingInfo number(std::string_view key, double def, double min, double max) {
  return {key, Kind::Number, def, min, max, {}};
}
constexpr SettingInfo flag(std::string_view key, bool def) {
  return {key, Kind::Flag, def ? 1.0 : 0.0, 0, 1, {}};
}
// The default is always index 0 and max is the last index, so the four quality choices give 0..3.
// The list must not be empty, or size() - 1 wraps round. Only a span is kept, so the array has to
// outlive the table.
constexpr SettingInfo choice(std::string_view key, std::span<const std::string_view> choices) {
  return {key, Kind::Choice, 0, 0, static_cast<double>(choices.size() - 1), choices};
}

// Keys must be unique, because findSetting() returns the first match. Renaming a key orphans the
// saved value: a stored number or flag is then skipped as unknown, and a stored choice is kept as
// a free text.
const SettingInfo kSettings[] = {
    number("audio.master", 1, 0, 1),
    number("audio.music", 1, 0, 1),
    number("audio.effects", 1, 0, 1),
    number("tilt.sensitivity", 1, 0.25, 4),
    number("tilt.deadZone", 0, 0, 0.5),
    flag("tilt.invertX", false),
    flag("tilt.invertY", false),
    number("controller.deadZone", kControllerDeadZone, 0, 0.9),
    flag("mouse.steering", false),
    number("mouse.sensitivity", 1, 0.25, 4),
    flag("mouse.invertY", false),
    number("hud.scale", 1, 0.75, 1.5),
    choice("hud.touchControls", kTouchChoices),
    flag("hud.colourSafeMarkers", false),
    flag("hud.frameRate", false),
    choice("graphics.quality", kQualityChoices),
    flag("graphics.shadows", true),
    number("graphics.particles", 1, 0.25, 1),
};

// Not owned. A store that is destroyed while it is current clears this itself.
SettingsStore* gCurrent = nullptr;
// Revisions are drawn from one count for every store, so a reader that keeps
// (store, revision) never mistakes a new store made where an old one was for it.
unsigned gRevisions = 0;

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Number: return "a number";
    case Kind::Flag: return "on/off";
    case Kind::Choice: return "a choice";
  }
  return "?";
}

// Integers, unsigned integers and floats are separate types in the JSON library; the default case
// gives them one name.
const char* jsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::null: return "null";
    default: return "a number";
  }
}

// %g drops trailing zeros, so limits read as 0.25 and 4 rather than 0.250000 and 4.000000.
std::string formatNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string choiceList(const SettingInfo& info) {
  std::string list;
  for (std::string_view c : info.choices) list += (list.empty() ? "" : "|") + std::string(c);
  return list;
}

// Empty when value is usable for info (stored in out), else why not.
std::string toStored(const SettingInfo& info, const Json& value, double& out) {
  switch (info.kind) {
    case Kind::Number: {
      // JSON true is not a number here, so a boolean cannot slip in as 1.
      if (!value.is_number()) return std::string("not a number (") + jsonKindName(value) + ")";
      double v = value.get<double>();
      // A bad number in the file is refused, not clamped as setNumber() does: 1.5 for audio.master
      // gives "out of range 0..1 (1.5)" and the default applies.
      if (!std::isfinite(v) || v < info.min || v > info.max) {
        return "out of range " + formatNumber(info.min) + ".." + formatNumber(info.max) + " (" +
               value.dump() + ")";
      }
      out = v;
      return {};
    }
    case Kind::Flag:
      if (!value.is_boolean()) return std::string("not true/false (") + jsonKindName(value) + ")";
      out = value.get<bool>() ? 1 : 0;
      return {};
    case Kind::Choice: {
      if (!value.is_string()) return std::string("not a choice (") + jsonKindName(value) + ")";
      const std::string& text = value.get_ref<const std::string&>();
      auto it = std::find(info.choices.begin(), info.choices.end(), text);
      if (it == info.choices.end()) return "not one of " + choiceList(info) + " (" + value.dump() + ")";
      // The position in the list is what gets stored: "medium" for graphics.quality becomes 2.
      out = static_cast<double>(it - info.choices.begin());
      return {};
    }
  }
  return "unknown kind";
}

// A non-empty fatal means nothing in the document was usable. Otherwise the maps hold the good
// entries, and skipped has one message for each entry left out.
struct Parsed {
  Numbers numbers;
  Texts texts;
  std::string fatal;
  std::vector<std::string> skipped;
};

Parsed parse(std::string_view bytes) {
  Parsed result;
  Json doc;
  try {
    doc = Json::parse(bytes.begin(), bytes.end());
  } catch (const Json::exception& e) {
    result.fatal = "not valid JSON: " + prefs_json::plainMessage(e.what());
    return result;
  }
  if (!doc.is_object()) {
    result.fatal = std::string("expected one JSON object of settings, found ") + jsonKindName(doc);
    return result;
  }
  for (const auto& [key, value] : doc.items()) {
    std::string why;
    // A known key with a bad value is skipped and does not fall through to the texts, so no key
    // ends up in both maps.
    if (const SettingInfo* info = findSetting(key)) {
      double v = 0;
      why = toStored(*info, value, v);
      if (why.empty()) result.numbers.emplace(key, v);
    } else if (value.is_string()) {
      // Texts are free (bindings, and settings of a newer game kept as they are).
      result.texts.emplace(key, value.get<std::string>());
    } else {
      why = std::string("not a known setting, and not a text (") + jsonKindName(value) + ")";
    }
    if (!why.empty()) result.skipped.push_back("key " + prefs_json::quotedKey(key) + " skipped: " + why);
  }
  return result;
}

// Only keys present in the maps are written. An unset setting stays out of the file and follows
// the table if its default changes later.
std::string serialize(const Numbers& numbers, const Texts& texts) {
  // Starting from an object makes an empty store write {}. A default Json would write null, which
  // parse() rejects as not an object.
  Json doc = Json::object();
  for (const auto& [key, value] : numbers) {
    const SettingInfo* info = findSetting(key);
    if (!info) continue;
    switch (info->kind) {
      case Kind::Number: doc[key] = value; break;
      case Kind::Flag: doc[key] = value != 0; break;
      // The index is in bounds because numbers_ is filled only by toStored() and the setters,
      // which take it from a search of the same list.
      case Kind::Choice: doc[key] = std::string(info->choices[static_cast<std::size_t>(value)]); break;
    }
  }
  for (const auto& [key, value] : texts) doc[key] = value;
  // dump() throws on a string that is not valid UTF-8, which is why setText() checks both key and
  // value beforehand.
  return doc.dump(2) + "\n";
}

// Partial means the document parsed but at least one entry was skipped.
enum class ReadOutcome { Missing, Unreadable, Damaged, Partial, Good };

ReadOutcome readCopy(StoreFile& file, const std::filesystem::path& copy, Parsed& into) {
  std::string bytes;
  switch (file.read(copy, bytes)) {
    case StoreFile::Read::Missing: return ReadOutcome::Missing;
    case StoreFile::Read::Unreadable: return ReadOutcome::Unreadable;
    // StoreFile::read() has already logged an oversized file and tried to set it aside, so neither
    // is repeated here.
    case StoreFile::Read::TooLarge: return ReadOutcome::Damaged;
    case StoreFile::Read::Ok: break;
  }
  into = parse(bytes);
  if (!into.fatal.empty()) {
    Log::error(std::string(kTag) + ": " + copy.string() + " is damaged: " + into.fatal);
    file.setAside(copy);
    return ReadOutcome::Damaged;
  }
  if (into.skipped.empty()) return ReadOutcome::Good;
  for (const std::string& why : into.skipped)
    Log::error(std::string(kTag) + ": " + copy.string() + ": " + why);
  // The skipped entries exist only in that file; keep it whole.
  file.setAside(copy);
  // The good entries are still in into, and load() decides whether they or the backup are used.
  return ReadOutcome::Partial;
}

}  // namespace

std::span<const SettingInfo> knownSettings() { return kSettings; }

// The match is exact and case-sensitive. The pointer refers to the static table, so callers may
// keep it.
const SettingInfo* findSetting(std::string_view key) {
  for (const SettingInfo& info : kSettings)
    if (info.key == key) return &info;
  return nullptr;
}

SettingsStore::SettingsStore(std::filesystem::path dataDir)
    : SettingsStore(std::move(dataDir), PrefsFiles::system()) {}

// Only the address of files is kept, so it must outlive the store. The revision is drawn before
// load(), which fills the maps without calling changed().
SettingsStore::SettingsStore(std::filesystem::path dataDir, PrefsFiles& files)
    : files_(&files), revision_(++gRevisions) {
  if (dataDir.empty()) dataDir = PreferenceStore::defaultDataDir();
  filePath_ = dataDir / kFileName;
  load();
}

SettingsStore::SettingsStore() : revision_(++gRevisions) {}

// Nothing is saved here; the owner has to call flush() first to keep pending changes.
SettingsStore::~SettingsStore() {
  if (gCurrent == this) gCurrent = nullptr;
}

void SettingsStore::load() {
  StoreFile file(kTag, filePath_, kMaxFileBytes, *files_);
  Parsed main;
  ReadOutcome fromMain = readCopy(file, filePath_, main);
  Parsed backup;
  ReadOutcome fromBackup = ReadOutcome::Missing;
  // As the preference store: a complete backup wins over a damaged or partial main file.
  if (fromMain != ReadOutcome::Good) fromBackup = readCopy(file, file.backupPath(), backup);
  // A partial main file loses to a good backup but wins over a partial one. A damaged, missing or
  // unreadable main file yields to either kind of backup.
  bool useBackup = fromMain != ReadOutcome::Good &&
                   (fromBackup == ReadOutcome::Good ||
                    (fromBackup == ReadOutcome::Partial && fromMain != ReadOutcome::Partial));
  Parsed& chosen = useBackup ? backup : main;
  // In the remaining cases both maps stay empty, so each known setting reads as its default.
  if (fromMain == ReadOutcome::Good || useBackup || fromMain == ReadOutcome::Partial) {
    numbers_ = std::move(chosen.numbers);
    texts_ = std::move(chosen.texts);
  }
  if (fromMain == ReadOutcome::Good) return;
  std::size_t count = numbers_.size() + texts_.size();
  if (useBackup) {
    Log::normal(std::string(kTag) + ": restored " + std::to_string(count) + " settings from " +
                file.backupPath().string());
  } else if (fromMain == ReadOutcome::Partial) {
    Log::normal(std::string(kTag) + ": kept the " + std::to_string(count) + " good settings of " +
                filePath_.string());
  } else if (fromMain != ReadOutcome::Missing || fromBackup != ReadOutcome::Missing) {
    Log::normal(std::string(kTag) + ": no usable backup; starting with the default settings");
  }
  // An unreadable file may still hold good settings. Setting unsavedBecause_ makes each later
  // flush() return false, and returning here skips the repair write even when the backup was
  // loaded.
  if (fromMain == ReadOutcome::Unreadable) {
    // Never replace a file we could not see into.
    unsavedBecause_ = filePath_.string() + " exists but cannot be read";
    Log::error(std::string(kTag) + ": " + unsavedBecause_ + "; playing on " +
               (useBackup ? "the backup" : "defaults") + ", and nothing is saved over it this run");
    return;
  }
  // With nothing recovered there is nothing to repair, so no file is created until someone calls
  // flush().
  if (!useBackup && fromMain != ReadOutcome::Partial) return;
  // Write the repaired file now, so the next start finds it clean.
  dirty_ = true;
  flush();
}

// Setters call this only after the new value is in place, so a reader that sees the new revision
// also reads the new value.
void SettingsStore::changed() {
  dirty_ = true;
  revision_ = ++gRevisions;
}

namespace {

// use is the word for the log line, "read" or "change". Both failures return null, and the callers
// then give a neutral value or leave the store as it was.
const SettingInfo* lookUp(std::string_view key, Kind kind, const char* use) {
  const SettingInfo* info = findSetting(key);
  if (!info) {
    Log::error(std::string(kTag) + ": " + use + " of unknown setting " + prefs_json::quotedKey(key));
    return nullptr;
  }
  if (info->kind != kind) {
    Log::error(std::string(kTag) + ": " + use + " of " + prefs_json::quotedKey(key) + " as " +
               kindName(kind) + ", but it is " + kindName(info->kind));
    return nullptr;
  }
  return info;
}

}  // namespace

double SettingsStore::number(std::string_view key) const {
  const SettingInfo* info = lookUp(key, Kind::Number, "read");
  if (!info) return 0;
  auto it = numbers_.find(key);
  return it == numbers_.end() ? info->defaultValue : it->second;
}

bool SettingsStore::flag(std::string_view key) const {
  const SettingInfo* info = lookUp(key, Kind::Flag, "read");
  if (!info) return false;
  auto it = numbers_.find(key);
  return (it == numbers_.end() ? info->defaultValue : it->second) != 0;
}

// The view points into the static choice lists, so it stays valid after the setting changes or the
// store is gone.
std::string_view SettingsStore::choice(std::string_view key) const {
  const SettingInfo* info = lookUp(key, Kind::Choice, "read");
  if (!info) return {};
  auto it = numbers_.find(key);
  double index = it == numbers_.end() ? info->defaultValue : it->second;
  return info->choices[static_cast<std::size_t>(index)];
}

namespace {

// Stores value for key; true when that changed what the key reads as.
bool store(Numbers& numbers, const SettingInfo& info, double value) {
  auto it = numbers.find(info.key);
  // An unset key counts as its default. Setting an unset audio.master to 1 adds the entry but
  // returns false, so the revision stays put; setting it to 0.5 returns true.
  double before = it == numbers.end() ? info.defaultValue : it->second;
  if (it == numbers.end()) {
    numbers.emplace(std::string(info.key), value);
  } else {
    it->second = value;
  }
  return before != value;
}

}  // namespace

void SettingsStore::setNumber(std::string_view key, double value) {
  const SettingInfo* info = lookUp(key, Kind::Number, "change");
  if (!info) return;
  // This must come before the clamp: NaN compares false with both limits and would pass through
  // it. Finite values are pulled in, so 2 for audio.master is stored as 1.
  if (!std::isfinite(value)) {
    Log::error(std::string(kTag) + ": " + prefs_json::quotedKey(key) + " refused: not a finite number");
    return;
  }
  if (store(numbers_, *info, std::clamp(value, info->min, info->max))) changed();
}

void SettingsStore::setFlag(std::string_view key, bool value) {
  const SettingInfo* info = lookUp(key, Kind::Flag, "change");
  if (info && store(numbers_, *info, value ? 1 : 0)) changed();
}

void SettingsStore::setChoice(std::string_view key, std::string_view value) {
  const SettingInfo* info = lookUp(key, Kind::Choice, "change");
  if (!info) return;
  auto it = std::find(info->choices.begin(), info->choices.end(), value);
  if (it == info->choices.end()) {
    Log::error(std::string(kTag) + ": " + prefs_json::quotedKey(value) + " refused for " +
               prefs_json::quotedKey(key) + ": not one of " + choiceList(*info));
    return;
  }
  if (store(numbers_, *info, static_cast<double>(it - info->choices.begin()))) changed();
}

// The view points into texts_. Changing or erasing that text, or resetting it, can leave the view
// dangling, so copy it to keep it.
std::string_view SettingsStore::text(std::string_view key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? std::string_view() : std::string_view(it->second);
}

void SettingsStore::setText(std::string_view key, std::string_view value) {
  // Known keys are kept out of texts_ because serialize() writes the texts last, and a text under
  // the same key would replace the typed value.
  if (findSetting(key)) {
    Log::error(std::string(kTag) + ": " + prefs_json::quotedKey(key) + " is not a text setting");
    return;
  }
  // The file is UTF-8 JSON; what cannot be written must not get in.
  if (!prefs_json::isValidUtf8(key) || !prefs_json::isValidUtf8(value)) {
    Log::error(std::string(kTag) + ": text for " + prefs_json::quotedKey(key) + " refused: not valid UTF-8");
    return;
  }
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    texts_.emplace(std::string(key), std::string(value));
  } else if (it->second != value) {
    it->second = std::string(value);
  } else {
    // Writing the same text again leaves the revision alone, so polling readers do not reapply it.
    return;
  }
  changed();
}

void SettingsStore::eraseText(std::string_view key) {
  auto it = texts_.find(key);
  if (it == texts_.end()) return;
  texts_.erase(it);
  changed();
}

// Erasing the entries is what restores the defaults, and matching texts go too. The prefix is
// compared as plain characters: "audio." takes audio.master, audio.music and audio.effects, while
// "" also removes texts kept for a newer game.
void SettingsStore::reset(std::string_view prefix) {
  bool any = false;
  auto sweep = [&](auto& map) {
    for (auto it = map.begin(); it != map.end();) {
      // substr() stops at the end of the key, so a key shorter than the prefix simply fails to
      // match.
      if (std::string_view(it->first).substr(0, prefix.size()) == prefix) {
        // erase() returns the next entry. Advancing the erased iterator instead would be
        // undefined.
        it = map.erase(it);
        any = true;
      } else {
        ++it;
      }
    }
  };
  sweep(numbers_);
  sweep(texts_);
  if (any) changed();
}

// Writes whether or not the store is dirty, so callers who want to skip needless saves check
// dirty() first.
bool SettingsStore::flush() {
  if (!files_) {
    dirty_ = false;
    return true;
  }
  if (!unsavedBecause_.empty()) {
    Log::error(std::string(kTag) + ": not saved: " + unsavedBecause_);
    return false;
  }
  std::string bytes = serialize(numbers_, texts_);
  std::string error;
  StoreFile file(kTag, filePath_, kMaxFileBytes, *files_);
  // writeMain() logs its own failure. dirty_ is left as it was, so a pending change still shows
  // and a later flush() can try again.
  if (!file.writeMain(bytes, error)) return false;
  // The main file alone decides success; a failed backup is logged by writeBackup() and still
  // returns true. Writing the backup second leaves the previous one untouched until the new main
  // file is in place.
  dirty_ = false;
  file.writeBackup(bytes);
  return true;
}

SettingsStore& SettingsStore::current() {
  // Built on the first call and shared from then on. Changes made to it last until the program
  // ends but are not written to disk.
  static SettingsStore inMemory;
  return gCurrent ? *gCurrent : inMemory;
}

// Takes no ownership. Passing null returns current() to the in-memory store.
void SettingsStore::setCurrent(SettingsStore* store) { gCurrent = store; }

}  // namespace kestrel
