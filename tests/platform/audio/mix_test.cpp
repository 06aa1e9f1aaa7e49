// The player's volumes reach the backend on top of the sound switch, the
// frame they are changed.

#include <gtest/gtest.h>

#include "platform/audio/audio_test_support.h"
#include "platform/prefs/settings_store.h"

namespace kestrel::test {
namespace {

class MixTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    SettingsStore::setCurrent(&settings);
  }
  void TearDown() override {
    // The store is detached before the settings member is destroyed, so no pointer to it remains.
    SettingsStore::setCurrent(nullptr);
    AudioTest::TearDown();
  }
  SettingsStore settings;
};

TEST_F(MixTest, VolumesScaleTheirBusAndTheMaster) {
  AudioSource& gun = makeSource(5, 1, true, "gun");
  AudioSource& music = makeSource(5, 1, true, "music");
  music.music = true;
  gun.volume = 0.8f;
  gun.play();
  music.play();
  GameObject& cam = world.createObject("cam");
  cam.addComponent<AudioListener>();
  step();
  // Voices are numbered in the order they were made: the gun played first, then the music. Both
  // pointers are read again after each later step.
  const auto* gunVoice = backend().voice(1);
  const auto* musicVoice = backend().voice(2);
  ASSERT_TRUE(gunVoice && musicVoice);
  EXPECT_FLOAT_EQ(gunVoice->volume, 0.8f);
  EXPECT_FLOAT_EQ(musicVoice->volume, 1);

  // The changes add up, as each case keeps the earlier settings. Effects at 0.5 turn the gun's 0.8
  // into 0.4, and it stays there when the master changes, because the master scales the listener's
  // volume and not the voices.
  struct Case {
    const char* key;
    double value;
    float gun, music, listener;
  } cases[] = {
      {"audio.effects", 0.5, 0.4f, 1, 1},
      {"audio.music", 0.25, 0.4f, 0.25f, 1},
      {"audio.master", 0.5, 0.4f, 0.25f, 0.5f},
      {"audio.effects", 0, 0, 0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    settings.setNumber(c.key, c.value);
    step();
    EXPECT_FLOAT_EQ(gunVoice->volume, c.gun);
    EXPECT_FLOAT_EQ(musicVoice->volume, c.music);
    EXPECT_FLOAT_EQ(backend().listenerVolume(), c.listener);
  }

  // The sound switch still silences everything, whatever the volumes.
  AudioListener::setVolume(0);
  step();
  EXPECT_EQ(backend().listenerVolume(), 0);
  AudioListener::setVolume(1);
  step();
  // The switch multiplies the master setting and does not overwrite it: 1 x 0.5 comes back.
  EXPECT_FLOAT_EQ(backend().listenerVolume(), 0.5f);
}

}  // namespace
}  // namespace kestrel::test
