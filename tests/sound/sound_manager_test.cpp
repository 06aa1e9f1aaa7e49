/*
 * Runs the rig's SoundManager inside a real mission or menu scene and checks when it starts, stops
 * or refuses a sound. The sound preference is set before enterMission() or enterMenu() where the
 * start matters, because soundOn is read once as the scene starts. Results come from three places:
 * isPlaying() and time() on the wired sources, copies() for live one-shot objects, and
 * rigStarted() for clips that reached the backend. Mission state is moved by button codes: "1"
 * ends the briefing, "6" pauses and "4" resumes.
 */
#include "sound/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "sound_fixture.h"

namespace kestrel::test {
namespace {

TEST_F(SoundTest, TheHubFindsTheScenesSoundManagerAtCreation) {
  enterMission();
  EXPECT_EQ(gm->soundManager.get(), sm);
  EXPECT_EQ(sm->gameManager.get(), gm);
  // The mission is scene 2 and the menu scene 1; in the menu the manager has no gameManager.
  EXPECT_EQ(sm->loadedScene, 2);
  EXPECT_TRUE(sm->IsShouldPlayBGMusic);
}

TEST_F(SoundTest, NoSoundKeyMeansSoundOn) {
  // The stored value is inverted, 1 for off and 0 for on, so a key that was never written has to
  // count as on.
  ASSERT_FALSE(prefs.hasKey(prefkeys::kSound));
  enterMission();
  EXPECT_TRUE(sm->soundOn);
  EXPECT_TRUE(sm->ShouldPlayRandomSound);
  EXPECT_EQ(log.count("sound off "), 0);
  EXPECT_TRUE(sm->BgMusic->isPlaying());
  EXPECT_TRUE(sm->BgMusic->loop);
  sm->PlayBulletFireSound();
  EXPECT_TRUE(sm->BulletFireSnd->isPlaying());
}

// With the switch off nothing starts: not the frame step, not one operation.
TEST_F(SoundTest, SoundOffStartsNothing) {
  soundOff();
  enterMission();
  EXPECT_FALSE(sm->soundOn);
  EXPECT_FALSE(sm->ShouldPlayRandomSound);
  EXPECT_EQ(log.count("sound off "), 1);
  // Leaves the briefing first, so the alarm below is refused because of the preference and not
  // because the mission is not in play.
  gm->OnButtonClick("1");
  Transform& at = gm->MyPlayer->transform();
  const std::function<void()> ops[] = {
      [&] { sm->PlayBGMusic(); },
      [&] { sm->PlayButtonSound(); },
      [&] { sm->PlayBulletFireSound(); },
      [&] { sm->PlayBombFireSound(); },
      [&] { sm->PlayMissileFireSound(11); },
      [&] { sm->PlayMissileFireSound(12); },
      [&] { sm->PlayMissileFireSound(13); },
      [&] { sm->PlayMissileAlertSound(1); },
      [&] { sm->PlayHeliAlarmSound(true); },
      [&] { sm->PlayNiceShotSound(at); },
      [&] { sm->PlayTargetDestroyedSound(at); },
      [&] { sm->PlayBulletHitSound(at); },
      [&] { sm->PlayEnemyMissileFireSound(at); },
      [&] { sm->PlayArtillarySound(at); },
      [&] { sm->PlayBulletShootSound(at, 0.15f, 0.23f); },
      [&] { sm->PlayBlastSound(at); },
      [&] { sm->PlayMissilePassingSound(at); },
      [&] { sm->PlayBulletPassingSound(at); },
      [&] { sm->PlaySupplyReceiveSound(at); },
  };
  for (const auto& op : ops) op();
  // Looked at before the run, since a copy can remove itself within those five seconds. With no
  // clip given, copies() counts every one-shot.
  EXPECT_TRUE(copies().empty()) << "a positional sound was made with sound off";
  run(5);
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(rigStarted().empty()) << "started " << rigStarted().front();
  EXPECT_FALSE(sm->IsRandmsnd) << "no ambient clip was scheduled";
  EXPECT_EQ(log.errors(), 0);
}

// The empty-gun click skips the check: its copy is made, and removes itself unheard.
TEST_F(SoundTest, SoundOffEmptyGunCopyGoesBeforePlaying) {
  soundOff();
  enterMission();
  sm->PlayEmptyGunSound(gm->MyPlayer->transform());
  std::vector<GameObject*> made = copies(emptyGun);
  ASSERT_EQ(made.size(), 1u);
  // The Ref turns false once the object is destroyed, where a plain pointer would dangle.
  Ref<GameObject> copy = *made.front();
  // Runs the copy's start without a whole frame, which pins the removal to the start itself.
  world.startPending();
  EXPECT_FALSE(copy) << "the copy outlived its start";
  step();
  EXPECT_TRUE(rigStarted().empty());
}

// Music, alert and alarm: the switch is read at each call, not only at start.
TEST_F(SoundTest, ThePreferenceIsReadAtEachCall) {
  enterMission();
  gm->OnButtonClick("1");
  sm->PlayMissileAlertSound(1);
  EXPECT_TRUE(sm->MissileAlertSnd->isPlaying());
  soundOff();
  // The music has been playing since the scene started, so this call has to stop it, not merely
  // decline to start it.
  sm->PlayBGMusic();
  EXPECT_FALSE(sm->BgMusic->isPlaying()) << "PlayBGMusic stops the music when sound is off";
  sm->PlayMissileAlertSound(1);
  EXPECT_FALSE(sm->MissileAlertSnd->isPlaying()) << "the alert stops when sound is off";
  sm->PlayBombFireSound();
  sm->PlayBlastSound(gm->MyPlayer->transform());
  EXPECT_FALSE(sm->BombFireSound->isPlaying());
  EXPECT_TRUE(copies().empty());
  soundOn();
  sm->PlayBombFireSound();
  sm->PlayBlastSound(gm->MyPlayer->transform());
  EXPECT_TRUE(sm->BombFireSound->isPlaying());
  // Exactly one copy: the blast asked for with sound off left nothing behind to appear later.
  EXPECT_EQ(copies().size(), 1u);
}

// soundOn is fixed at start: turning sound on later does not start the mission's music.
TEST_F(SoundTest, TheFrameStepKeepsThePreferenceReadAtStart) {
  soundOff();
  enterMission();
  soundOn();
  step(10);
  EXPECT_FALSE(sm->BgMusic->isPlaying());
  sm->BgMusic->play();  // started by someone else: the step stops it
  step();
  EXPECT_FALSE(sm->BgMusic->isPlaying());
}

TEST_F(SoundTest, MenuMusicFollowsTheSwitchReadAtStart) {
  enterMenu();
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->loadedScene, 1);
  EXPECT_EQ(sm->gameManager.get(), nullptr);
  EXPECT_TRUE(sm->BgMusic->isPlaying());
  // The music clip is made as looping, but this flag belongs to the source. The mission sets it to
  // true, while the menu leaves it alone.
  EXPECT_FALSE(sm->BgMusic->loop) << "the menu music loops as the scene set it";
  sm->BgMusic->stop();
  step();
  EXPECT_TRUE(sm->BgMusic->isPlaying()) << "restarted when it is not playing";
}

TEST_F(SoundTest, MenuWithSoundOffStopsItsMusic) {
  soundOff();
  enterMenu();
  EXPECT_FALSE(sm->BgMusic->isPlaying());
  sm->BgMusic->play();
  step();
  EXPECT_FALSE(sm->BgMusic->isPlaying());
}

TEST_F(SoundTest, GunAndBombRestartButtonClickDoesNot) {
  enterMission();
  sm->PlayBulletFireSound();
  sm->PlayBombFireSound();
  sm->PlayButtonSound();
  // Three frames are 0.05 s, enough to move every position off zero and still inside the click's
  // 0.1 s clip, the shortest of the three.
  step(3);
  float gun = sm->BulletFireSnd->time(), bomb = sm->BombFireSound->time(), click = sm->buttonclick->time();
  ASSERT_GT(gun, 0);
  ASSERT_GT(click, 0);
  sm->PlayBulletFireSound();
  sm->PlayBombFireSound();
  sm->PlayButtonSound();
  // No frame passes between the second calls and these reads, so a smaller time can only mean a
  // restart and an equal one that the sound was left alone.
  EXPECT_LT(sm->BulletFireSnd->time(), gun);
  EXPECT_LT(sm->BombFireSound->time(), bomb);
  EXPECT_EQ(sm->buttonclick->time(), click);
}

TEST_F(SoundTest, MissileLaunchCodes) {
  enterMission();
  AudioSource* launches[] = {&*sm->MissileFireSoundFast, &*sm->MissileFireSoundMedium,
                             &*sm->MissileFireSoundSlow};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    AudioSource& s = *launches[k];
    // Codes 11, 12 and 13 start the fast, medium and slow launch; 1, 2 and 3 stop the same ones.
    // For k = 1, code 12 starts Medium and code 2 ends it.
    sm->PlayMissileFireSound(11 + k);
    step(10);
    float t = s.time();
    ASSERT_GT(t, 0);
    sm->PlayMissileFireSound(11 + k);  // already playing: not restarted
    EXPECT_EQ(s.time(), t);
    // The earlier launches were stopped at the end of their own pass, so only the current one may
    // sound.
    for (int other = 0; other < 3; ++other) {
      if (other != k) {
        EXPECT_FALSE(launches[other]->isPlaying());
      }
    }
    // Codes outside both ranges must neither stop nor restart the launch in progress.
    for (int code : {0, 4, 10, 14, 21, -1}) sm->PlayMissileFireSound(code);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), t);
    sm->PlayMissileFireSound(1 + k);
    EXPECT_FALSE(s.isPlaying());
  }
  // The same kind of codes with everything silent: they must not start a launch either.
  for (int code : {4, 14, 0}) sm->PlayMissileFireSound(code);
  for (AudioSource* s : launches) EXPECT_FALSE(s->isPlaying());
}

