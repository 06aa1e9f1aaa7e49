// Flush under failures and crashes at every step: whatever happens, the
// folder holds either the old or the new complete store, never a damaged one.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_test_support.h"

namespace kestrel {
namespace {

using prefs_test::FaultyFiles;
using prefs_test::SimulatedCrash;
using prefs_test::TempDir;
using prefs_test::Values;
using Fault = FaultyFiles::Fault;

const Values kOld{{"lives", 3}, {"score", 100}};
const Values kNew{{"lives", 2}, {"medals", 1}};

const char* faultName(Fault fault) {
  switch (fault) {
    case Fault::Crash: return "Crash";
    case Fault::TornCrash: return "TornWriteThenCrash";
    case Fault::Fail: return "Fail";
    case Fault::TornFail: return "TornWriteThenFail";
  }
  return "?";
}

// A folder holding kOld, and a store on it (through FaultyFiles) whose memory
// copy is kNew, ready to flush.
class FlushUnderFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    PreferenceStore old(dir_.path());
    for (const auto& [key, value] : kOld) old.setInt(key, value);
    ASSERT_TRUE(old.flush());
  }

  PreferenceStore& storeWithNewValues() {
    store_.emplace(dir_.path(), files_);
    store_->deleteAll();
    for (const auto& [key, value] : kNew) store_->setInt(key, value);
    files_.clear();
    return *store_;
  }

  // What a fresh start finds in the folder, checking it never meets a damaged file.
  Values reloadChecked() {
    LogCapture cap;
    PreferenceStore reloaded(dir_.path());
    EXPECT_EQ(cap.errors(), 0);
    for (const std::string& name : dir_.listing()) {
      EXPECT_EQ(name.find(".damaged"), std::string::npos) << name;
    }
    return reloaded.values();
  }

  bool hasTempFile() {
    auto names = dir_.listing();
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".tmp"); });
  }

  TempDir dir_;
  FaultyFiles files_;
  std::optional<PreferenceStore> store_;
};

// The operations of a clean flush, in order. Every fault test walks this list.
std::vector<std::string> cleanFlushSteps(const std::string& folderName) {
  return {"mkdir " + folderName,   "write prefs.json.tmp",     "rename prefs.json.tmp prefs.json",
          "syncdir " + folderName, "write prefs.json.bak.tmp", "rename prefs.json.bak.tmp prefs.json.bak",
          "syncdir " + folderName};
}
constexpr int kMainRenameStep = 2;
constexpr int kFlushStepCount = 7;

TEST_F(FlushUnderFaults, CleanFlushWritesATempFileThenRenamesAndSyncs) {
  ASSERT_TRUE(storeWithNewValues().flush());
  ASSERT_EQ(files_.operations(), cleanFlushSteps(dir_.path().filename().string()));
  ASSERT_EQ(files_.operations().size(), static_cast<std::size_t>(kFlushStepCount));
  EXPECT_EQ(reloadChecked(), kNew);
}

class FaultAtStep : public FlushUnderFaults, public ::testing::WithParamInterface<std::tuple<int, Fault>> {};
using CrashAtStep = FaultAtStep;
using FailureAtStep = FaultAtStep;

TEST_P(CrashAtStep, LeavesOldOrNewCompleteStore) {
  auto [step, fault] = GetParam();
  PreferenceStore& store = storeWithNewValues();
  files_.inject(step, fault);
  EXPECT_THROW(store.flush(), SimulatedCrash);
  // The crash happened before that step ran, so only earlier steps took effect.
  EXPECT_EQ(reloadChecked(), step > kMainRenameStep ? kNew : kOld);
}

TEST_P(FailureAtStep, IsReportedAndLosesNothing) {
  auto [step, fault] = GetParam();
  PreferenceStore& store = storeWithNewValues();
  files_.inject(step, fault);
  LogCapture cap;
  bool saved = store.flush();
  // Up to and including the rename the old file stands; after it the main
  // file already holds the memory copy and only the backup may be stale.
  EXPECT_EQ(saved, step > kMainRenameStep);
  EXPECT_EQ(cap.errors(), 1);
  EXPECT_EQ(store.values(), kNew) << "the memory copy must survive";
  EXPECT_EQ(store.dirty(), !saved);
  EXPECT_FALSE(hasTempFile()) << "a failed write must remove its temporary file";
  EXPECT_EQ(reloadChecked(), saved ? kNew : kOld);
}

std::string stepName(const ::testing::TestParamInfo<std::tuple<int, Fault>>& info) {
  return "Step" + std::to_string(std::get<0>(info.param)) + "_" + faultName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CrashAtStep,
                         ::testing::Combine(::testing::Range(0, kFlushStepCount),
                                            ::testing::Values(Fault::Crash, Fault::TornCrash)),
                         stepName);
INSTANTIATE_TEST_SUITE_P(EveryStep, FailureAtStep,
                         ::testing::Combine(::testing::Range(0, kFlushStepCount),
                                            ::testing::Values(Fault::Fail, Fault::TornFail)),
                         stepName);

TEST_F(FlushUnderFaults, StaleTempFileFromACrashIsIgnoredAndReplaced) {
  PreferenceStore& store = storeWithNewValues();
  files_.inject(2, Fault::TornCrash);  // dies just before the rename
  EXPECT_THROW(store.flush(), SimulatedCrash);
  ASSERT_TRUE(hasTempFile());

  PreferenceStore next(dir_.path());
  EXPECT_EQ(next.values(), kOld);
  next.setInt("lives", 9);
  ASSERT_TRUE(next.flush());
  EXPECT_FALSE(hasTempFile());
  EXPECT_EQ(PreferenceStore(dir_.path()).getInt("lives"), 9);
}

TEST_F(FlushUnderFaults, UnreadableMainFileIsLeftAloneAndTheBackupUsed) {
  files_.inject(0, Fault::Fail);  // the first read: prefs.json
  LogCapture cap;
  PreferenceStore store(dir_.path(), files_);
  EXPECT_EQ(store.values(), kOld);
  EXPECT_EQ(cap.count("prefs: cannot read " + (dir_ / "prefs.json").string(), true), 1);
  EXPECT_EQ(
      cap.count("prefs: " + (dir_ / "prefs.json").string() +
                " exists but cannot be read; playing on the backup, and nothing is saved over it this run"),
      1);
  // Saving would replace what may be the player's whole progress with this run's few keys.
  store.setInt("lives", 1);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(cap.count("prefs: not saved: " + (dir_ / "prefs.json").string() + " exists but cannot be read"),
            1);
  EXPECT_EQ(files_.operations(), (std::vector<std::string>{"read prefs.json", "read prefs.json.bak"}))
      << "nothing may be moved or written over a file we could not read";
}

TEST(PreferenceStoreFlush, FolderThatCannotBeCreatedFailsAndKeepsTheMemoryCopy) {
  TempDir dir;
  prefs_test::writeFile(dir / "blocker", "a regular file");
  LogCapture cap;
  PreferenceStore store(dir / "blocker" / "data");
  EXPECT_TRUE(cap.lines().empty());
  store.setInt("lives", 3);

  EXPECT_FALSE(store.flush());
  EXPECT_EQ(cap.errors(), 1);
  EXPECT_EQ(cap.count("prefs: cannot save " + (dir / "blocker" / "data" / "prefs.json").string(), true), 1);
  EXPECT_EQ(store.values(), (Values{{"lives", 3}}));
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(prefs_test::readFile(dir / "blocker"), "a regular file");
}

}  // namespace
}  // namespace kestrel
