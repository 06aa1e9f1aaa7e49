#include "platform/prefs/store_file.h"

#include <utility>

#include "platform/core/log.h"

namespace kestrel {
namespace {

constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kTempSuffix = ".tmp";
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

}  // namespace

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
  std::filesystem::path temp = withSuffix(target, kTempSuffix);
  if (!files_->writeSynced(temp, bytes, error)) {
    error = "writing " + temp.string() + ": " + error;
    files_->remove(temp);
    return false;
  }
  if (!files_->replace(temp, target, error)) {
    error = "renaming " + temp.string() + " to " + target.filename().string() + ": " + error;
    files_->remove(temp);
    return false;
  }
  return true;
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
