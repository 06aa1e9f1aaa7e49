#include "platform/prefs/store_file.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace kestrel {
namespace {

constexpr const char* kBackupSuffix = ".bak";
constexpr std::string_view kTempMark = ".~";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr int kTempAttempts = 16;
constexpr std::chrono::seconds kStaleAfter{60};
constexpr const char* kDamagedSuffix = ".damaged";
constexpr int kMaxDamagedCopies = 1000;

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  std::filesystem::path dir = file.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// <name>.~<pid>-<n>.tmp: unique per process and save, so two games on one
// folder never write the same temporary file, and a stale one names its owner.
std::filesystem::path tempPathFor(const std::filesystem::path& target) {
  static std::atomic<unsigned> next{0};
  std::string name = target.filename().string();
  name += kTempMark;
  name += std::to_string(::getpid()) + "-" + std::to_string(next.fetch_add(1));
  name += kTempSuffix;
  return target.parent_path() / name;
}

// Temporary files of saves under way in this process (two stores may share a
// folder), which the clean-up below must leave alone.
std::mutex inFlightMutex;
std::set<std::filesystem::path> inFlight;

struct InFlight {
  explicit InFlight(std::filesystem::path p) : path(std::move(p)) {
    std::lock_guard<std::mutex> lock(inFlightMutex);
    inFlight.insert(path);
  }
  ~InFlight() {
    std::lock_guard<std::mutex> lock(inFlightMutex);
    inFlight.erase(path);
  }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
  std::filesystem::path path;
};

// Temporary files of target left by a crash: this process's that no save is
// using, or those of a process that is gone.
void removeStaleTemps(PrefsFiles& files, const std::filesystem::path& target) {
  std::string prefix = target.filename().string();
  prefix += kTempMark;
  std::error_code ec;
  std::filesystem::directory_iterator it(folderOf(target), ec);
  if (ec) return;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(kTempSuffix)) continue;
    long pid = 0;
    const char* first = name.data() + prefix.size();
    auto [end, err] = std::from_chars(first, name.data() + name.size(), pid);
    if (err != std::errc() || end == first || *end != '-' || pid <= 0) continue;
    const std::filesystem::path path = target.parent_path() / name;
    bool stale = false;
    if (pid == ::getpid()) {
      std::lock_guard<std::mutex> lock(inFlightMutex);
      stale = inFlight.count(path) == 0;
    } else {
      // Another pid namespace (a container on a shared folder) may see a
      // live writer as gone: only a file older than any save is taken.
      std::error_code timeEc;
      const auto written = std::filesystem::last_write_time(path, timeEc);
      stale = !timeEc && std::filesystem::file_time_type::clock::now() - written > kStaleAfter &&
              ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }
    if (stale) files.remove(path);
  }
}

}  // namespace

bool replaceFileAtomically(PrefsFiles& files, const std::filesystem::path& target, std::string_view bytes,
                           std::string& error) {
  std::optional<InFlight> temp;
  PrefsFiles::CreateResult created = PrefsFiles::CreateResult::Exists;
  // Something already at a fresh name was put there by someone else: never
  // write through it or wait on it, take the next name.
  for (int attempt = 0; attempt < kTempAttempts && created == PrefsFiles::CreateResult::Exists; ++attempt) {
    temp.emplace(tempPathFor(target));
    created = files.createSynced(temp->path, bytes, error);
  }
  const std::filesystem::path& path = temp->path;
  if (created != PrefsFiles::CreateResult::Written) {
    error = "writing " + path.string() + ": " + error;
    // Only a file this save created may be removed.
    if (created == PrefsFiles::CreateResult::Failed) files.remove(path);
    return false;
  }
  if (!files.replace(path, target, error)) {
    error = "renaming " + path.string() + " to " + target.filename().string() + ": " + error;
    files.remove(path);
    return false;
  }
  temp.reset();
  removeStaleTemps(files, target);
  return true;
}

StoreFile::StoreFile(std::string tag, std::filesystem::path file, std::size_t maxBytes, PrefsFiles& files)
    : tag_(std::move(tag)), file_(std::move(file)), maxBytes_(maxBytes), files_(&files) {}

std::filesystem::path StoreFile::backupPath() const { return withSuffix(file_, kBackupSuffix); }

StoreFile::Read StoreFile::read(const std::filesystem::path& copy, std::string& bytes) {
  std::string error;
  switch (files_->read(copy, maxBytes_, bytes, error)) {
    case PrefsFiles::ReadResult::Missing: return Read::Missing;
    case PrefsFiles::ReadResult::Failed:
      Log::error(tag_ + ": cannot read " + copy.string() + ": " + error);
      return Read::Unreadable;
    case PrefsFiles::ReadResult::TooLarge:
      Log::error(tag_ + ": " + copy.string() + " is damaged: larger than " + std::to_string(maxBytes_) +
                 " bytes");
      setAside(copy);
      return Read::TooLarge;
    case PrefsFiles::ReadResult::Ok: break;
  }
  return Read::Ok;
}

void StoreFile::setAside(const std::filesystem::path& copy) {
  std::filesystem::path target = withSuffix(copy, kDamagedSuffix);
  std::string error;
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    switch (files_->moveAside(copy, target, error)) {
      case PrefsFiles::MoveResult::Moved:
        Log::normal(tag_ + ": damaged file kept as " + target.string());
        return;
      case PrefsFiles::MoveResult::Failed:
        Log::error(tag_ + ": cannot keep damaged " + copy.string() + " aside: " + error);
        return;
      case PrefsFiles::MoveResult::TargetExists:
        target = withSuffix(copy, std::string(kDamagedSuffix) + "." + std::to_string(n));
        break;
    }
  }
  Log::error(tag_ + ": cannot keep damaged " + copy.string() + " aside: too many damaged copies already");
}

// A temporary file in the same folder, synced, then renamed over target (the
// caller syncs the folder so the rename sticks). A crash at any point leaves
// target either old or new, never partial.
bool StoreFile::writeCopy(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
  return replaceFileAtomically(*files_, target, bytes, error);
}

bool StoreFile::writeMain(std::string_view bytes, std::string& error) {
  std::filesystem::path dir = folderOf(file_);
  if (!files_->createDirectories(dir, error)) {
    error = "cannot create folder " + dir.string() + ": " + error;
    Log::error(tag_ + ": cannot save " + file_.string() + ": " + error);
    return false;
  }
  if (!writeCopy(file_, bytes, error)) {
    Log::error(tag_ + ": cannot save " + file_.string() + ": " + error);
    return false;
  }
  return true;
}

void StoreFile::writeBackup(std::string_view bytes) {
  std::filesystem::path dir = folderOf(file_);
  std::string error;
  if (!files_->syncDirectory(dir, error)) {
    Log::error(tag_ + ": saved " + file_.string() + " but could not sync its folder: " + error);
  }
  if (!writeCopy(backupPath(), bytes, error)) {
    Log::error(tag_ + ": saved " + file_.string() + " but could not refresh the backup: " + error);
  } else if (!files_->syncDirectory(dir, error)) {
    Log::error(tag_ + ": saved " + file_.string() + " but could not sync its folder: " + error);
  }
}

}  // namespace kestrel
