/*
 * Plays clips frame by frame on the null audio backend and checks when they play, where they stand
 * and what the backend is told. Sources are driven through play, pause, stop and activation; each
 * step then moves the playing voices on in real time and passes changed settings to the backend.
 * The listener's pause and volume are shared by all sources. The last test uses the backend alone,
 * without a world, to check how voices are made and freed.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "audio_test_support.h"
#include "platform/core/time.h"

namespace kestrel::test {
namespace {

// Tolerance for positions added up frame by frame in floating point.
constexpr float kTick = 1e-4f;

struct EndCase {
  float length, pitch;
  // The two frames lie either side of the exact end, so rounding at the last frame cannot decide
  // the result.
  int playingAtFrame, stoppedByFrame;  // 1/60 s frames
};
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << "length " << c.length << " s at pitch " << c.pitch;
}

class ClipEnd : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

// A clip lasts length / pitch of real time, measured in whole frames.
TEST_P(ClipEnd, StopsWhenLengthOverPitchHasPassed) {
  const EndCase c = GetParam();
  AudioSource& s = makeSource(c.length, c.pitch);
  s.play();
  step(c.playingAtFrame);
  EXPECT_TRUE(s.isPlaying());
  // The position is in clip time, not real time: at pitch 2, 27 frames are 0.45 s and the clip
  // stands at 0.9 s.
  EXPECT_NEAR(s.time(), c.playingAtFrame * kFrame * c.pitch, kTick);
  step(c.stoppedByFrame - c.playingAtFrame);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);  // a finished clip rewinds
}

// In each case length / pitch is 0.5 s, or 30 frames: 1 / 2, 0.5 / 1 and 0.25 / 0.5.
INSTANTIATE_TEST_SUITE_P(Pitches, ClipEnd,
                         ::testing::Values(EndCase{1.0f, 2.0f, 27, 33},    // 0.45 s playing, 0.55 s done
                                           EndCase{0.5f, 1.0f, 27, 33},    // same times at pitch 1
                                           EndCase{0.25f, 0.5f, 27, 33}),  // and at half speed
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AudioTest, LoopingClipWrapsAround) {
  AudioSource& s = makeSource(0.5f, 1, true);
  s.play();
  run(0.8f);
  EXPECT_TRUE(s.isPlaying());
  // 0.8 s into a 0.5 s loop is 0.3 s into the second round.
  EXPECT_NEAR(s.time(), 0.3f, kTick);
}

TEST_F(AudioTest, PauseKeepsThePositionStopResetsIt) {
  AudioSource& s = makeSource(2);
  s.play();
  run(0.2f);
  s.pause();
  run(0.5f);
  // A source paused by itself reports that it is not playing, unlike one held by the listener's
  // pause.
  EXPECT_FALSE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.2f, kTick);
  s.unPause();
  run(0.1f);
  EXPECT_TRUE(s.isPlaying());
  // 0.2 s before the pause and 0.1 s after it; the 0.5 s in between do not count.
  EXPECT_NEAR(s.time(), 0.3f, kTick);
  s.play();  // restarts
  EXPECT_EQ(s.time(), 0.0f);
  run(0.1f);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  s.unPause();  // a stopped source stays stopped
  run(0.1f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, ListenerPauseHoldsEverySource) {
  AudioSource& a = makeSource(2, 1, false, "a");
  AudioSource& b = makeSource(2, 1, true, "b");
  a.play();
  b.play();
  run(0.1f);
  AudioListener::setPause(true);
  run(1.0f);
  for (AudioSource* s : {&a, &b}) {
    EXPECT_TRUE(s->isPlaying()) << s->gameObject().name();  // held, not stopped
    EXPECT_NEAR(s->time(), 0.1f, kTick) << s->gameObject().name();
  }
  AudioListener::setPause(false);
  run(0.1f);
  // The held second is skipped: 0.1 s before and 0.1 s after make 0.2 s.
  EXPECT_NEAR(a.time(), 0.2f, kTick);
  EXPECT_NEAR(b.time(), 0.2f, kTick);
}

TEST_F(AudioTest, GameTimeScaleDoesNotSlowAudio) {
  AudioSource& s = makeSource(1);
  s.play();
  Time::setTimeScale(0);
  run(0.3f);
  // Game time stands still while the clip moves on, so audio must not be advanced by deltaTime.
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.3f, kTick);
}

TEST_F(AudioTest, DeactivatedOrDestroyedSourceStopsAndFreesItsVoice) {
  AudioSource& s = makeSource(5);
  AudioSource& other = makeSource(5, 1, false, "other");
  s.play();
  other.play();
  step();
  ASSERT_EQ(backend().voiceCount(), 2u);

  s.gameObject().setActive(false);
  // Deactivating takes effect at once, with no step, and frees this voice only; the other source
  // still holds its own.
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(backend().voiceCount(), 1u);
  s.gameObject().setActive(true);  // playOnAwake is off: stays silent
  step();
  EXPECT_FALSE(s.isPlaying());

  s.setEnabled(false);
  s.setEnabled(true);
  EXPECT_FALSE(s.isPlaying());

  world.destroy(other.gameObject());
  // Destruction, in contrast, is checked after a frame has run.
  step();
  EXPECT_EQ(backend().voiceCount(), 0u);
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenActivatedWithAClip) {
  struct Case {
    bool playOnAwake, withClip, playing;
  };
  for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    GameObject& g = world.createObject("g");
    // The object is inactive while it is set up, so that activation finds playOnAwake and the clip
    // already in place.
    g.setActive(false);
    AudioSource& s = g.addComponent<AudioSource>();
    s.playOnAwake = c.playOnAwake;
    if (c.withClip) s.clip = AudioClip::make("c", 1);
    g.setActive(true);
    EXPECT_EQ(s.isPlaying(), c.playing) << "playOnAwake " << c.playOnAwake << ", clip " << c.withClip;
    world.destroy(g);
    step();
  }
  EXPECT_EQ(log.errors(), 0);  // a source without a clip is silent, not an error
}

TEST_F(AudioTest, ClipChosenBeforeAwakeIsPlayedOnCreation) {
  AudioSource* s = nullptr;
  {
    // The batch puts off awakening until it goes out of scope at the brace, so a clip set after
    // addComponent still arrives in time. playOnAwake is left at its default here.
    World::CreationBatch batch(world);
    s = &world.createObject("g").addComponent<AudioSource>();
    s->clip = AudioClip::make("c", 1);
  }
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, PlayWithoutAClipIsAnError) {
  AudioSource& s = world.createObject("quiet").addComponent<AudioSource>();
  s.play();
  EXPECT_FALSE(s.isPlaying());
  // The count is exactly 1: the explicit play() is reported, but waking up without a clip is not.
  EXPECT_EQ(log.count("AudioSource on 'quiet': play() without a clip"), 1);
}

TEST_F(AudioTest, SettingsReachTheBackendClamped) {
  AudioSource& s = makeSource(1);
  // Each value is out of range and must be clamped on its way to the backend: volume 3 to 1, blend
  // -1 to 0 and pitch -2 to 0.
  s.volume = 3;
  s.spatialBlend = -1;
  s.pitch = -2;
  s.transform().setPosition({1, 2, 3});
  s.play();
  const auto* v = backend().voice(1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->volume, 1.0f);
  EXPECT_EQ(v->spatialBlend, 0.0f);
  EXPECT_EQ(v->pitch, 0.0f);
  EXPECT_EQ(v->position, Vector3(1, 2, 3));

  // Changes made later are applied at the end of the frame.
  s.mute = true;
  s.spatialBlend = 1;
  s.transform().setPosition({4, 5, 6});
  step();
  // Muting sends volume 0 to the same voice.
  EXPECT_EQ(v->volume, 0.0f);
  EXPECT_EQ(v->spatialBlend, 1.0f);
  EXPECT_EQ(v->position, Vector3(4, 5, 6));
}

TEST_F(AudioTest, ListenerPoseAndMasterVolumeReachTheBackend) {
  GameObject& cam = world.createObject("cam");
  cam.transform().setPosition({0, 10, -5});
  cam.addComponent<AudioListener>();
  AudioListener::setVolume(0.25f);
  AudioListener::setVolume(std::nanf(""));  // refused
  step();
  EXPECT_EQ(backend().listenerPosition(), Vector3(0, 10, -5));
  // The NaN is logged as an error and leaves the earlier 0.25 in place, whereas the 7 below is
  // clamped to 1.
  EXPECT_EQ(backend().listenerVolume(), 0.25f);
  EXPECT_EQ(log.errors(), 1);
  AudioListener::setVolume(7);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
}  // namespace kestrel::test

namespace kestrel::test {
namespace {

// Voices freed and made again: a freed id names nothing, even once its place
// is used again; a new voice starts blank; every voice keeps its own state.
TEST(NullAudioBackendTest, FreedVoicesStayGoneAndNewOnesStartBlank) {
  NullAudioBackend b;
  const Asset<AudioClip> clip = AudioClip::make("c", 100);
  // The test's own record of a voice, from which its expected position is worked out.
  struct Live {
    VoiceId id;
    float pitch;
    int updates;
  };
  std::vector<Live> live;
  std::vector<VoiceId> freed;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 5; ++i) {
      const VoiceId v = b.createVoice();
      ASSERT_NE(v, 0u);
      EXPECT_EQ(std::count(freed.begin(), freed.end(), v), 0) << "a freed id is not given again";
      const NullAudioBackend::Voice* blank = b.voice(v);
      ASSERT_NE(blank, nullptr);
      EXPECT_FALSE(blank->clip);
      EXPECT_EQ(blank->state, NullAudioBackend::State::Stopped);
      EXPECT_EQ(blank->time, 0.0);
      // Pitches run from 1 to 4, so neighbouring voices advance at different speeds and a mix-up
      // of their state shows in the times.
      const float pitch = static_cast<float>(live.size() % 4 + 1);
      b.setClip(v, clip);
      b.setPitch(v, pitch);
      b.play(v);
      live.push_back({v, pitch, 0});
    }
    // Every other one goes, the newest first.
    for (size_t i = live.size(); i-- > 0;)
      if (i % 2 == 0) {
        // Going from the back means that an erase moves only entries already visited. Of 5 voices,
        // 4, 2 and 0 go and 2 stay, so the next round reaches 7 before freeing.
        b.destroyVoice(live[i].id);
        freed.push_back(live[i].id);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
      }
    b.update(0.5f);
    for (Live& l : live) ++l.updates;
    EXPECT_EQ(b.voiceCount(), live.size());
    // Ids from all rounds so far are tried again, including those freed before the newest voices
    // were made.
    for (VoiceId v : freed) {
      EXPECT_EQ(b.voice(v), nullptr) << v;
      EXPECT_FALSE(b.isPlaying(v));
    }
    for (const Live& l : live) {
      const NullAudioBackend::Voice* v = b.voice(l.id);
      ASSERT_NE(v, nullptr) << l.id;
      EXPECT_TRUE(b.isPlaying(l.id));
      // Exact equality holds because halves times small whole numbers have no rounding. The
      // longest possible time, 0.5 x 4 x 4 = 8 s, is far below the clip's 100 s, so no voice ends
      // by itself.
      EXPECT_EQ(v->time, 0.5 * l.pitch * l.updates) << l.id;
    }
  }
}

}  // namespace
}  // namespace kestrel::test
