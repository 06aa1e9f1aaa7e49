#pragma once
// Helpers for the preference store tests: a scratch folder, raw file access,
// and file operations that fail or "crash" at a chosen step.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/prefs/prefs_files.h"

namespace kestrel::prefs_test {

using Values = std::map<std::string, int, std::less<>>;

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Names of everything in the folder, sorted.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write test file " + file.string());
}

// nullopt when the file does not exist.
inline std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Thrown by FaultyFiles to stand for the process dying at that moment.
struct SimulatedCrash {};

// Passes every operation to the real file system and records it, except the
// one chosen to fail.
class FaultyFiles : public PrefsFiles {
 public:
  enum class Fault {
    Crash,      // die before the operation starts
    TornCrash,  // writes: die after writing half the bytes (others: as Crash)
    Fail,       // the operation reports an error without doing anything
    TornFail,   // writes: half the bytes reach the file, then an error (disk full)
  };

  void inject(int operation, Fault fault) {
    faultAt_ = operation;
    fault_ = fault;
  }
  void clear() {
    operations_.clear();
    faultAt_ = -1;
  }
  // One entry per operation since the last clear: "write prefs.json.tmp", ...
  const std::vector<std::string>& operations() const { return operations_; }

  ReadResult read(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                  std::string& error) override {
    if (faulted("read", file, nullptr, error)) return ReadResult::Failed;
    return real().read(file, maxBytes, bytes, error);
  }
  bool createDirectories(const std::filesystem::path& dir, std::string& error) override {
    return !faulted("mkdir", dir, nullptr, error) && real().createDirectories(dir, error);
  }
  bool writeSynced(const std::filesystem::path& file, std::string_view bytes, std::string& error) override {
    return !faulted("write", file, &bytes, error) && real().writeSynced(file, bytes, error);
  }
  bool replace(const std::filesystem::path& from, const std::filesystem::path& to,
               std::string& error) override {
    return !faulted("rename", from, nullptr, error, to) && real().replace(from, to, error);
  }
  MoveResult moveAside(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& error) override {
    if (faulted("move", from, nullptr, error, to)) return MoveResult::Failed;
    return real().moveAside(from, to, error);
  }
  bool syncDirectory(const std::filesystem::path& dir, std::string& error) override {
    return !faulted("syncdir", dir, nullptr, error) && real().syncDirectory(dir, error);
  }
  bool remove(const std::filesystem::path& file) override {
    std::string ignored;
    return !faulted("remove", file, nullptr, ignored) && real().remove(file);
  }

 private:
  static PrefsFiles& real() { return PrefsFiles::system(); }

  // Records the operation; true when it must report failure. Throws for crashes.
  bool faulted(const char* verb, const std::filesystem::path& file, const std::string_view* bytes,
               std::string& error, const std::filesystem::path& to = {}) {
    std::string name = std::string(verb) + " " + file.filename().string();
    if (!to.empty()) name += " " + to.filename().string();
    operations_.push_back(name);
    if (static_cast<int>(operations_.size()) - 1 != faultAt_) return false;
    bool torn = fault_ == Fault::TornCrash || fault_ == Fault::TornFail;
    if (torn && bytes) {
      std::string ignored;
      real().writeSynced(file, bytes->substr(0, bytes->size() / 2), ignored);
    }
    if (fault_ == Fault::Crash || fault_ == Fault::TornCrash) throw SimulatedCrash{};
    error = "No space left on device (injected)";
    return true;
  }

  std::vector<std::string> operations_;
  int faultAt_ = -1;
  Fault fault_ = Fault::Fail;
};

}  // namespace kestrel::prefs_test
