#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "sound/sound_manager.h"
#include "weapons_fixture.h"

namespace kestrel::test {
namespace {

// The scene's sound manager, when it has one, hears every shot; without one
// the weapons fire all the same (every other weapons test runs either way).
class WeaponSoundTest : public WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    sound = world.findObjectOfType<SoundManager>();
    if (!sound) GTEST_SKIP() << "this mission scene has no SoundManager";
    ASSERT_EQ(rig->soundManager.get(), sound);
  }
  std::vector<GameObject*> blasts() {
    std::vector<GameObject*> out;
    for (GameObject* g : world.roots())
      if (g->name() == "BlastSound" && g->getComponent<AudioSource>()) out.push_back(g);
    return out;
  }
  SoundManager* sound = nullptr;
};

TEST_F(WeaponSoundTest, GunBombsLaunchesAndBlastsAreHeard) {
  hold("MachineGun");
  hold("BombFire");
  tick();
  EXPECT_TRUE(sound->BulletFireSnd->isPlaying());
  EXPECT_TRUE(sound->BombFireSound->isPlaying());
  hold("MachineGun", false);
  hold("BombFire", false);
  press({"Missile2"});
  EXPECT_TRUE(sound->MissileFireSoundMedium->isPlaying()) << "code 12 for the medium kind";
  EXPECT_FALSE(sound->MissileFireSoundFast->isPlaying());

  tick();  // the missile starts: it finds the sound manager
  ASSERT_TRUE(blasts().empty());
  MissileScript& m = *missiles()[0];
  ASSERT_EQ(m.soundManager.get(), sound);
  m.DestroyMissile();
  std::vector<GameObject*> heard = blasts();
  ASSERT_EQ(heard.size(), 1u) << "the blast is a one-shot sound";
  EXPECT_TRUE(approxEqual(heard[0]->transform().position(), m.transform().position()))
      << "where the missile is";
}

TEST_F(WeaponSoundTest, SoundOffSilencesTheGun) {
  prefs.setInt("sound", 1);
  hold("MachineGun");
  tick();
  EXPECT_EQ(shots(false).size(), 1u);
  EXPECT_FALSE(sound->BulletFireSnd->isPlaying());
}

}  // namespace
}  // namespace kestrel::test
