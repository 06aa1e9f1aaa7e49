// The preference store's everyday behaviour: values, dirty tracking, the file
// it writes and reads back, and where it lives.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_test_support.h"

namespace kestrel {
namespace {

using prefs_test::readFile;
using prefs_test::TempDir;
using prefs_test::Values;

// A store built without a folder lives in memory only and has an empty file path.
TEST(PreferenceStore, ValuesAndDirtyTracking) {
  PreferenceStore store;
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(store.getInt("lives"), 0);
  EXPECT_EQ(store.getInt("lives", 3), 3);
  // Asking with a default must not create the key.
  EXPECT_FALSE(store.hasKey("lives"));

  store.setInt("lives", 5);
  EXPECT_TRUE(store.hasKey("lives"));
  EXPECT_EQ(store.getInt("lives", 3), 5);
  EXPECT_TRUE(store.dirty());

  EXPECT_TRUE(store.flush());  // in memory: nothing to write, but now clean
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(store.filePath().empty());
  store.setInt("lives", 5);
  EXPECT_FALSE(store.dirty()) << "writing the same value is not a change";
  store.deleteKey("missing");
  EXPECT_FALSE(store.dirty());

  // The store is clean at this point, so the dirty check at the end depends on the changes made
  // from here on.
  store.setInt("score", -12);
  store.deleteKey("lives");
  EXPECT_FALSE(store.hasKey("lives"));
  EXPECT_EQ(store.values(), (Values{{"score", -12}}));
  store.deleteAll();
  EXPECT_TRUE(store.values().empty());
  EXPECT_TRUE(store.dirty());
}

TEST(PreferenceStore, RefusesKeysThatAreNotUtf8) {
  PreferenceStore store;
  LogCapture cap;
  // The byte 0xff cannot occur anywhere in valid UTF-8.
  store.setInt("bad\xff", 1);
  EXPECT_FALSE(store.hasKey("bad\xff"));
  // The expected text ends before the invalid byte, which leaves open how the log shows it.
  EXPECT_EQ(cap.count("prefs: key \"bad", true), 1);
  EXPECT_EQ(cap.errors(), 1);
}

TEST(PreferenceStore, RoundTripThroughTheFile) {
  TempDir dir;
  // Covers both ends of the int range, zero, and a key with a two-byte UTF-8 character. The keys
  // are listed out of order, which does not matter because Values is a sorted map.
  const Values written{{"zeta", INT_MAX}, {"alpha", INT_MIN}, {"mid", 0}, {"caf\xc3\xa9", 7}, {"", 1}};
  {
    // This store is destroyed before the reload, so the values compared below can only come from
    // the folder.
    PreferenceStore store(dir.path());
    for (const auto& [key, value] : written) store.setInt(key, value);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
  }
  PreferenceStore reloaded(dir.path());
  EXPECT_EQ(reloaded.values(), written);
  // Loading fills the store without counting as a change.
  EXPECT_FALSE(reloaded.dirty());
  EXPECT_EQ(reloaded.filePath(), dir / "prefs.json");
  // The backup is a second complete copy; nothing else is left behind.
  EXPECT_EQ(readFile(dir / "prefs.json.bak"), readFile(dir / "prefs.json"));
  EXPECT_EQ(dir.listing(), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

TEST(PreferenceStore, WritesOneSortedReadableObject) {
  TempDir dir;
  PreferenceStore store(dir.path());
  store.setInt("music", 1);
  store.setInt("best", -40);
  ASSERT_TRUE(store.flush());
  // music was set first but best comes first in the file. The exact bytes are fixed, including the
  // two-space indent and the final newline.
  EXPECT_EQ(readFile(dir / "prefs.json"), "{\n  \"best\": -40,\n  \"music\": 1\n}\n");
}

TEST(PreferenceStore, MissingFileIsAnEmptyStoreAndFlushCreatesTheFolders) {
  TempDir dir;
  // Neither level exists yet, so flush has to create both a and a/b.
  std::filesystem::path nested = dir / "a" / "b";
  LogCapture cap;
  PreferenceStore store(nested);
  EXPECT_TRUE(store.values().empty());
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "a")) << "loading must not create anything";

  store.setInt("level", 2);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(PreferenceStore(nested).getInt("level"), 2);
}

// Restores the environment variables a test changes.
class Environment {
 public:
  // Copies each value at once, since the pointer from getenv may stop being valid after a later
  // setenv. An unset variable is kept as nullopt, distinct from one set to an empty string.
  explicit Environment(std::vector<std::string> names) {
    for (auto& name : names) {
      const char* value = getenv(name.c_str());
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  // Runs even when a failed assertion leaves the test early. The object must be created before the
  // first set call, or it would save the changed value.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  // A null value unsets the variable, which lets the case table tell unset apart from empty.
  static void set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PreferenceStore, EmptyFolderMeansTheDefaultDataDir) {
  TempDir dir;
  Environment restore({"XDG_DATA_HOME"});
  Environment::set("XDG_DATA_HOME", dir.path().c_str());
  // The path is checked without a flush, so the test needs no file to be written.
  EXPECT_EQ(PreferenceStore("").filePath(), dir / "kestrel" / "prefs.json");
}

TEST(PreferenceStore, DefaultDataDirFollowsXdgThenHomeThenCurrentFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    std::filesystem::path expected;  // empty: the current folder
  };
  // XDG_DATA_HOME wins when it is an absolute path. Unset, empty and relative values all fall
  // through to .local/share under HOME, and with both unset the current folder is used.
  const Case cases[] = {
      {"/xdg/data", "/home/pilot", "/xdg/data/kestrel"},
      {nullptr, "/home/pilot", "/home/pilot/.local/share/kestrel"},
      {"", "/home/pilot", "/home/pilot/.local/share/kestrel"},
      {"relative/data", "/home/pilot", "/home/pilot/.local/share/kestrel"},  // not absolute: ignored
      {nullptr, nullptr, {}},
  };
  // One object guards both variables for the whole loop, since every row sets or unsets both of
  // them.
  Environment restore({"XDG_DATA_HOME", "HOME"});
  for (const Case& c : cases) {
    // The null checks are needed because a string cannot be built from a null pointer.
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    Environment::set("XDG_DATA_HOME", c.xdg);
    Environment::set("HOME", c.home);
    std::filesystem::path expected = c.expected.empty() ? std::filesystem::current_path() : c.expected;
    EXPECT_EQ(PreferenceStore::defaultDataDir(), expected);
  }
}

TEST(PreferenceStore, CurrentIsNeverNullAndFallsBackWhenTheStoreGoes) {
  // Taken before any setCurrent call here, so its address can be compared with what current()
  // returns later.
  PreferenceStore& fallback = PreferenceStore::current();
  EXPECT_TRUE(fallback.filePath().empty());
  {
    PreferenceStore mine;
    PreferenceStore::setCurrent(&mine);
    EXPECT_EQ(&PreferenceStore::current(), &mine);
    PreferenceStore::setCurrent(nullptr);
    EXPECT_EQ(&PreferenceStore::current(), &fallback);
    // Made current again so that the store is destroyed while it is still registered. The check
    // after the block then shows that its destructor brings back the fallback instead of leaving a
    // dangling pointer.
    PreferenceStore::setCurrent(&mine);
  }
  EXPECT_EQ(&PreferenceStore::current(), &fallback) << "a destroyed store must not stay current";
}

}  // namespace
}  // namespace kestrel
