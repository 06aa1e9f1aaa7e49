#include "platform/prefs/preference_store.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/prefs_json.h"

namespace kestrel {
namespace {

constexpr const char* kFileName = "prefs.json";
PreferenceStore* gCurrent = nullptr;

const char* envOrNull(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path dataDir)
    : PreferenceStore(std::move(dataDir), PrefsFiles::system()) {}

PreferenceStore::PreferenceStore(std::filesystem::path dataDir, PrefsFiles& files) : files_(&files) {
  if (dataDir.empty()) dataDir = defaultDataDir();
  filePath_ = dataDir / kFileName;
  load();
}

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() {
  if (gCurrent == this) gCurrent = nullptr;
}

std::filesystem::path PreferenceStore::backupPath() const {
  return filePath_.empty() ? std::filesystem::path() : storeFile().backupPath();
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void PreferenceStore::setInt(std::string_view key, int value) {
  // The file is UTF-8 JSON; a key that cannot be written must not get in.
  if (!prefs_json::isValidUtf8(key)) {
    Log::error("prefs: key " + prefs_json::quotedKey(key) + " refused: not valid UTF-8");
    return;
  }
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else if (it->second != value) {
    it->second = value;
  } else {
    return;
  }
  dirty_ = true;
}

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferenceStore::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

StoreFile PreferenceStore::storeFile() const { return StoreFile("prefs", filePath_, kMaxFileBytes, *files_); }

// Reads one copy (the main file or the backup) into values, logging what is
// wrong. Damaged copies are moved aside so they can be inspected and are not
// read again.
PreferenceStore::ReadOutcome PreferenceStore::readCopy(StoreFile& file, const std::filesystem::path& copy,
                                                       Values& values) {
  std::string bytes;
  switch (file.read(copy, bytes)) {
    case StoreFile::Read::Missing: return ReadOutcome::Missing;
    case StoreFile::Read::Unreadable: return ReadOutcome::Unreadable;
    case StoreFile::Read::TooLarge: return ReadOutcome::Damaged;
    case StoreFile::Read::Ok: break;
  }
  prefs_json::Parsed parsed = prefs_json::parse(bytes);
  if (!parsed.fatal.empty()) {
    Log::error("prefs: " + copy.string() + " is damaged: " + parsed.fatal);
    file.setAside(copy);
    return ReadOutcome::Damaged;
  }
  values = std::move(parsed.values);
  if (parsed.skipped.empty()) return ReadOutcome::Good;
  for (const std::string& why : parsed.skipped) Log::error("prefs: " + copy.string() + ": " + why);
  // The skipped entries exist only in that file; keep it whole.
  file.setAside(copy);
  return ReadOutcome::Partial;
}

void PreferenceStore::load() {
  StoreFile file = storeFile();
  ReadOutcome main = readCopy(file, filePath_, values_);
  if (main == ReadOutcome::Good) return;
  // The backup is a complete copy of the last flush. Main missing with a
  // backup present means a damaged main file was set aside and never
  // replaced (or someone deleted only the main file). A main file with bad
  // entries loses to a good backup: the backup has them all.
  Values backup;
  ReadOutcome fromBackup = readCopy(file, backupPath(), backup);
  bool useBackup =
      fromBackup == ReadOutcome::Good || (fromBackup == ReadOutcome::Partial && main != ReadOutcome::Partial);
  if (useBackup) {
    values_ = std::move(backup);
    Log::normal("prefs: restored " + std::to_string(values_.size()) + " values from " +
                backupPath().string());
  } else if (main == ReadOutcome::Partial) {
    Log::normal("prefs: kept the " + std::to_string(values_.size()) + " good values of " +
                filePath_.string());
  } else if (main != ReadOutcome::Missing || fromBackup != ReadOutcome::Missing) {
    Log::normal("prefs: no usable backup; starting with empty preferences");
  }
  if (main == ReadOutcome::Unreadable) {
    // We never saw what it holds, so it may be the player's whole progress:
    // never replace it. This run plays on what we have and saves nothing.
    unsavedBecause_ = filePath_.string() + " exists but cannot be read";
    Log::error("prefs: " + unsavedBecause_ + "; playing on " + (useBackup ? "the backup" : "defaults") +
               ", and nothing is saved over it this run");
    return;
  }
  if (!useBackup && main != ReadOutcome::Partial) return;
  // Write the repaired store now, so the next start finds a clean file instead
  // of depending on the game flushing before it quits.
  dirty_ = true;
  flush();
}

bool PreferenceStore::saveFailed(std::string reason) {
  ++failedSaves_;
  lastSaveError_ = std::move(reason);
  return false;
}

bool PreferenceStore::flush() {
  if (!files_) {
    dirty_ = false;
    return true;
  }
  if (!unsavedBecause_.empty()) {
    Log::error("prefs: not saved: " + unsavedBecause_);
    return saveFailed(unsavedBecause_);
  }
  std::string bytes = prefs_json::serialize(values_);
  std::string error;
  StoreFile file = storeFile();
  if (!file.writeMain(bytes, error)) return saveFailed(error);
  dirty_ = false;
  // From here on the main file holds the memory copy, so later failures are
  // only logged: at worst the backup is a complete older store.
  file.writeBackup(bytes);
  return true;
}

std::filesystem::path PreferenceStore::defaultDataDir() {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  if (const char* xdg = envOrNull("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "kestrel";
  }
  if (const char* home = envOrNull("HOME"))
    return std::filesystem::path(home) / ".local" / "share" / "kestrel";
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path(".") : here;
}

PreferenceStore& PreferenceStore::current() {
  static PreferenceStore inMemory;
  return gCurrent ? *gCurrent : inMemory;
}

void PreferenceStore::setCurrent(PreferenceStore* store) { gCurrent = store; }

}  // namespace kestrel
