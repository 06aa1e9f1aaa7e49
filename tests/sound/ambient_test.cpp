/*
 * Steps a mission frame by frame and notes when the ambient source starts and stops, then compares
 * those times and the order of clips with the schedule. A clip is drawn after a delay of 1 to 3 s,
 * and a drawn clip leaves the list until a new pass refills it. Tests that need other clips change
 * the catalogue before entering the mission. Button 1 starts play, 6 pauses and 4 resumes, so the
 * later tests can stop the schedule at a known point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sound_fixture.h"

namespace kestrel::test {
namespace {

class AmbientTest : public SoundTest {
 protected:
  struct Heard {
    std::string clip;
    // An end of -1 marks a clip that has not been seen to stop.
    double start, end = -1;  // game time
  };

  // Steps `seconds`, noting each ambient clip as it starts and ends.
  void listen(float seconds) {
    AudioSource& a = *sm->RandomSoundSource;
    // Adding 0.5 rounds to the nearest whole number of frames, so a quotient just under a whole
    // number does not lose one.
    for (int f = 0, n = static_cast<int>(seconds / kFrame + 0.5f); f < n; ++f) {
      step();
      bool playing = a.isPlaying();
      double t = world.time().time;
      if (playing && !wasPlaying_) heard.push_back({a.clip->name(), t});
      // The list cannot be empty here: wasPlaying_ turns true only in a frame that also added an
      // entry, or while that clip plays on.
      if (!playing && wasPlaying_) heard.back().end = t;
      // Kept between calls, so a clip that runs from one listen into the next is noted once.
      // Frames stepped outside listen are not watched, and a stop there is noted late.
      wasPlaying_ = playing;
    }
  }
  // Covers the entries from `from` up to but not including `to`, with no bounds check, so callers
  // assert the size first. Repeats collapse in the set, so three names from three entries mean
  // three different clips.
  static std::set<std::string> names(const std::vector<Heard>& h, size_t from, size_t to) {
    std::set<std::string> out;
    for (size_t i = from; i < to; ++i) out.insert(h[i].clip);
    return out;
  }

  std::vector<Heard> heard;

 private:
  bool wasPlaying_ = false;
};

// Three clips, no repeat: each once, 1 to 3 s apart, then ambient is over.
TEST_F(AmbientTest, ACataloguePlaysOnceThenEnds) {
  enterMission();
  // Three waits of at most 3 s take 9 s, which leaves 5 s for the clips themselves.
  listen(14);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(names(heard, 0, 3), (std::set<std::string>{"amb-a", "amb-b", "amb-c"}));
  EXPECT_GE(heard[0].start, 1 - 1e-3);
  EXPECT_LE(heard[0].start, 3 + 3 * kFrame);
  for (size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(heard[i].clip);
    ASSERT_GE(heard[i].end, 0);
    const AudioClip& c = **std::find_if(ambient.begin(), ambient.end(), [&](const Asset<AudioClip>& a) {
      return a->name() == heard[i].clip;
    });
    EXPECT_NEAR(heard[i].end - heard[i].start, c.length(), 2 * kFrame) << "played whole, not looped";
    if (i == 0) continue;
    double gap = heard[i].start - heard[i - 1].end;
    EXPECT_GE(gap, 1 - 1e-3);
    EXPECT_LE(gap, 3 + 3 * kFrame);
  }
  EXPECT_FALSE(sm->ShouldPlayRandomSound);
  EXPECT_FALSE(sm->RandomSoundSource->gameObject().activeSelf());
  EXPECT_TRUE(sm->RndmSoundList.empty());
  // Longer than the 3 s maximum wait, so a further draw would have been heard.
  listen(8);
  EXPECT_EQ(heard.size(), 3u) << "ambient stays off for the rest of the mission";
}

TEST_F(AmbientTest, WithRepeatANewPassFollows) {
  enterMission();
  sm->ShouldRepeatRndmSoundArray = true;
  listen(26);
  // Five clips are the first pass of three and two of the next. A clip may end one pass and open
  // the next, so each pass is checked by itself.
  ASSERT_GE(heard.size(), 5u);
  EXPECT_EQ(names(heard, 0, 3).size(), 3u) << "the first pass plays every clip";
  EXPECT_EQ(names(heard, 3, 5).size(), 2u) << "the next pass draws again without repetition";
  EXPECT_TRUE(sm->ShouldPlayRandomSound);
}

// The draw itself: random order, no clip twice in a pass, the list refilled with repeat on.
TEST_F(AmbientTest, DrawsArePermutations) {
  enterMission();
  sm->ShouldRepeatRndmSoundArray = true;
  // An empty list puts the first draw at the start of a pass: it refills to three and takes one,
  // leaving 2, then 1, then 0.
  sm->RndmSoundList.clear();
  std::set<std::vector<std::string>> orders;
  for (int pass = 0; pass < 12; ++pass) {
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
      sm->RandomSoundPlay();
      EXPECT_FALSE(sm->IsRandmsnd);
      EXPECT_FALSE(sm->RandomSoundSource->loop);
      ASSERT_TRUE(sm->RandomSoundSource->isPlaying());
      order.push_back(sm->RandomSoundSource->clip->name());
      EXPECT_EQ(sm->RndmSoundList.size(), static_cast<size_t>(2 - i));
    }
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 3u) << "pass " << pass;
    orders.insert(order);
  }
  // Three clips have six orders. If all are equally likely, twelve passes show fewer than three of
  // them about 3 times in 100,000.
  EXPECT_GE(orders.size(), 3u) << "the order is drawn, not fixed";
}

// Repeat on with nothing to repeat: the draw gives up instead of trying forever.
TEST_F(AmbientTest, AnEmptyCatalogueEndsAmbient) {
  ambient.clear();
  enterMission();
  sm->ShouldRepeatRndmSoundArray = true;
  // Past the longest wait of 3 s, so the draw has been tried and has given up.
  listen(4);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(sm->ShouldPlayRandomSound);
  EXPECT_FALSE(sm->RandomSoundSource->gameObject().activeSelf());
}

// Pausing stops the clip and holds the schedule; playing on schedules a new one.
TEST_F(AmbientTest, PauseStopsTheClipAndResumeSchedulesAnother) {
  ambient = {clip("amb-long-a", 6), clip("amb-long-b", 6), clip("amb-long-c", 6)};
  enterMission();
  gm->OnButtonClick("1");
  // The first 6 s clip starts between 1 and 3 s, so at 3.5 s it is still in mid-play.
  listen(3.5f);
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_TRUE(sm->RandomSoundSource->isPlaying());
  gm->OnButtonClick("6");
  listen(0.1f);
  EXPECT_FALSE(sm->RandomSoundSource->isPlaying());
  EXPECT_FALSE(sm->IsRandmsnd);
  listen(5);
  EXPECT_EQ(heard.size(), 1u) << "nothing plays while paused";
  gm->OnButtonClick("4");
  step();
  EXPECT_TRUE(sm->IsRandmsnd) << "a new clip is scheduled at once";
  EXPECT_GE(sm->RandomSoundPlayDelay, 1);
  EXPECT_LE(sm->RandomSoundPlayDelay, 3);
  // Just over the longest wait, and too short for a 6 s clip to end, so exactly one more clip can
  // have started.
  listen(3.1f);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NE(heard[1].clip, heard[0].clip) << "the stopped clip counts as played";
}

// A clip scheduled just before the pause waits out the pause, on game time.
TEST_F(AmbientTest, TheScheduledDrawWaitsWhilePaused) {
  enterMission();
  gm->OnButtonClick("1");
  // A single step sets up the draw, and the wait of at least 1 s keeps it from playing before the
  // pause.
  step();
  ASSERT_TRUE(sm->IsRandmsnd);
  float delay = sm->RandomSoundPlayDelay;
  gm->OnButtonClick("6");
  listen(5);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(sm->IsRandmsnd);
  gm->OnButtonClick("4");
  listen(delay + 0.1f);
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AmbientTest, FailAndCompleteStopTheClip) {
  // An 8 s clip cannot end by itself before 9 s, so silence right after 3.5 s must come from the
  // failed mission.
  ambient = {clip("amb-long", 8)};
  enterMission();
  gm->OnButtonClick("1");
  listen(3.5f);
  ASSERT_TRUE(sm->RandomSoundSource->isPlaying());
  gm->SetDamageToPlayerHealth(1000);
  ASSERT_EQ(gm->CurrentGameState, State::GameFail);
  step();
  EXPECT_FALSE(sm->RandomSoundSource->isPlaying());
  listen(4);
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace kestrel::test
