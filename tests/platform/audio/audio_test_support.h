#pragma once
// A world with the null audio backend, and sources made ready to play.

#include <memory>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "support/world_fixture.h"

namespace kestrel::test {

class AudioTest : public WorldTest {
 protected:
  // The listener state is process-wide: every test starts and ends with the defaults.
  void SetUp() override { resetListener(); }
  void TearDown() override { resetListener(); }
  static void resetListener() {
    AudioListener::setPause(false);
    AudioListener::setVolume(1);
  }

  // A source on its own object that does not start by itself.
  AudioSource& makeSource(float length, float pitch = 1, bool loop = false, const std::string& name = "src") {
    AudioSource& s = world.createObject(name).addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = AudioClip::make(name + "-clip", length);
    s.pitch = pitch;
    s.loop = loop;
    return s;
  }

  NullAudioBackend& backend() { return *world.service<AudioSystem>().nullBackend(); }
};

}  // namespace kestrel::test
