/*
 * Checks how achievement progress is accepted, kept and saved for the signed-in user. The
 * achievements class is static and works on the current `PreferenceStore` and the settings, so the
 * fixture puts a store on a temporary folder in place and calls `reload` to drop what an earlier
 * test left in memory. The tests then report progress and compare three things: the callback's
 * answer, the value in memory and the JSON file.
 */
#include "platform/services/achievements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_test_support.h"
#include "services_test_support.h"

namespace kestrel::test {
namespace {

using prefs_test::readFile;
using prefs_test::TempDir;
using prefs_test::writeFile;

class AchievementsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Settings::set("achievements.localUser", "Pilot");
    // The store has to be in place before `reload`, which reads the progress from that store's
    // folder.
    PreferenceStore::setCurrent(&store);
    Achievements::reload();
  }
  void TearDown() override {
    // The store is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    PreferenceStore::setCurrent(nullptr);
    Achievements::reload();
    SettingsTest::TearDown();
  }

  // Reports and returns what the callback said (nullopt if it was not called).
  static std::optional<bool> report(const std::string& id, double percent) {
    std::optional<bool> ok;
    // The callback writes to a local variable by reference, so this relies on the answer coming
    // before the call returns.
    Achievements::reportProgress(id, percent, [&](bool r) { ok = r; });
    return ok;
  }

  nlohmann::json savedFile() const {
    auto text = readFile(dir / Achievements::kFileName);
    // Parsing with false as the last argument throws nothing on bad text and gives a discarded
    // value; a missing file gives null.
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  }

  // Declared before `store`, which is built from its path.
  TempDir dir;
  PreferenceStore store{dir.path()};
  LogCapture log;
};

TEST_F(AchievementsTest, SignedInUserComesFromTheSettings) {
  EXPECT_TRUE(Achievements::isAuthenticated());
  EXPECT_EQ(Achievements::localUser(), "Pilot");
  bool answered = false;
  Achievements::authenticate([&](bool ok) { answered = ok; });
  EXPECT_TRUE(answered);
}

TEST_F(AchievementsTest, NobodySignedInRefusesReports) {
  // No reload follows, so the user has to be looked up in the settings at each call.
  Settings::set("achievements.localUser", "");
  EXPECT_FALSE(Achievements::isAuthenticated());
  EXPECT_EQ(report("first_flight", 100), false);
  EXPECT_EQ(Achievements::progress("first_flight"), 0);
  EXPECT_EQ(log.count("Achievements: nobody is signed in; progress for 'first_flight' not recorded"), 1);
  EXPECT_FALSE(readFile(dir / Achievements::kFileName));
}

TEST_F(AchievementsTest, ProgressIsKeptSavedAndNeverLowered) {
  EXPECT_EQ(report("ace", 40), true);
  EXPECT_EQ(report("ace", 25), true);  // accepted, but kept at 40
  // More than 100 percent is accepted and held at 100.
  EXPECT_EQ(report("sharpshooter", 250), true);
  EXPECT_EQ(Achievements::progress("ace"), 40);
  EXPECT_EQ(Achievements::progress("sharpshooter"), 100);
  EXPECT_EQ(savedFile(), nlohmann::json({{"ace", 40.0}, {"sharpshooter", 100.0}}));

  Achievements::reload();  // as a new run would
  EXPECT_EQ(Achievements::progress("ace"), 40);
  EXPECT_EQ(report("ace", 60), true);
  EXPECT_EQ(savedFile()["ace"], 60.0);
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"achievements.json"}));  // no temp file left
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(AchievementsTest, BadReportsAreRefused) {
  EXPECT_EQ(report("", 10), false);
  EXPECT_EQ(report("ace", std::nan("")), false);
  EXPECT_EQ(log.errors(), 2);
  EXPECT_TRUE(Achievements::all().empty());
}

TEST_F(AchievementsTest, DamagedFileIsKeptAsideAndItsGoodEntriesKept) {
  // One entry is a number and one is text: the first is kept, and the second is gone from the file
  // after the next save.
  writeFile(dir / Achievements::kFileName, R"({"ace": 30, "bogus": "lots"})");
  Achievements::reload();
  EXPECT_EQ(Achievements::progress("ace"), 30);
  EXPECT_EQ(report("ace", 50), true);
  EXPECT_EQ(savedFile(), nlohmann::json({{"ace", 50.0}}));
  EXPECT_EQ(readFile(dir / "achievements.json.damaged"), R"({"ace": 30, "bogus": "lots"})");

  writeFile(dir / Achievements::kFileName, "{ not json");
  Achievements::reload();
  EXPECT_TRUE(Achievements::all().empty());
  EXPECT_EQ(readFile(dir / "achievements.json.damaged.1"), "{ not json");  // the first one is not overwritten
  EXPECT_GE(log.errors(), 2);
}

TEST_F(AchievementsTest, InMemoryStoreKeepsProgressInMemoryOnly) {
  PreferenceStore memory;
  PreferenceStore::setCurrent(&memory);
  EXPECT_TRUE(Achievements::filePath().empty());
  EXPECT_EQ(report("ace", 70), true);
  EXPECT_EQ(Achievements::progress("ace"), 70);
  EXPECT_TRUE(dir.listing().empty());
  // Progress belongs to its store: the 70 held for the memory store must not show up here or be
  // written to this folder.
  PreferenceStore::setCurrent(&store);  // back to the file store: its own (empty) file
  EXPECT_EQ(Achievements::progress("ace"), 0);
}

}  // namespace
}  // namespace kestrel::test
