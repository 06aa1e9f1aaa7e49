// The settings file: values survive a restart, bad files or entries are
// reported by name, kept aside and never cost the good ones.

#include "platform/prefs/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/log.h"
#include "platform/desktop/controller_mapping.h"
#include "platform/prefs/prefs_test_support.h"

namespace kestrel {
namespace {

using prefs_test::readFile;
using prefs_test::TempDir;
using prefs_test::writeFile;

// Each case builds SettingsStore either with no folder, to look at values and the revision, or on
// a TempDir, where a second store opened on the same folder plays the restart. LogCapture is
// constructed just before the step whose messages matter, so its error count leaves out the setup.
// Damaged files come from a table crossed with a backup flag, and each combination is loaded,
// checked and loaded again. Where file contents are compared, the writing store has gone out of
// scope first.
TEST(SettingsStore, DefaultsRangesAndChoicesAsListed) {
  SettingsStore store;
  EXPECT_EQ(store.number("audio.master"), 1);
  EXPECT_EQ(store.number("tilt.deadZone"), 0);
  EXPECT_FLOAT_EQ(store.number("controller.deadZone"), desktop::kStickDeadZone);
  EXPECT_TRUE(store.flag("graphics.shadows"));
  EXPECT_FALSE(store.flag("mouse.steering"));
  EXPECT_EQ(store.choice("hud.touchControls"), "auto");
  EXPECT_EQ(store.choice("graphics.quality"), "automatic");

  // Clamped into range; a bad choice or a wrong-kind use changes nothing and says so.
  store.setNumber("hud.scale", 9);
  EXPECT_EQ(store.number("hud.scale"), 1.5);
  store.setNumber("tilt.sensitivity", 0);
  EXPECT_EQ(store.number("tilt.sensitivity"), 0.25);
  // Sampled after the two clamped writes, so it stays equal below only if none of the three
  // refused calls counts as a change.
  unsigned before = store.revision();
  LogCapture cap;
  store.setChoice("graphics.quality", "ultra");
  store.setFlag("audio.master", true);
  store.setNumber("audio.nothing", 0.5);
  EXPECT_EQ(store.choice("graphics.quality"), "automatic");
  EXPECT_EQ(store.number("audio.master"), 1);
  EXPECT_EQ(cap.errors(), 3);
  EXPECT_EQ(store.revision(), before);
  store.setNumber("audio.master", 1);
  EXPECT_EQ(store.revision(), before) << "setting the value it has is no change";
  store.setNumber("audio.master", 0.5);
  EXPECT_NE(store.revision(), before);
}

TEST(SettingsStore, RoundTripAndReset) {
  TempDir dir;
  {
    // The inner scope destroys this store before the next one opens the folder, so the values read
    // later have to come from disk.
    SettingsStore store(dir.path());
    store.setNumber("audio.music", 0.25);
    store.setFlag("tilt.invertY", true);
    store.setFlag("graphics.shadows", false);
    store.setChoice("graphics.quality", "medium");
    store.setText("bind.keyboard.Climb", "Space");
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
  }
  // One flush leaves both files with the same bytes: the backup holds the newest save, not the one
  // before it.
  EXPECT_EQ(readFile(dir / "settings.json"), readFile(dir / "settings.json.bak"));
  LogCapture cap;
  SettingsStore store(dir.path());
  EXPECT_EQ(cap.errors(), 0);
  EXPECT_EQ(store.number("audio.music"), 0.25);
  EXPECT_TRUE(store.flag("tilt.invertY"));
  EXPECT_FALSE(store.flag("graphics.shadows"));
  EXPECT_EQ(store.choice("graphics.quality"), "medium");
  EXPECT_EQ(store.text("bind.keyboard.Climb"), "Space");

  // reset takes a key prefix: this call clears the binding and leaves audio.music at 0.25, while
  // the second takes audio.music back to 1 and shadows back to true.
  store.reset("bind.");
  EXPECT_EQ(store.text("bind.keyboard.Climb"), "");
  EXPECT_EQ(store.number("audio.music"), 0.25);
  store.reset("");
  EXPECT_EQ(store.number("audio.music"), 1);
  EXPECT_TRUE(store.flag("graphics.shadows"));
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> badKeys;  // empty: the whole file is unusable
  double music;                      // audio.music after loading without a backup
};

// The first four files cannot be used at all, so music falls to its default 1 even where the bytes
// mention 0.5; the last two parse, so 0.5 survives beside the bad entries. Huge is valid JSON
// padded with kMaxFileBytes spaces, so its size alone makes it unusable.
const DamagedCase kDamaged[] = {
    {"NotJson", "audio.music = 0.5", {}, 1},
    {"Truncated", R"({"audio.music": 0.5,)", {}, 1},
    {"NotAnObject", "[0.5]", {}, 1},
    {"Huge", R"({"audio.music": 0.5)" + std::string(SettingsStore::kMaxFileBytes, ' ') + "}", {}, 1},
    {"WrongKinds",
     R"({"audio.music": 0.5, "audio.master": "loud", "tilt.invertX": 1, "hud.touchControls": true,
         "bind.keyboard.Fire": 7})",
     {"audio.master", "tilt.invertX", "hud.touchControls", "bind.keyboard.Fire"},
     0.5},
    {"OutOfRange",
     R"({"audio.music": 0.5, "hud.scale": 3, "audio.effects": -0.1, "graphics.quality": "ultra"})",
     {"hud.scale", "audio.effects", "graphics.quality"},
     0.5},
};

