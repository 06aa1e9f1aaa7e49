// Saves go through a temporary file nobody else can have put in the way: a
// FIFO, a symlink or a file already at a name is never opened, followed or
// truncated, and two saves never share a name.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_test_support.h"
#include "platform/prefs/store_file.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using prefs_test::TempDir;
using prefs_test::withoutTempMark;
using Create = PrefsFiles::CreateResult;

// What another program may have left at a name, and how to check it is untouched.
struct Planted {
  const char* name;
  std::function<void(const TempDir&, const fs::path&)> plant;
  std::function<void(const TempDir&, const fs::path&)> untouched;
};

const std::vector<Planted>& plantedCases() {
  static const std::vector<Planted> cases{
      {"RegularFile", [](const TempDir&, const fs::path& at) { prefs_test::writeFile(at, "someone's"); },
       [](const TempDir&, const fs::path& at) { EXPECT_EQ(prefs_test::readFile(at), "someone's"); }},
      {"SymlinkToAFile",
       [](const TempDir& dir, const fs::path& at) {
         prefs_test::writeFile(dir / "victim", "keep me");
         fs::create_symlink(dir / "victim", at);
       },
       [](const TempDir& dir, const fs::path& at) {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at)));
         EXPECT_EQ(prefs_test::readFile(dir / "victim"), "keep me");
       }},
      {"DanglingSymlink",
       [](const TempDir& dir, const fs::path& at) { fs::create_symlink(dir / "nowhere", at); },
       [](const TempDir& dir, const fs::path&) { EXPECT_FALSE(fs::exists(dir / "nowhere")); }},
      // Opening a FIFO for writing with no reader would block the save for ever.
      {"Fifo", [](const TempDir&, const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       [](const TempDir&, const fs::path& at) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(at))); }},
  };
  return cases;
}

TEST(ExclusiveCreate, RefusesAnythingAlreadyAtTheName) {
  for (const Planted& c : plantedCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path at = dir / "prefs.json.~1-0.tmp";
    c.plant(dir, at);
    std::string error;
    EXPECT_EQ(PrefsFiles::system().createSynced(at, "new bytes", error), Create::Exists);
    c.untouched(dir, at);
  }
}

// Real files, except that the first temporary name a save picks already holds
// something planted there just before, checked right after the save met it
// (once the save is done it may clean the name up as one of its own).
class PlantingFiles : public prefs_test::FaultyFiles {
 public:
  using Step = std::function<void(const fs::path&)>;
  PlantingFiles(Step plant, Step check) : plant_(std::move(plant)), check_(std::move(check)) {}
  CreateResult createSynced(const fs::path& file, std::string_view bytes, std::string& error) override {
    names.push_back(file);
    if (names.size() != 1) return FaultyFiles::createSynced(file, bytes, error);
    plant_(file);
    CreateResult result = FaultyFiles::createSynced(file, bytes, error);
    check_(file);
    return result;
  }
  std::vector<fs::path> names;

 private:
  Step plant_;
  Step check_;
};

TEST(AtomicReplace, StepsAroundWhatIsPlantedAtItsTemporaryName) {
  for (const Planted& c : plantedCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PlantingFiles files([&](const fs::path& at) { c.plant(dir, at); },
                        [&](const fs::path& at) { c.untouched(dir, at); });
    std::string error;
    ASSERT_TRUE(replaceFileAtomically(files, dir / "prefs.json", "{\"a\":1}\n", error)) << error;
    EXPECT_EQ(prefs_test::readFile(dir / "prefs.json"), "{\"a\":1}\n");
    ASSERT_EQ(files.names.size(), 2u);
    EXPECT_NE(files.names[0], files.names[1]);
  }
}

TEST(AtomicReplace, EverySaveUsesItsOwnTemporaryNameInTheTargetFolder) {
  TempDir dir;
  PlantingFiles files([](const fs::path&) {}, [](const fs::path&) {});
  std::string error;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(replaceFileAtomically(files, dir / "prefs.json", "x", error));
  std::set<fs::path> unique(files.names.begin(), files.names.end());
  EXPECT_EQ(unique.size(), files.names.size());
  for (const fs::path& name : files.names) {
    EXPECT_EQ(name.parent_path(), dir.path());
    EXPECT_EQ(withoutTempMark(name.filename().string()), "prefs.json.tmp");
  }
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"prefs.json"});
}

// The pid of a process that has exited and been reaped.
pid_t deadPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(AtomicReplace, RemovesTemporaryFilesOfDeadWritersOnly) {
  TempDir dir;
  std::string dead = "prefs.json.~" + std::to_string(deadPid()) + "-0.tmp";
  std::string ours = "prefs.json.~" + std::to_string(::getpid()) + "-999999.tmp";
  // The parent process is alive: its save may be under way.
  std::string live = "prefs.json.~" + std::to_string(::getppid()) + "-0.tmp";
  std::string otherFile = "settings.json.~" + std::to_string(deadPid()) + "-0.tmp";
  // A dead writer's file only counts as stale once older than any save could take.
  std::string deadButRecent = "prefs.json.~" + std::to_string(deadPid()) + "-1.tmp";
  for (const std::string& name : {dead, ours, live, otherFile, deadButRecent})
    prefs_test::writeFile(dir / name, "old");
  for (const std::string& name : {dead, live, otherFile})
    fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  std::string error;
  ASSERT_TRUE(replaceFileAtomically(PrefsFiles::system(), dir / "prefs.json", "x", error)) << error;
  std::vector<std::string> expected{live, "prefs.json", otherFile, deadButRecent};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.listing(), expected);
}

// Real files, except that another save runs between this save's writing and
// its renaming, as a second game on the same folder may.
class InterleavedFiles : public prefs_test::FaultyFiles {
 public:
  std::function<void()> between;
  bool replace(const fs::path& from, const fs::path& to, std::string& error) override {
    if (between) std::exchange(between, nullptr)();
    return FaultyFiles::replace(from, to, error);
  }
};

TEST(AtomicReplace, ASecondGameSavingMidwayNeitherBreaksThisSaveNorLeavesAPartialFile) {
  TempDir dir;
  InterleavedFiles files;
  PreferenceStore first(dir.path(), files);
  first.setInt("game", 1);
  bool secondSaved = false;
  files.between = [&] {
    PreferenceStore second(dir.path());
    second.setInt("game", 2);
    secondSaved = second.flush();
    EXPECT_EQ(PreferenceStore(dir.path()).getInt("game"), 2);
  };
  LogCapture cap;
  EXPECT_TRUE(first.flush());
  EXPECT_TRUE(secondSaved);
  EXPECT_EQ(cap.errors(), 0);
  // The later rename wins, whole.
  EXPECT_EQ(PreferenceStore(dir.path()).getInt("game"), 1);
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

}  // namespace
}  // namespace kestrel
