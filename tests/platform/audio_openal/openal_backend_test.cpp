/*
 * Checks the OpenAL backend against the OpenAL state it produces: most tests make voices, drive
 * them through the backend's calls, then read the raw source, listener or buffer back with alGet
 * functions. Each fixture test opens its own backend on the silent null device, whose mixer still
 * runs in real time, so tests about progress or ending poll instead of assuming a moment. The last
 * two tests leave the fixture: one checks the fallback when no device opens, the other runs a
 * whole World with an AudioSource on top.
 */
#include "platform/audio/openal/openal_backend.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

// OpenAL Soft's null device: a real mixer that outputs nothing. It must be
// chosen before the library first opens a device.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Samples are interleaved, so the count is frames times channels: tone(0.1f, true, 2) makes 2205 *
// 2 = 4410 floats. With withSamples false the vector stays empty and the clip carries only its
// length, rate and channel count.
std::shared_ptr<const AudioClip> tone(float seconds, bool withSamples = true, int channels = 1) {
  const int rate = 22050;
  std::vector<float> s;
  if (withSamples)
    for (int i = 0; i < int(seconds * rate) * channels; ++i) s.push_back(0.5f * std::sin(i * 0.1f));
  return AudioClip::make("tone", seconds, false, rate, channels, std::move(s));
}

// Waits (real time, at most 2 s) until done() holds.
bool within2s(const std::function<bool()>& done) {
  // The steady clock keeps the limit right if the wall clock is changed. The deadline is looked at
  // only after done() has failed, so the condition is tested at least once even on a slow machine.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Fixture whose helpers go past the backend: sourceOf gives the OpenAL source behind a voice, and
// its state is read directly. That lets a test compare what the backend reports with what OpenAL
// really does, which differ on purpose while the listener is paused.
class OpenAl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The constant is initialised before main runs, so the variable is in place before open()
    // touches a device. If setting it failed, the test stops here instead of playing on real
    // hardware.
    ASSERT_TRUE(kNullDriver);
    al = OpenAlBackend::open();
    ASSERT_NE(al, nullptr) << "the null device did not open";
  }

  VoiceId voiceWith(std::shared_ptr<const AudioClip> clip) {
    VoiceId v = al->createVoice();
    al->setClip(v, clip);
    return v;
  }
  ALint state(VoiceId v) {
    ALint s = 0;
    alGetSourcei(al->sourceOf(v), AL_SOURCE_STATE, &s);
    return s;
  }
  float sourcef(VoiceId v, ALenum what) {
    // Starts at a value that none of the tests expect, so a query that writes nothing fails the
    // comparison.
    ALfloat f = -1;
    alGetSourcef(al->sourceOf(v), what, &f);
    return f;
  }
  Vector3 sourcePosition(VoiceId v) {
    ALfloat p[3] = {};
    alGetSourcefv(al->sourceOf(v), AL_POSITION, p);
    return {p[0], p[1], p[2]};
  }
  bool relative(VoiceId v) {
    ALint r = -1;
    alGetSourcei(al->sourceOf(v), AL_SOURCE_RELATIVE, &r);
    return r == AL_TRUE;
  }

  std::unique_ptr<OpenAlBackend> al;
};

TEST_F(OpenAl, PlayPauseResumeStopDriveTheSource) {
  VoiceId v = voiceWith(tone(1.0f));
  EXPECT_FALSE(al->isPlaying(v));
  al->resume(v);  // not paused: stays stopped
  EXPECT_FALSE(al->isPlaying(v));

  al->play(v);
  EXPECT_TRUE(al->isPlaying(v));
  EXPECT_EQ(state(v), AL_PLAYING);
  // Waits until the position has passed 0.05 s, which also gives the later comparisons with held a
  // margin above zero.
  ASSERT_TRUE(within2s([&] { return al->playbackPosition(v) > 0.05f; })) << "the mixer does not advance";

  al->pause(v);
  EXPECT_FALSE(al->isPlaying(v));
  EXPECT_EQ(state(v), AL_PAUSED);
  float held = al->playbackPosition(v);
  // At 50 ms the sleep is long enough that a source still running would show a changed position.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(al->playbackPosition(v), held);

  al->resume(v);
  EXPECT_TRUE(al->isPlaying(v));
  EXPECT_GE(al->playbackPosition(v), held);

  al->play(v);  // restarts from the top
  // held is above 0.05 s and only moments have passed since the restart, so a smaller position
  // proves that play() began again instead of going on.
  EXPECT_LT(al->playbackPosition(v), held);

  al->stop(v);
  EXPECT_FALSE(al->isPlaying(v));
  EXPECT_EQ(al->playbackPosition(v), 0.0f);

  VoiceId empty = al->createVoice();  // no clip: never plays
  al->play(empty);
  EXPECT_FALSE(al->isPlaying(empty));
}

