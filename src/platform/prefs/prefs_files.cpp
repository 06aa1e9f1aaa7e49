#include "platform/prefs/prefs_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/core/file_read.h"
#include "platform/core/file_write.h"

namespace kestrel {
namespace {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

class SystemFiles final : public PrefsFiles {
 public:
  ReadResult read(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                  std::string& error) override {
    std::string why;
    switch (readRegularFile(file, maxBytes, bytes, why)) {
      case FileReadResult::Ok: return ReadResult::Ok;
      // A missing parent folder (or one that is a file) means no store either.
      case FileReadResult::Missing: return ReadResult::Missing;
      case FileReadResult::TooLarge: return ReadResult::TooLarge;
      // A FIFO or a folder in its place is not ours to move or replace.
      case FileReadResult::NotRegular: error = "it " + why; return ReadResult::Failed;
      case FileReadResult::Failed: break;
    }
    // The store words its own line around the bare reason.
    constexpr std::string_view kPrefix = "cannot be read (";
    if (why.rfind(kPrefix, 0) == 0 && why.back() == ')')
      why = why.substr(kPrefix.size(), why.size() - kPrefix.size() - 1);
    error = why;
    return ReadResult::Failed;
  }

  bool createDirectories(const std::filesystem::path& dir, std::string& error) override {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && !std::filesystem::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) error = ec.message();
    return !ec;
  }

  CreateResult createSynced(const std::filesystem::path& file, std::string_view bytes,
                            std::string& error) override {
    // O_EXCL with O_CREAT refuses any existing name, a dangling symlink included.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = errnoText(errno);
      return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    }
    bool ok = writeFully(fd, bytes, error);
    if (ok && ::fsync(fd) != 0) {
      error = "fsync: " + errnoText(errno);
      ok = false;
    }
    // close can report a delayed write error (e.g. on network folders).
    if (::close(fd) != 0 && ok) {
      error = "close: " + errnoText(errno);
      ok = false;
    }
    return ok ? CreateResult::Written : CreateResult::Failed;
  }

  bool replace(const std::filesystem::path& from, const std::filesystem::path& to,
               std::string& error) override {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errnoText(errno);
    return false;
  }

  MoveResult moveAside(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& error) override {
    // link refuses an existing target atomically, unlike rename.
    if (::link(from.c_str(), to.c_str()) == 0) {
      if (::unlink(from.c_str()) == 0) return MoveResult::Moved;
      error = errnoText(errno);
      return MoveResult::Failed;
    }
    if (errno == EEXIST) return MoveResult::TargetExists;
    // Folders without hard links (some removable media): check, then rename.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return MoveResult::TargetExists;
    if (::rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
    error = errnoText(errno);
    return MoveResult::Failed;
  }

  bool syncDirectory(const std::filesystem::path& dir, std::string& error) override {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      error = errnoText(errno);
      return false;
    }
    bool ok = ::fsync(fd) == 0;
    // Some file systems cannot sync a folder at all; there is nothing more to do there.
    if (!ok && errno == EINVAL) ok = true;
    if (!ok) error = "fsync folder: " + errnoText(errno);
    ::close(fd);
    return ok;
  }

  bool remove(const std::filesystem::path& file) override {
    return ::unlink(file.c_str()) == 0 || errno == ENOENT;
  }
};

}  // namespace

PrefsFiles& PrefsFiles::system() {
  static SystemFiles files;
  return files;
}

}  // namespace kestrel
