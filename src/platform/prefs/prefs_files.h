#pragma once
// The file operations the preference store needs, behind an interface so tests
// can make any step fail or "crash" and prove the store survives it. Every
// operation reports failure as text for the log line instead of throwing.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

class PrefsFiles {
 public:
  enum class ReadResult { Ok, Missing, TooLarge, Failed };
  enum class MoveResult { Moved, TargetExists, Failed };
  enum class CreateResult { Written, Exists, Failed };

  virtual ~PrefsFiles() = default;

  // Reads the whole file into bytes when it holds at most maxBytes bytes.
  // Never reads more than maxBytes + 1 bytes, so a huge file costs nothing.
  virtual ReadResult read(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                          std::string& error) = 0;
  virtual bool createDirectories(const std::filesystem::path& dir, std::string& error) = 0;
  // Creates file, which must not exist yet (Exists when anything has that name,
  // a symlink or a FIFO included: nothing is followed or opened), writes every
  // byte and fsyncs it. After a failure the file may hold any prefix of bytes.
  virtual CreateResult createSynced(const std::filesystem::path& file, std::string_view bytes,
                                    std::string& error) = 0;
  // Atomically puts from in place of to (rename within one folder).
  virtual bool replace(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& error) = 0;
  // Moves from to to, but never over an existing to.
  virtual MoveResult moveAside(const std::filesystem::path& from, const std::filesystem::path& to,
                               std::string& error) = 0;
  // Makes renames inside dir durable.
  virtual bool syncDirectory(const std::filesystem::path& dir, std::string& error) = 0;
  // True when file does not exist afterwards.
  virtual bool remove(const std::filesystem::path& file) = 0;

  // The real file system (POSIX calls).
  static PrefsFiles& system();
};

}  // namespace kestrel
