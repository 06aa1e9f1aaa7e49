/*
 * Checks how sound clips are loaded by name from a content folder's list and how they are made
 * directly in code. The loading tests point the process-wide content folder at test data or at a
 * temporary folder, then judge both the returned clip and the captured log. A clip that cannot be
 * loaded comes back as null, while one made in code with impossible values throws.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "platform/audio/audio_clip.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace kestrel {
namespace {

class ClipLoading : public ::testing::Test {
 protected:
  void SetUp() override { Content::setDir(std::filesystem::path(KESTREL_TEST_DIR) / "platform/audio/data"); }
  void TearDown() override { Content::setDir(saved_); }

 private:
  // Initialised when the fixture is constructed, before SetUp() changes the folder, so it holds
  // the value TearDown() has to restore.
  std::filesystem::path saved_ = Content::dir();
};

TEST_F(ClipLoading, ClipsLoadByNameFromTheContentFolder) {
  LogCapture log;
  auto beep = AudioClip::load("Beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->name(), "Beep");
  EXPECT_FLOAT_EQ(beep->length(), 0.25f);
  EXPECT_EQ(beep->sampleRate(), 22050);
  EXPECT_EQ(beep->channels(), 2);
  EXPECT_FALSE(beep->loop());
  // Compares pointers: the second load must return the same clip, not an equal copy.
  EXPECT_EQ(AudioClip::load("Beep"), beep);  // kept by name

  auto hum = AudioClip::load("Hum");
  ASSERT_NE(hum, nullptr);
  EXPECT_TRUE(hum->loop());
  EXPECT_EQ(hum->sampleRate(), AudioClip::kDefaultSampleRate);

  EXPECT_EQ(AudioClip::load("Nope"), nullptr);
  EXPECT_EQ(AudioClip::load(""), nullptr);
  // Bad entries are named and skipped; the file is read once.
  EXPECT_EQ(AudioClip::load("NoLength"), nullptr);
  EXPECT_EQ(AudioClip::load("Typo"), nullptr);
  // The two errors belong to the two bad entries. Asking for an unknown or empty name returns null
  // without logging, and loading further clips does not report the bad entries again.
  EXPECT_EQ(log.errors(), 2);
  EXPECT_EQ(log.count("Sounds: " + (Content::dir() / "sounds/sounds.json").string() +
                          ": clip 'Typo' has an unknown field 'lenght'",
                      true),
            1);
}

TEST_F(ClipLoading, AnotherContentFolderHasItsOwnClips) {
  // Loads Beep first, so that a clip kept from the old folder would be caught if it were still
  // served after the switch.
  ASSERT_NE(AudioClip::load("Beep"), nullptr);
  LogCapture log;
  Content::setDir(std::filesystem::path(KESTREL_TEST_DIR) / "platform/audio/no-such-folder");
  EXPECT_EQ(AudioClip::load("Beep"), nullptr);
  EXPECT_EQ(log.errors(), 1);
}

TEST(AudioClipMake, RefusesImpossibleClips) {
  // Each call has a single impossible value: a negative length, a rate of zero, then three
  // channels.
  EXPECT_THROW(AudioClip::make("a", -1), std::invalid_argument);
  EXPECT_THROW(AudioClip::make("a", 1, false, 0), std::invalid_argument);
  EXPECT_THROW(AudioClip::make("a", 1, false, 44100, 3), std::invalid_argument);
  // 4000 mono samples at 8000 a second last 0.5 s, which agrees with the length given.
  auto c = AudioClip::make("tone", 0.5f, true, 8000, 1, std::vector<float>(4000, 0.5f));
  EXPECT_EQ(c->samples().size(), 4000u);
  EXPECT_FLOAT_EQ(c->length(), 0.5f);
}

// Recipes become samples at start-up, so a length or rate past the limits would
// take all memory: such clips are named and skipped.
TEST_F(ClipLoading, ClipsTooLongForMemoryAreSkippedAndTheFileIsReadSafely) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "sounds");
  // "huge" breaks the limit on length alone. "fast" is within it at 400 s, but 400 x 384000 is
  // 153.6 million sample frames, so only the check on length and rate together refuses it. "ok"
  // shows that bad neighbours do not take a good clip with them.
  test::writeFile(dir / "sounds" / "sounds.json", R"({"clips": {
      "huge": {"length": 1e9, "synth": {"layers": [{"wave": "sine", "freq": 440}]}},
      "fast": {"length": 400, "sampleRate": 384000},
      "ok": {"length": 0.1}}})");
  Content::setDir(dir.path());
  const std::string file = (dir / "sounds" / "sounds.json").string();
  LogCapture log;
  EXPECT_EQ(AudioClip::load("huge"), nullptr);
  EXPECT_EQ(AudioClip::load("fast"), nullptr);
  EXPECT_NE(AudioClip::load("ok"), nullptr);
  EXPECT_EQ(log.count("Sounds: " + file +
                          ": clip 'huge' length must be a number of seconds above 0 and at most 600",
                      true),
            1);
  EXPECT_EQ(log.count("Sounds: " + file + ": clip 'fast' is too long for its sample rate", true), 1);

  // A FIFO in place of the list must not wait for a writer.
  std::filesystem::remove(dir / "sounds" / "sounds.json");
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a loader
  // that simply opened the list would hang here.
  ASSERT_EQ(::mkfifo((dir / "sounds" / "sounds.json").c_str(), 0600), 0);
  // The same folder spelled differently, so the list is read again instead of "ok" being served
  // from the clips already loaded.
  Content::setDir(dir / "sounds" / "..");
  log.clear();
  EXPECT_EQ(AudioClip::load("ok"), nullptr);
  EXPECT_EQ(log.count("Sounds: ", true), 1);
  EXPECT_NE(log.lines().front().text.find("is a FIFO, not a regular file; no clips loaded"),
            std::string::npos)
      << log.lines().front().text;
}

}  // namespace
}  // namespace kestrel