TEST_F(SoundTest, AlarmOnlyInPlay) {
  enterMission();
  sm->PlayHeliAlarmSound(true);
  EXPECT_FALSE(sm->HeliAlarmSound->isPlaying()) << "not during the briefing";
  gm->OnButtonClick("1");
  sm->PlayHeliAlarmSound(true);
  EXPECT_TRUE(sm->HeliAlarmSound->isPlaying());
  step(5);
  float t = sm->HeliAlarmSound->time();
  sm->PlayHeliAlarmSound(true);  // asked again while it sounds: it goes on
  EXPECT_TRUE(sm->HeliAlarmSound->isPlaying());
  EXPECT_EQ(sm->HeliAlarmSound->time(), t) << "not restarted";
  gm->OnButtonClick("6");
  sm->PlayHeliAlarmSound(true);
  EXPECT_FALSE(sm->HeliAlarmSound->isPlaying()) << "paused: stopped, not started";
  // Asked a second time because the first call found the alarm playing and this one finds it
  // silent; neither may start it during a pause.
  sm->PlayHeliAlarmSound(true);
  EXPECT_FALSE(sm->HeliAlarmSound->isPlaying());
  gm->OnButtonClick("4");
  sm->PlayHeliAlarmSound(true);
  ASSERT_TRUE(sm->HeliAlarmSound->isPlaying());
  sm->PlayHeliAlarmSound(false);
  EXPECT_FALSE(sm->HeliAlarmSound->isPlaying());
  // With sound off the call does nothing at all, not even stop.
  sm->PlayHeliAlarmSound(true);
  soundOff();
  sm->PlayHeliAlarmSound(false);
  EXPECT_TRUE(sm->HeliAlarmSound->isPlaying());
}

