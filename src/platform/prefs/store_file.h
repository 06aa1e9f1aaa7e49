#pragma once
// One store file and its .bak mirror, read and written the careful way both
// stores share: reads capped in size, damaged copies kept aside under a name
// never used before, and saves that replace the file atomically (a synced
// temporary file renamed over it) before the mirror is refreshed. Log lines
// start with the store's tag ("prefs", "settings").

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_files.h"

namespace kestrel {

// Writes bytes to a temporary file of a name no one else uses, in target's
// folder, created exclusively (never through a symlink or into a FIFO), synced,
// then renamed over target. A crash leaves target old or new, never partial;
// a failure removes the temporary file. The caller syncs the folder.
bool replaceFileAtomically(PrefsFiles& files, const std::filesystem::path& target, std::string_view bytes,
                           std::string& error);

class StoreFile {
 public:
  enum class Read { Missing, Unreadable, TooLarge, Ok };

  StoreFile(std::string tag, std::filesystem::path file, std::size_t maxBytes, PrefsFiles& files);

  const std::filesystem::path& path() const { return file_; }
  std::filesystem::path backupPath() const;
  const std::string& tag() const { return tag_; }

  // Reads one copy (the file or its backup) into bytes. An unreadable copy is
  // logged and left where it is (it may be fine and only unreadable now); a
  // too large one is logged and set aside.
  Read read(const std::filesystem::path& copy, std::string& bytes);
  // Moves a damaged copy to <copy>.damaged, or .damaged.N when that exists.
  void setAside(const std::filesystem::path& copy);

  // Creates the folder and replaces the file with bytes. False (logged, the
  // reason in error) when the file does not hold them afterwards.
  bool writeMain(std::string_view bytes, std::string& error);
  // After writeMain: makes the rename durable and refreshes the backup.
  // Failures here are only logged: the main file already holds bytes.
  void writeBackup(std::string_view bytes);

 private:
  bool writeCopy(const std::filesystem::path& target, std::string_view bytes, std::string& error);

  std::string tag_;
  std::filesystem::path file_;
  std::size_t maxBytes_;
  PrefsFiles* files_;
};

}  // namespace kestrel
