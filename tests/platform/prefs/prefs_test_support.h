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
#include "support/temp_dir.h"

namespace kestrel::prefs_test {

using Values = std::map<std::string, int, std::less<>>;

using test::readFile;
using test::TempDir;
using test::writeFile;

// Thrown by FaultyFiles to stand for the process dying at that moment.
struct SimulatedCrash {};

// Passes every operation to the real file system and records it, except the
// one chosen to fail.
// "prefs.json.~123-4.tmp" -> "prefs.json.tmp": the step lists name a save's
// temporary file without the part that makes it unique.
inline std::string withoutTempMark(std::string name) {
  std::size_t mark = name.find(".~");
  if (mark != std::string::npos && name.ends_with(".tmp")) name.erase(mark, name.size() - 4 - mark);
  return name;
}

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
  CreateResult createSynced(const std::filesystem::path& file, std::string_view bytes,
                            std::string& error) override {
    if (faulted("write", file, &bytes, error)) return CreateResult::Failed;
    return real().createSynced(file, bytes, error);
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
    std::string name = std::string(verb) + " " + withoutTempMark(file.filename().string());
    if (!to.empty()) name += " " + withoutTempMark(to.filename().string());
    operations_.push_back(name);
    if (static_cast<int>(operations_.size()) - 1 != faultAt_) return false;
    bool torn = fault_ == Fault::TornCrash || fault_ == Fault::TornFail;
    if (torn && bytes) {
      std::string ignored;
      real().createSynced(file, bytes->substr(0, bytes->size() / 2), ignored);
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
