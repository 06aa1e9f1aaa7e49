#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/audio/audio_clip.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace kestrel {
namespace {

class ClipLoading : public ::testing::Test {
 protected:
  void SetUp() override { Content::setDir(std::filesystem::path(KESTREL_TEST_DIR) / "platform/audio/data"); }
  void TearDown() override { Content::setDir(saved_); }

 private:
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
  EXPECT_EQ(log.errors(), 2);
  EXPECT_EQ(log.count("Sounds: " + (Content::dir() / "sounds/sounds.json").string() +
                          ": clip 'Typo' has an unknown field 'lenght'",
                      true),
            1);
}

TEST_F(ClipLoading, AnotherContentFolderHasItsOwnClips) {
  ASSERT_NE(AudioClip::load("Beep"), nullptr);
  LogCapture log;
  Content::setDir(std::filesystem::path(KESTREL_TEST_DIR) / "platform/audio/no-such-folder");
  EXPECT_EQ(AudioClip::load("Beep"), nullptr);
  EXPECT_EQ(log.errors(), 1);
}

TEST(AudioClipMake, RefusesImpossibleClips) {
  EXPECT_THROW(AudioClip::make("a", -1), std::invalid_argument);
  EXPECT_THROW(AudioClip::make("a", 1, false, 0), std::invalid_argument);
  EXPECT_THROW(AudioClip::make("a", 1, false, 44100, 3), std::invalid_argument);
  auto c = AudioClip::make("tone", 0.5f, true, 8000, 1, std::vector<float>(4000, 0.5f));
  EXPECT_EQ(c->samples().size(), 4000u);
  EXPECT_FLOAT_EQ(c->length(), 0.5f);
}

}  // namespace
}  // namespace kestrel
