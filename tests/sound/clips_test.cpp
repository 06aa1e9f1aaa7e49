// The game's own clips as the synthesiser (or the build's speech) makes them:
// heard, not clipped, ending quietly, and loops that join without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_file.h"
#include "platform/core/content.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"

namespace kestrel {
namespace {

// Points the content directory at the game's own files for each test and puts the earlier one back
// afterwards. saved_ is filled when the fixture is built, before SetUp changes the directory.
class GameClips : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::setDir(KESTREL_CONTENT_DIR);
    std::string why;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an empty
    // list.
    ASSERT_TRUE(readJsonFile(std::filesystem::path(KESTREL_CONTENT_DIR) / "sounds/sounds.json",
                             kMaxSmallFileBytes, list, why))
        << why;
  }
  void TearDown() override { Content::setDir(saved_); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : list["clips"].items()) out.push_back(name);
    return out;
  }
  // Starts at `from`, so the same function measures a whole clip or its tail. It gives 0 when
  // nothing lies beyond that point.
  static float peak(const std::vector<float>& s, size_t from = 0) {
    float p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return p;
  }

  nlohmann::json list;
  LogCapture log;

 private:
  std::filesystem::path saved_ = Content::dir();
};

TEST_F(GameClips, EveryClipIsHeardUnclippedAndEndsCleanly) {
  // Guards the loop below, which would pass without checking anything if the list were empty.
  ASSERT_GE(names().size(), 30u);
  for (const std::string& name : names()) {
    SCOPED_TRACE(name);
    auto clip = AudioClip::load(name);
    ASSERT_NE(clip, nullptr);
    const std::vector<float>& s = clip->samples();
    // Samples are counted over all channels: 0.5 s of stereo at 44100 Hz is 22050 frames, so 44100
    // values.
    ASSERT_EQ(s.size(), static_cast<size_t>(std::llround(double(clip->length()) * clip->sampleRate())) *
                            static_cast<size_t>(clip->channels()));
    const float p = peak(s);
    EXPECT_GT(p, 0.1f) << "too quiet to hear";
    EXPECT_LE(p, 0.99f) << "at full scale: clipped";
    double energy = 0;
    for (float x : s) energy += double(x) * x;
    // Root mean square catches what the peak misses: a lone 0.5 spike in 10,000 silent samples
    // gives 0.005 and fails.
    EXPECT_GT(std::sqrt(energy / s.size()), 0.01) << "mostly silence";
    // The last 10 ms as whole frames: at 44100 Hz that is 441 frames, or 882 values in stereo.
    const size_t tail = static_cast<size_t>(0.01 * clip->sampleRate()) * clip->channels();
    if (clip->loop()) {
      // The last sample runs into the first no harder than the sound itself moves.
      std::vector<float> steps;
      // Going back by the channel count compares a sample with the one before it in the same
      // channel.
      for (size_t i = clip->channels(); i < s.size(); ++i)
        steps.push_back(std::abs(s[i] - s[i - clip->channels()]));
      // Puts the 99th percentile step in its sorted place without a full sort; of 1000 steps that
      // is index 990. Unlike the maximum, it is not raised by a few rare jumps.
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
      EXPECT_LE(std::abs(s.front() - s[s.size() - clip->channels()]), steps[steps.size() * 99 / 100] + 1e-3f);
    } else {
      // Relative to the clip's loudness: with a peak of 0.5 the tail must stay under 0.06.
      EXPECT_LT(peak(s, s.size() - tail), 0.1f * p + 0.01f) << "cut off in the middle of a sound";
    }
  }
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(GameClips, TheThreeMissileLaunchesDiffer) {
  auto fast = AudioClip::load("MissileLaunchFast"), medium = AudioClip::load("MissileLaunchMedium"),
       slow = AudioClip::load("MissileLaunchSlow");
  ASSERT_TRUE(fast && medium && slow);
  EXPECT_LT(fast->length(), medium->length());
  EXPECT_LT(medium->length(), slow->length());
}

// Spoken by espeak-ng when the build had it; else each line is its own tone.
TEST_F(GameClips, AnnouncerLinesAreSpokenOrToned) {
  for (const char* name : {"NiceShot", "TargetDestroyed"}) {
    SCOPED_TRACE(name);
    auto clip = AudioClip::load(name);
    ASSERT_NE(clip, nullptr);
    std::filesystem::path made =
        std::filesystem::path(KESTREL_GENERATED_SOUNDS_DIR) / list["clips"][name]["wav"].get<std::string>();
    // Either branch may run, depending on whether the build left a WAV file; without one, the
    // length in the list is what the tone must match.
    if (std::filesystem::exists(made)) {
      WavData wav;
      std::string why;
      ASSERT_TRUE(readWavFile(made, wav, why)) << why;
      EXPECT_EQ(clip->sampleRate(), wav.sampleRate);
      EXPECT_EQ(clip->samples(), wav.samples);
    } else {
      EXPECT_FLOAT_EQ(clip->length(), list["clips"][name]["length"].get<float>());
      EXPECT_FALSE(clip->samples().empty());
    }
  }
  EXPECT_NE(AudioClip::load("NiceShot")->samples(), AudioClip::load("TargetDestroyed")->samples());
}

}  // namespace
}  // namespace kestrel
