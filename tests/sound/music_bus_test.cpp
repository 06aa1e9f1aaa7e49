// Both scenes' music plays on the music volume, every other sound of the
// sound manager on the effects volume.

#include <gtest/gtest.h>

#include "mission/mission_fixture.h"
#include "platform/audio/audio_source.h"
#include "sound/sound_manager.h"

namespace kestrel::test {
namespace {

using MusicBusTest = MissionTest;

TEST_F(MusicBusTest, EachScenesMusicIsOnTheMusicVolume) {
  for (int scene : {1, 2}) {
    SCOPED_TRACE(scene);
    if (scene == 2) {
      enter();
    } else {
      ASSERT_TRUE(world.loadSceneNow(1));
      step();
    }
    SoundManager* sm = world.findObjectOfType<SoundManager>();
    ASSERT_NE(sm, nullptr);
    ASSERT_TRUE(sm->BgMusic);
    EXPECT_TRUE(sm->BgMusic->music);
    for (AudioSource* s : world.findObjectsOfType<AudioSource>()) {
      if (s != sm->BgMusic.get()) {
        EXPECT_FALSE(s->music) << s->gameObject().path();
      }
    }
  }
}

}  // namespace
}  // namespace kestrel::test
