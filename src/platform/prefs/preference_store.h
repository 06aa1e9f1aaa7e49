#pragma once
// The game's saved settings and progress: named 32-bit ints kept in memory and
// written to <data folder>/prefs.json on flush. The file is replaced
// atomically and mirrored to prefs.json.bak, so a crash or a damaged file
// never costs more than the changes since the last flush.
//
// A damaged file (not JSON, not an object, over kMaxFileBytes) or one with
// entries that are not 32-bit ints is logged, kept aside as
// prefs.json.damaged (or .damaged.N, never overwritten), and what can be
// recovered (the backup, else the file's good entries) is written back at
// once. A file that exists but cannot be read (no permission, a FIFO, a
// folder) is never replaced: the store runs on the backup or empty, and
// refuses to save.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_files.h"
#include "platform/prefs/store_file.h"

namespace kestrel {

class PreferenceStore {
 public:
  // Files bigger than this are treated as damaged without reading them.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  explicit PreferenceStore(std::filesystem::path dataDir);  // loads dataDir/prefs.json now
  // As above with the file operations replaced (fault-injection tests). files must outlive the store.
  PreferenceStore(std::filesystem::path dataDir, PrefsFiles& files);
  PreferenceStore();   // in-memory only: flush does nothing and returns true (tests, tools)
  ~PreferenceStore();  // does not flush; if this is current(), current() falls back to the default
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int getInt(std::string_view key, int defaultValue = 0) const;
  void setInt(std::string_view key, int value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();
  bool flush();  // true when the file now holds the memory copy
  const std::map<std::string, int, std::less<>>& values() const { return values_; }  // sorted
  const std::filesystem::path& filePath() const { return filePath_; }                // empty for in-memory
  std::filesystem::path backupPath() const;                                          // empty for in-memory
  bool dirty() const { return dirty_; }  // changed since load/flush
  // Flushes that failed since the store was made (the repair at load counts),
  // and the last one's reason; front ends watch these to tell the player.
  int failedSaves() const { return failedSaves_; }
  const std::string& lastSaveError() const { return lastSaveError_; }
  // Set when the file exists but could not be read at load: every flush then
  // fails with this reason rather than replace what may be the player's progress.
  const std::string& unsavedBecause() const { return unsavedBecause_; }

  // $XDG_DATA_HOME/kestrel, else ~/.local/share/kestrel, else the current folder.
  static std::filesystem::path defaultDataDir();
  // The store the game uses. Never null: until a front end sets one, an in-memory store.
  static PreferenceStore& current();
  static void setCurrent(PreferenceStore* store);  // nullptr restores the in-memory default

 private:
  using Values = std::map<std::string, int, std::less<>>;
  enum class ReadOutcome { Missing, Unreadable, Damaged, Partial, Good };

  void load();
  ReadOutcome readCopy(StoreFile& file, const std::filesystem::path& copy, Values& values);
  StoreFile storeFile() const;
  bool saveFailed(std::string reason);  // counts it (the caller logs it), returns false

  std::filesystem::path filePath_;
  Values values_;
  PrefsFiles* files_ = nullptr;  // null for in-memory
  bool dirty_ = false;
  std::string unsavedBecause_;
  int failedSaves_ = 0;
  std::string lastSaveError_;
};

}  // namespace kestrel
