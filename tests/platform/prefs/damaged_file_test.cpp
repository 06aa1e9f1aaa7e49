// Damaged prefs files: the game must start anyway, say what is wrong, keep
// the damaged bytes for inspection and recover what can be recovered.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_test_support.h"

namespace kestrel {
namespace {

using prefs_test::readFile;
using prefs_test::TempDir;
using prefs_test::Values;
using prefs_test::writeFile;

// One row of the parameterised test. badKeys sets how many errors loading must log: one for the
// whole file when it is empty, otherwise one per listed key. goodValues is compared only in the
// run without a backup.
struct DamagedCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> badKeys;  // empty: the whole file is unusable
  Values goodValues;                 // what survives from the file itself
};

// The padding sits between the value and the closing brace, where JSON allows whitespace, so the
// text parses and only its size can make it unusable. The result is kMaxFileBytes + 8 bytes: seven
// before the spaces and one after.
std::string hugeButValidJson() {
  return "{\"a\": 1" + std::string(PreferenceStore::kMaxFileBytes, ' ') + "}";
}

// The last row is the only one whose file is partly usable. It marks the int range from both
// sides: 2147483647 and -2147483648 load, while 4294967296 and -2147483649 are skipped. 3.0 counts
// as the whole number 3, but 1.5 is skipped.
const DamagedCase kDamagedCases[] = {
    {"Truncated", "{\"lives\": 3, \"score\": 12", {}, {}},
    {"Empty", "", {}, {}},
    {"NotJson", "lives=3\nscore=12\n", {}, {}},
    {"ArrayInsteadOfObject", "[1, 2, 3]", {}, {}},
    {"InvalidUtf8", "{\"\xff\": 1}", {}, {}},
    {"Huge", hugeButValidJson(), {}, {}},
    {"NonIntValuesMixedIn",
     R"({"good": 1, "name": "x", "fraction": 1.5, "flag": true, "big": 4294967296,
         "small": -2147483649, "nested": {"a": 1}, "list": [1], "nothing": null,
         "whole": 3.0, "low": -2147483648, "high": 2147483647})",
     {"name", "fraction", "flag", "big", "small", "nested", "list", "nothing"},
     {{"good", 1}, {"whole", 3}, {"low", -2147483648}, {"high", 2147483647}}},
};

// Must match the JSON text the tests write to prefs.json.bak. Its lives is 2 while the truncated
// row says 3, so a value salvaged from the broken text would show up in the comparison.
const Values kBackupValues{{"backup", 9}, {"lives", 2}};

// googletest builds a new fixture object for each parameter pair, so every case starts in its own
// empty folder.
class DamagedFile : public ::testing::TestWithParam<std::tuple<DamagedCase, bool>> {
 protected:
  TempDir dir_;
};