class DamagedSettings : public ::testing::TestWithParam<std::tuple<DamagedCase, bool>> {};

TEST_P(DamagedSettings, NamedKeptAsideAndRecovered) {
  const auto& [c, withBackup] = GetParam();
  TempDir dir;
  const auto file = dir / "settings.json";
  writeFile(file, c.bytes);
  if (withBackup) writeFile(dir / "settings.json.bak", R"({"audio.music": 0.75})");
  {
    LogCapture cap;
    SettingsStore store(dir.path());
    // One error for a file that is unusable as a whole, otherwise one for each bad key: 4 for
    // WrongKinds, 3 for OutOfRange.
    EXPECT_EQ(cap.errors(), static_cast<int>(c.badKeys.empty() ? 1 : c.badKeys.size()));
    for (const auto& line : cap.lines()) {
      if (line.level == LogLevel::Error) {
        EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
      }
    }
    for (const std::string& key : c.badKeys)
      EXPECT_EQ(cap.count("settings: " + file.string() + ": key \"" + key + "\" skipped: ", true), 1) << key;
    // With a backup the answer is 0.75 even for files whose own 0.5 was good: a single bad entry
    // is enough for the backup to win.
    EXPECT_EQ(store.number("audio.music"), withBackup ? 0.75 : c.music);
    // Loading does not clamp as setNumber does: a stored 3 gives the default 1, not the upper
    // limit 1.5.
    EXPECT_EQ(store.number("hud.scale"), 1) << "a bad entry reads as its default";
  }
  EXPECT_EQ(readFile(dir / "settings.json.damaged"), c.bytes) << "kept byte for byte";
  LogCapture again;
  // The first store was never flushed by the test, so the repair has to be written by loading or
  // by the destructor.
  SettingsStore reloaded(dir.path());
  EXPECT_EQ(again.errors(), 0) << "the repaired file was written back";
  EXPECT_EQ(reloaded.number("audio.music"), withBackup ? 0.75 : c.music);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettings,
                         ::testing::Combine(::testing::ValuesIn(kDamaged), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_WithBackup" : "_NoBackup");
                         });

TEST(SettingsStore, UnreadableFileIsNeverReplaced) {
  TempDir dir;
  const auto file = dir / "settings.json";
  std::filesystem::create_directory(file);  // in place of the file: exists, cannot be read
  LogCapture cap;
  SettingsStore store(dir.path());
  store.setNumber("audio.master", 0.5);
  // A value is pending, yet flush must refuse: after a failed read the store does not know what it
  // would overwrite. The listing below also rules out a leftover temporary, backup or damaged
  // copy.
  EXPECT_FALSE(store.flush());
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(dir.listing(), std::vector<std::string>{"settings.json"});
  EXPECT_EQ(cap.count("settings: cannot read " + file.string() + ": ", true), 1);
}

TEST(SettingsStore, CurrentFallsBackWhenTheStoreGoes) {
  auto store = std::make_unique<SettingsStore>();
  SettingsStore::setCurrent(store.get());
  store->setNumber("audio.master", 0.3);
  EXPECT_EQ(SettingsStore::current().number("audio.master"), 0.3);
  const unsigned seen = store->revision();
  // This is unique_ptr's reset, which destroys the store. Nobody calls setCurrent(nullptr), so the
  // store's own end has to withdraw it before current() is used again.
  store.reset();
  EXPECT_EQ(SettingsStore::current().number("audio.master"), 1);
  // Readers keep (store, revision): a store made in the old one's place must not look unchanged.
  auto again = std::make_unique<SettingsStore>();
  // The new store may even get the old one's address, so the revision alone has to tell them
  // apart.
  EXPECT_NE(again->revision(), seen);
}

}  // namespace
}  // namespace kestrel