// The two announcer lines share one cooldown, counted down by game time.
TEST_F(SoundTest, AnnouncerCooldownIsShared) {
  enterMission();
  Transform& at = gm->MyPlayer->transform();
  sm->PlayNiceShotSound(at);
  ASSERT_EQ(copies(niceShot).size(), 1u);
  EXPECT_EQ(copies(niceShot).front()->name(), "Nice Shot Sound Source");
  // The line that was spoken sets the length of the shared wait: 4 s after a nice shot, 4.5 s
  // after a destroyed target.
  EXPECT_EQ(sm->NiceShotSoundDelay, 4);
  sm->PlayNiceShotSound(at);
  sm->PlayTargetDestroyedSound(at);
  EXPECT_EQ(copies(niceShot).size(), 1u);
  EXPECT_TRUE(copies(targetDestroyed).empty());

  run(3.9f);
  sm->PlayTargetDestroyedSound(at);
  EXPECT_TRUE(copies(targetDestroyed).empty()) << "still cooling down at 3.9 s";
  // 3.9 s is 234 frames and this adds 9, so 243 frames or 4.05 s have passed, just beyond the 4 s
  // wait.
  run(0.15f);
  sm->PlayTargetDestroyedSound(at);
  ASSERT_EQ(copies(targetDestroyed).size(), 1u);
  EXPECT_EQ(copies(targetDestroyed).front()->name(), "Target Destroyed Sound Source");
  EXPECT_EQ(sm->NiceShotSoundDelay, 4.5f);

  // A paused mission holds the cooldown (no game time passes).
  gm->OnButtonClick("1");
  gm->OnButtonClick("6");
  // Six seconds would outlast the 4.5 s wait if the pause did not hold it.
  run(6);
  EXPECT_EQ(sm->NiceShotSoundDelay, 4.5f);
  sm->PlayNiceShotSound(at);
  EXPECT_TRUE(copies(niceShot).empty());
  gm->OnButtonClick("4");
  run(4.6f);
  sm->PlayNiceShotSound(at);
  EXPECT_EQ(copies(niceShot).size(), 1u);
}

TEST_F(SoundTest, BrokenWiringStopsTheOperationWithAReason) {
  enterMission();
  Transform& at = gm->MyPlayer->transform();
  // The list holds two clips, so 2 is the first index past its end.
  sm->IndexBulletShootSound = 2;
  EXPECT_THROW(sm->PlayBulletShootSound(at, 0.1f, 0.2f), MissingReference);
  sm->BlastSound.clear();
  EXPECT_THROW(sm->PlayBlastSound(at), MissingReference);
  sm->bulletPassingSound.clear();
  EXPECT_THROW(sm->PlayBulletPassingSound(at), MissingReference);
  sm->audioSource.reset();
  EXPECT_THROW(sm->PlayArtillarySound(at), MissingReference);
  // A refused operation must not leave a half-made copy in the scene.
  EXPECT_TRUE(copies().empty());
}

}  // namespace
}  // namespace kestrel::test