TEST_P(DamagedFile, ReportsKeepsAsideAndRecovers) {
  const auto& [c, withBackup] = GetParam();
  writeFile(dir_ / "prefs.json", c.bytes);
  if (withBackup) writeFile(dir_ / "prefs.json.bak", R"({"backup": 9, "lives": 2})");
  const std::string mainPath = (dir_ / "prefs.json").string();

  // Declared outside the block so the values outlive the first store, which is gone before the
  // second start below.
  Values loaded;
  {
    // Must exist before the store, because the constructor already loads the file and logs what it
    // finds.
    LogCapture cap;
    PreferenceStore store(dir_.path());
    loaded = store.values();

    // An unusable file gives a single error. The mixed row lists eight bad keys and so expects
    // eight errors, with no extra one for the file as a whole.
    std::size_t expectedErrors = c.badKeys.empty() ? 1 : c.badKeys.size();
    EXPECT_EQ(cap.errors(), static_cast<int>(expectedErrors));
    for (const auto& line : cap.lines()) {
      if (line.level == LogLevel::Error) {
        EXPECT_NE(line.text.find(mainPath), std::string::npos) << "error must name the file: " << line.text;
      }
    }
    for (const std::string& key : c.badKeys) {
      // The expected text stops just before the reason, so the wording of the reason can change
      // without breaking this test.
      EXPECT_EQ(cap.count("prefs: " + mainPath + ": key \"" + key + "\" skipped: ", true), 1) << key;
    }
  }

  EXPECT_EQ(readFile(dir_ / "prefs.json.damaged"), c.bytes) << "damaged copy must be kept byte for byte";
  // A good backup wins over a damaged file, even one with good entries left
  // (the backup holds them all); otherwise those entries, else nothing.
  Values expected = withBackup ? kBackupValues : c.goodValues;
  // For the mixed row this means exactly backup and lives when there is a backup, with nothing
  // merged in from the file, and exactly good, whole, low and high when there is none.
  EXPECT_EQ(loaded, expected);

  // The repair sticks: the next start is clean and reads the same values.
  LogCapture again;
  PreferenceStore reloaded(dir_.path());
  EXPECT_EQ(again.errors(), 0);
  EXPECT_EQ(reloaded.values(), expected);
  // The second start must leave the kept copy alone too.
  EXPECT_EQ(readFile(dir_ / "prefs.json.damaged"), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Combine(::testing::ValuesIn(kDamagedCases), ::testing::Bool()),
                         [](const auto& info) {
                           // googletest accepts only letters, digits and underscores here and
                           // needs each name to be unique, so row names must follow the same rule.
                           // An example is Truncated_NoBackup.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_WithBackup" : "_NoBackup");
                         });

TEST(DamagedFiles, FileOfExactlyTheLimitIsRead) {
  TempDir dir;
  std::string json = "{\"a\": 1}";
  // The size is taken before the insert: the text has 8 bytes, so kMaxFileBytes - 8 spaces after
  // the opening brace bring it to exactly the limit. Together with the Huge row this shows that
  // the limit itself is still allowed.
  json.insert(1, std::string(PreferenceStore::kMaxFileBytes - json.size(), ' '));
  ASSERT_EQ(json.size(), PreferenceStore::kMaxFileBytes);
  writeFile(dir / "prefs.json", json);
  LogCapture cap;
  PreferenceStore store(dir.path());
  EXPECT_EQ(store.values(), (Values{{"a", 1}}));
  EXPECT_TRUE(cap.lines().empty());
}

TEST(DamagedFiles, DamagedBackupTooGivesAnEmptyStoreAndKeepsBoth) {
  TempDir dir;
  writeFile(dir / "prefs.json", "not json");
  writeFile(dir / "prefs.json.bak", "{\"lives\": ");
  LogCapture cap;
  PreferenceStore store(dir.path());
  EXPECT_TRUE(store.values().empty());
  // One error for each of the two files.
  EXPECT_EQ(cap.errors(), 2);
  EXPECT_EQ(cap.count("prefs: no usable backup; starting with empty preferences"), 1);
  EXPECT_EQ(readFile(dir / "prefs.json.damaged"), "not json");
  EXPECT_EQ(readFile(dir / "prefs.json.bak.damaged"), "{\"lives\": ");
}

// The kept copy takes the first free name: .damaged and .damaged.1 are taken, so the third one
// becomes .damaged.2.
TEST(DamagedFiles, EarlierDamagedCopiesAreNeverOverwritten) {
  TempDir dir;
  writeFile(dir / "prefs.json.damaged", "first");
  writeFile(dir / "prefs.json.damaged.1", "second");
  writeFile(dir / "prefs.json", "third");
  LogCapture cap;
  PreferenceStore store(dir.path());
  EXPECT_EQ(readFile(dir / "prefs.json.damaged"), "first");
  EXPECT_EQ(readFile(dir / "prefs.json.damaged.1"), "second");
  EXPECT_EQ(readFile(dir / "prefs.json.damaged.2"), "third");
  EXPECT_EQ(cap.count("prefs: damaged file kept as " + (dir / "prefs.json.damaged.2").string()), 1);
}

TEST(DamagedFiles, MissingMainFileIsRestoredFromTheBackup) {
  TempDir dir;
  writeFile(dir / "prefs.json.bak", R"({"lives": 4})");
  LogCapture cap;
  PreferenceStore store(dir.path());
  EXPECT_EQ(store.values(), (Values{{"lives", 4}}));
  // A missing main file is not an error in itself; the restore is logged, but not as an error.
  EXPECT_EQ(cap.errors(), 0);
  EXPECT_EQ(cap.count("prefs: restored 1 values from " + (dir / "prefs.json.bak").string()), 1);
  EXPECT_EQ(PreferenceStore(dir.path()).values(), store.values()) << "the main file is written back";
  // A second store could get the same values from the backup again, so the existence of the file
  // is what shows it was written back.
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json"));
}

// A prefs.json that exists but cannot be read is never replaced: not even by
// the backup, since we never saw what it holds.
TEST(UnreadablePrefsFile, RunsOnTheBackupOrDefaultsAndNeverSavesOverIt) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. They return void, as
    // ASSERT_EQ requires, and a failed assertion leaves only the lambda, not the test.
    void (*make)(const std::filesystem::path& file);
  } cases[] = {
      // Opening a FIFO for reading would wait for a writer forever.
      {"fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
      {"no permission",
       [](const std::filesystem::path& f) {
         // Neither key appears in the backup or in the expected values, so the comparison below
         // fails if this content is ever loaded.
         writeFile(f, R"({"TotalCash": 5000, "levels": 7})");
         ::chmod(f.c_str(), 0);
       }},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "no permission" && ::geteuid() == 0) continue;  // root reads anything
    for (bool withBackup : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (withBackup ? " with backup" : " without backup"));
      // A new folder for each combination, so no file from an earlier round can affect the listing
      // check.
      TempDir dir;
      const auto file = dir / "prefs.json";
      c.make(file);
      if (withBackup) writeFile(dir / "prefs.json.bak", R"({"backup": 9, "lives": 2})");
      LogCapture cap;
      PreferenceStore store(dir.path());
      EXPECT_EQ(store.values(), withBackup ? kBackupValues : Values{});
      EXPECT_EQ(cap.count("prefs: cannot read " + file.string() + ": ", true), 1);
      EXPECT_EQ(
          cap.count("prefs: " + file.string() + " exists but cannot be read; playing on " +
                    (withBackup ? "the backup" : "defaults") + ", and nothing is saved over it this run"),
          1);
      // 3 differs from the backup's 2 and from an absent key, so this is a real change and flush
      // has something to refuse.
      store.setInt("lives", 3);
      EXPECT_FALSE(store.flush());
      EXPECT_FALSE(store.unsavedBecause().empty());
      // The comparison covers the whole folder, so a leftover .tmp file or a .damaged copy would
      // fail it as well.
      std::vector<std::string> expected{"prefs.json"};
      if (withBackup) expected.push_back("prefs.json.bak");
      EXPECT_EQ(dir.listing(), expected) << "nothing moved aside, written or replaced";
      if (withBackup) {
        // The listing shows only names; the bytes are compared because a refused flush must not
        // rewrite the backup either.
        EXPECT_EQ(readFile(dir / "prefs.json.bak"), R"({"backup": 9, "lives": 2})");
      }
    }
  }
}

}  // namespace
}  // namespace kestrel
