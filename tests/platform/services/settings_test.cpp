/*
 * Checks how Settings reads its file, falls back to defaults and reports bad entries. Most tests
 * start from the good folder loaded by the fixture, then switch to another folder or change a
 * value. A log capture opened before a reload also sees the loading errors, which is how those are
 * counted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "services_test_support.h"
#include "support/temp_dir.h"

namespace kestrel::test {
namespace {

TEST_F(SettingsTest, ReadsStringsAndNumbers) {
  LogCapture log;
  EXPECT_EQ(Settings::get("application.identifier"), "com.example.test");
  EXPECT_EQ(Settings::get("gravity"), "-9.5");
  EXPECT_EQ(Settings::getInt("lives", 9), 3);
  EXPECT_EQ(Settings::get("missing", "fallback"), "fallback");
  EXPECT_EQ(Settings::getInt("missing", 7), 7);
  EXPECT_FALSE(Settings::has("missing"));
  EXPECT_EQ(log.errors(), 0);

  // Not whole numbers: the default, and one error line per key however often asked.
  EXPECT_EQ(Settings::getInt("title", 5), 5);
  EXPECT_EQ(Settings::getInt("title", 5), 5);
  EXPECT_EQ(Settings::getInt("gravity", 1), 1);
  // Three failed reads but two errors: one for 'title', asked twice, and one for 'gravity', whose
  // -9.5 is a number but not a whole one.
  EXPECT_EQ(log.errors(), 2);
  EXPECT_EQ(log.count("Settings: 'title' is \"twelve\", not a whole number; using 5"), 1);
}

TEST_F(SettingsTest, EntriesOfOtherTypesAreNamedAndSkipped) {
  LogCapture log;
  useContent("mixed");
  EXPECT_FALSE(Settings::has("fullscreen"));
  EXPECT_EQ(Settings::getInt("lives"), 3);  // the rest still loads
  ASSERT_EQ(log.errors(), 1);
  EXPECT_NE(log.lines()[0].text.find("'fullscreen' must be a string or a number"), std::string::npos);
}

TEST_F(SettingsTest, DamagedOrMissingFileGivesDefaults) {
  for (const char* folder : {"damaged", "no-such-folder"}) {
    LogCapture log;
    useContent(folder);
    EXPECT_EQ(Settings::get("application.identifier", "none"), "none") << folder;
    EXPECT_EQ(Settings::getInt("lives", -1), -1) << folder;
    // One error for the load, however many settings are then read from the defaults.
    EXPECT_EQ(log.errors(), 1) << folder;
  }
}

TEST_F(SettingsTest, SpecialFilesAreRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0600), 0);  // opening it would wait for a writer
  LogCapture log;
  Content::setDir(dir.path());
  // A plain open for reading would block here and hang the test run, so the file's type has to be
  // checked first.
  Settings::reload();
  EXPECT_EQ(Settings::getInt("lives", -1), -1);
  EXPECT_EQ(log.count("Settings: " + (dir / "settings.json").string() +
                      " is a FIFO, not a regular file; using defaults"),
            1);
}

TEST_F(SettingsTest, ValuesSetInCodeLastUntilReload) {
  Settings::set("lives", "8");
  EXPECT_EQ(Settings::getInt("lives"), 8);
  // Reading the file again drops the value set in code, and the 3 from the file is back.
  Settings::reload();
  EXPECT_EQ(Settings::getInt("lives"), 3);
}

TEST(GameSettings, ContentFolderNamesTheGame) {
  // Outside the fixture, so the process-wide folder is saved and put back by hand.
  std::filesystem::path saved = Content::dir();
  Content::setDir(KESTREL_CONTENT_DIR);
  LogCapture log;
  EXPECT_EQ(Settings::get("application.identifier"), "com.kestrel.gunship");
  EXPECT_EQ(Settings::get("achievements.localUser"), "Player");
  EXPECT_EQ(log.errors(), 0);
  Content::setDir(saved);
}

}  // namespace
}  // namespace kestrel::test