TEST_F(OpenAl, ClipsEndOrLoop) {
  auto clip = tone(0.05f);
  // Both voices use the same clip but differ in looping, which shows that the loop flag belongs to
  // the voice and not to the clip.
  VoiceId once = voiceWith(clip), looped = voiceWith(clip);
  al->setLoop(looped, true);
  al->play(once);
  al->play(looped);
  EXPECT_TRUE(within2s([&] { return !al->isPlaying(once); }));
  EXPECT_EQ(al->playbackPosition(once), 0.0f);
  EXPECT_TRUE(al->isPlaying(looped));
  // By now the 0.05 s clip has run through at least once, so a position below its length shows
  // that the looped voice wraps instead of counting on.
  EXPECT_LT(al->playbackPosition(looped), 0.05f);
  ALint looping = -1;
  alGetSourcei(al->sourceOf(looped), AL_LOOPING, &looping);
  EXPECT_EQ(looping, AL_TRUE);
}

// Out-of-range input must be brought into range before it reaches OpenAL, which would otherwise
// raise an error and keep the old value. Given 50, pitch stops at kMaxPitch and gain at 1; given
// -1 or NaN, both become 0.
TEST_F(OpenAl, PitchAndVolumeReachTheSourceWithinOpenAlsRange) {
  struct Case {
    float given, pitch, volume;
  };
  const Case cases[] = {{1, 1, 1},  {0.5f, 0.5f, 0.5f}, {2, 2, 0.25f}, {50, OpenAlBackend::kMaxPitch, 1},
                        {-1, 0, 0}, {NAN, 0, 0}};
  VoiceId v = voiceWith(tone(0.2f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    al->setPitch(v, c.given);
    // The row with 2 is there for pitch. As a volume it would be cut to 1, so 0.25 is sent instead
    // and the row still checks a gain that passes unchanged.
    al->setVolume(v, c.given == 2 ? 0.25f : c.given);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_FLOAT_EQ(sourcef(v, AL_PITCH), c.pitch);
    EXPECT_FLOAT_EQ(sourcef(v, AL_GAIN), c.volume);
  }
}

// The last argument of setPosition blends between a sound at the listener (0) and one at its place
// in the world (1). The game's z axis points the other way from OpenAL's, so each expected z has
// its sign changed.
TEST_F(OpenAl, PositionsGoToOpenAlsFrameWithZFlipped) {
  VoiceId flat = voiceWith(tone(0.2f)), placed = voiceWith(tone(0.2f)), half = voiceWith(tone(0.2f));
  // Yaw 90: the listener faces the game's +x.
  al->setListener({1, 2, 3}, Quaternion::euler(0, 90, 0));
  al->setPosition(flat, {4, 5, 6}, 0);
  al->setPosition(placed, {4, 5, 6}, 1);
  al->setPosition(half, {3, 4, 5}, 0.5f);

  ALfloat p[3], o[6];
  alGetListenerfv(AL_POSITION, p);
  EXPECT_EQ(Vector3(p[0], p[1], p[2]), Vector3(1, 2, -3));
  // OpenAL returns six floats: the forward vector in o[0] to o[2] and the up vector in o[3] to
  // o[5], so o[4] is the y of up.
  alGetListenerfv(AL_ORIENTATION, o);
  EXPECT_NEAR(o[0], 1, 1e-5);  // forward
  EXPECT_NEAR(o[1], 0, 1e-5);
  EXPECT_NEAR(o[2], 0, 1e-5);
  EXPECT_NEAR(o[4], 1, 1e-5);  // up

  EXPECT_TRUE(relative(flat));
  // A blend of 0 makes the source relative to the listener and puts it at the origin, so it stays
  // with the listener wherever that moves.
  EXPECT_EQ(sourcePosition(flat), Vector3(0, 0, 0));
  EXPECT_FALSE(relative(placed));
  EXPECT_EQ(sourcePosition(placed), Vector3(4, 5, -6));
  // Listener (1, 2, 3) and sound (3, 4, 5) have their midpoint at (2, 3, 4), which becomes (2, 3,
  // -4) in OpenAL's frame.
  EXPECT_EQ(sourcePosition(half), Vector3(2, 3, -4));  // half-way from the listener
  al->setListener({3, 4, 5}, Quaternion::identity());
  // The listener now stands on the sound's own point, so the midpoint is (3, 4, 5). The voice was
  // not touched, so setListener itself must update partly blended voices.
  EXPECT_EQ(sourcePosition(half), Vector3(3, 4, -5));  // follows the listener
  al->setListener({0, 0, 0}, Quaternion::euler(0, 180, 0));
  alGetListenerfv(AL_ORIENTATION, o);
  EXPECT_NEAR(o[2], 1, 1e-5);  // facing the game's -z is OpenAL's +z

  EXPECT_EQ(sourcef(placed, AL_REFERENCE_DISTANCE), OpenAlBackend::kReferenceDistance);
  EXPECT_EQ(sourcef(placed, AL_MAX_DISTANCE), OpenAlBackend::kMaxDistance);
  EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
}

// Two pauses overlap here: the game's own per voice, and the listener's over all of them.
// isPlaying answers for the game's wish alone, while the OpenAL source runs only when neither
// pause holds it.
TEST_F(OpenAl, ListenerVolumeAndPauseHoldWhatPlays) {
  al->setListenerVolume(0.4f);
  ALfloat gain = 0;
  alGetListenerf(AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.4f);

  auto clip = tone(1.0f);
  VoiceId playing = voiceWith(clip), paused = voiceWith(clip), stopped = voiceWith(clip),
          later = voiceWith(clip);
  al->play(playing);
  al->play(paused);
  al->pause(paused);

  al->setListenerPaused(true);
  EXPECT_TRUE(al->isPlaying(playing));  // held, which the game does not see as a stop
  EXPECT_EQ(state(playing), AL_PAUSED);
  EXPECT_FALSE(al->isPlaying(paused));
  al->play(later);  // starts held
  EXPECT_TRUE(al->isPlaying(later));
  EXPECT_EQ(state(later), AL_PAUSED);
  al->resume(paused);  // the game's resume under the listener pause waits for it
  EXPECT_TRUE(al->isPlaying(paused));
  EXPECT_EQ(state(paused), AL_PAUSED);
  al->pause(later);  // the game's pause under the listener pause sticks
  EXPECT_FALSE(al->isPlaying(later));

  // Lifting the listener pause starts just the voices the game wants running: the one paused by
  // the game stays paused, and the one never played stays in its initial state.
  al->setListenerPaused(false);
  EXPECT_EQ(state(playing), AL_PLAYING);
  EXPECT_EQ(state(paused), AL_PLAYING);
  EXPECT_EQ(state(later), AL_PAUSED);
  EXPECT_EQ(state(stopped), AL_INITIAL);
}

TEST_F(OpenAl, VoicesShareAClipsBufferAndFreeItWithTheLast) {
  auto a = tone(0.2f), b = tone(0.1f, true, 2);
  VoiceId v1 = voiceWith(a), v2 = voiceWith(a);
  // The raw names are fetched now because they are needed after the voices, and with them the way
  // to look the names up, are gone.
  ALuint s1 = al->sourceOf(v1), s2 = al->sourceOf(v2), bufA = al->bufferOf(a.get());
  ASSERT_TRUE(alIsBuffer(bufA));
  EXPECT_EQ(al->bufferCount(), 1u);
  ALint channels = 0;
  alGetBufferi(bufA, AL_CHANNELS, &channels);
  EXPECT_EQ(channels, 1);

  al->setClip(v2, b);  // the old buffer stays for v1; b gets its own, in stereo
  ALuint bufB = al->bufferOf(b.get());
  alGetBufferi(bufB, AL_CHANNELS, &channels);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(al->bufferCount(), 2u);

  al->play(v1);
  // v2 has moved to b, so v1 is the last user of the first buffer. It is also still playing, and
  // OpenAL refuses to delete a buffer that a source holds, so the source has to let go first.
  al->destroyVoice(v1);
  EXPECT_FALSE(alIsSource(s1));
  EXPECT_FALSE(alIsBuffer(bufA));
  al->destroyVoice(v2);
  al->destroyVoice(v2);  // twice is ignored
  EXPECT_FALSE(alIsSource(s2));
  EXPECT_FALSE(alIsBuffer(bufB));
  EXPECT_EQ(al->bufferCount(), 0u);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenAl, AClipWithoutSamplesPlaysSilenceOfItsLength) {
  auto silent = tone(0.05f, false);
  VoiceId v = voiceWith(silent);
  ALint bytes = 0;
  alGetBufferi(al->bufferOf(silent.get()), AL_SIZE, &bytes);
  // 0.05 * 22050 is 1102.5, which rounds up to 1103 frames of two bytes each, so the backend takes
  // the length from the clip's duration when there are no samples.
  EXPECT_EQ(bytes, 1103 * 2);  // round(0.05 s * 22050 Hz) 16-bit frames
  al->play(v);
  EXPECT_TRUE(al->isPlaying(v));
  EXPECT_TRUE(within2s([&] { return !al->isPlaying(v); }));
}

TEST(OpenAlFactory, FallsBackToTheNullBackendWithOneLine) {
  ASSERT_TRUE(kNullDriver);
  LogCapture log;
  auto none = makeOpenAlBackend("no such sound device");
  EXPECT_NE(dynamic_cast<NullAudioBackend*>(none.get()), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "No sound device: the game runs silent");

  auto real = makeOpenAlBackend();
  EXPECT_NE(dynamic_cast<OpenAlBackend*>(real.get()), nullptr);
  // The capture covers both calls, so this also shows that the fallback line is not logged as an
  // error.
  EXPECT_EQ(log.errors(), 0);
}

TEST(OpenAlInAWorld, SourcesPlayThroughTheSystemAndFreeTheirVoices) {
  ASSERT_TRUE(kNullDriver);
  // The factory must be set before the world first asks for its AudioSystem, since that is where
  // the backend is taken from.
  AudioSystem::setBackendFactory([] { return makeOpenAlBackend(); });
  {
    World world;
    auto* al = dynamic_cast<OpenAlBackend*>(&world.service<AudioSystem>().backend());
    ASSERT_NE(al, nullptr);
    GameObject& obj = world.createObject("gun");
    obj.transform().setPosition({10, 0, 20});
    AudioSource& s = obj.addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = tone(1.0f);
    s.spatialBlend = 1;
    s.play();
    world.frame(1.0f / 60);
    ASSERT_TRUE(s.isPlaying());
    // Relies on the first voice of a fresh backend having id 1; the source is the only one playing
    // in this world.
    ALuint source = al->sourceOf(1);
    ALfloat p[3] = {};
    alGetSourcefv(source, AL_POSITION, p);
    EXPECT_EQ(Vector3(p[0], p[1], p[2]), Vector3(10, 0, -20));
    world.destroy(obj);
    // destroy() only marks the object; the sweep in this frame removes it and frees its voice, and
    // the source goes while the backend is still open.
    world.frame(1.0f / 60);
    EXPECT_FALSE(alIsSource(source));
  }
  // The factory is static and outlives the world, so it is cleared for the tests that follow.
  AudioSystem::setBackendFactory({});
}

}  // namespace
}  // namespace kestrel
