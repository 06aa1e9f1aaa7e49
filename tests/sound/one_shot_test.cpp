/*
 * Calls the sound manager's one-shot operations and checks the copies they leave in the world. A
 * table gives each operation's clips, name, volume and pitch, and one test runs through all of it.
 * The others follow a copy's life: it goes once its clip has played out at its pitch, or, if it
 * was given the game manager, it stops and waits while the mission is paused. Copies are held
 * through Ref, which turns false when the object is gone, so tests can ask about a copy after it
 * was destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "sound_fixture.h"

namespace kestrel::test {
namespace {

// One row of the table: the call to make and what its copy must look like. Ranges are inclusive,
// and equal ends mean a fixed value.
struct OneShotCase {
  const char* op;
  std::function<void(SoundManager&, Transform&)> call;
  // Takes the fixture and looks the clips up when called, because the table is built in a static
  // function that has no fixture to read.
  std::function<std::vector<Asset<AudioClip>>(SoundTest&)> clips;  // the clips it may use
  const char* copyName;                                            // null: the template's
  float volumeLo, volumeHi;                                        // negative: the template's volume
  float pitchLo, pitchHi;
};

class OneShotTest : public SoundTest {
 protected:
  static std::vector<OneShotCase> cases() {
    using S = SoundManager;
    using T = SoundTest;
    // Turns a pointer to a fixture member into a lookup that wraps the single clip in a list;
    // `set` below does the same for members that already are lists.
    auto one = [](Asset<AudioClip> T::*c) {
      return [c](T& t) { return std::vector<Asset<AudioClip>>{t.*c}; };
    };
    auto set = [](std::vector<Asset<AudioClip>> T::*c) { return [c](T& t) { return t.*c; }; };
    // PlayBulletShootSound is the one call that passes its own volume range, so the row repeats
    // 0.15 to 0.23. It may use only entry 1 of the bulletShoot clips.
    return {
        {"PlayNiceShotSound", [](S& s, Transform& at) { s.PlayNiceShotSound(at); }, one(&T::niceShot),
         "Nice Shot Sound Source", -1, -1, 1, 1},
        {"PlayTargetDestroyedSound", [](S& s, Transform& at) { s.PlayTargetDestroyedSound(at); },
         one(&T::targetDestroyed), "Target Destroyed Sound Source", -1, -1, 1, 1},
        {"PlayBulletHitSound", [](S& s, Transform& at) { s.PlayBulletHitSound(at); }, one(&T::hit), nullptr,
         -1, -1, 0.65f, 2},
        {"PlayEnemyMissileFireSound", [](S& s, Transform& at) { s.PlayEnemyMissileFireSound(at); },
         one(&T::enemyMissile), nullptr, 0.15f, 0.25f, 0.7f, 1},
        {"PlayArtillarySound", [](S& s, Transform& at) { s.PlayArtillarySound(at); }, one(&T::artillery),
         nullptr, -1, -1, 1, 1},
        {"PlayBulletShootSound", [](S& s, Transform& at) { s.PlayBulletShootSound(at, 0.15f, 0.23f); },
         [](T& t) { return std::vector<Asset<AudioClip>>{t.bulletShoot[1]}; }, nullptr, 0.15f, 0.23f, 0.65f,
         1.3f},
        {"PlayEmptyGunSound", [](S& s, Transform& at) { s.PlayEmptyGunSound(at); }, one(&T::emptyGun),
         nullptr, -1, -1, 0.75f, 1.7f},
        {"PlayBlastSound", [](S& s, Transform& at) { s.PlayBlastSound(at); }, set(&T::blasts), "BlastSound",
         -1, -1, 0.65f, 2},
        {"PlayMissilePassingSound", [](S& s, Transform& at) { s.PlayMissilePassingSound(at); },
         one(&T::missilePass), nullptr, 0.2f, 0.8f, 0.65f, 2},
        {"PlayBulletPassingSound", [](S& s, Transform& at) { s.PlayBulletPassingSound(at); },
         set(&T::bulletPassing), nullptr, 0.5f, 1, 0.65f, 2},
        {"PlaySupplyReceiveSound", [](S& s, Transform& at) { s.PlaySupplyReceiveSound(at); }, one(&T::supply),
         "SupplyReceiveSound", 1, 1, 1, 1},
    };
  }
};

// Each operation's copy: its clip, name, volume and pitch, placed where the
// caller was at the call and staying there.
TEST_F(OneShotTest, EveryOperationMakesItsCopy) {
  enterMission();
  // Changed before the first call, since copies take their default volume from this source.
  AudioSource& templ = *sm->audioSource->getComponent<AudioSource>();
  templ.volume = 0.7f;  // so that "the template's volume" is told apart from 1
  templ.loop = true;    // copies never loop, whatever the template says
  GameObject& caller = world.createObject("Caller");
  constexpr int kCalls = 40;
  for (const OneShotCase& c : cases()) {
    SCOPED_TRACE(c.op);
    std::vector<Asset<AudioClip>> allowed = c.clips(*this);
    std::map<const AudioClip*, int> used;
    // Starting values lie outside the expected ranges, so the first draw replaces all four.
    float vMin = 2, vMax = -1, pMin = 9, pMax = -1;
    for (int i = 0; i < kCalls; ++i) {
      sm->NiceShotSoundDelay = 0;  // the announcer's cooldown is tested on its own
      // A new position for each call, so a copy left at an earlier caller position would not
      // match.
      Vector3 where{10.0f + i, 20, 30};
      caller.transform().setPosition(where);
      size_t before = copies().size();
      c.call(*sm, caller.transform());
      // Moving the caller away at once shows that the copy does not follow it: its position is
      // compared with `where` only after this.
      caller.transform().setPosition({0, 0, 0});
      std::vector<GameObject*> now = copies();
      // Exactly one copy for each call. The check is fatal because the next line takes the last
      // one as the new copy.
      ASSERT_EQ(now.size(), before + 1);
      GameObject& copy = *now.back();
      AudioSource& s = audioOf(copy);
      EXPECT_EQ(copy.name(),
                c.copyName ? std::string(c.copyName) : std::string(SoundTest::kTemplate) + "(Clone)");
      EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), s.clip) != allowed.end()) << s.clip->name();
      used[s.clip.get()]++;
      EXPECT_FALSE(s.loop);
      EXPECT_FALSE(s.playOnAwake);
      EXPECT_EQ(s.spatialBlend, 1.0f);
      EXPECT_EQ(copy.transform().position(), where);
      vMin = std::min(vMin, s.volume);
      vMax = std::max(vMax, s.volume);
      pMin = std::min(pMin, s.pitch);
      pMax = std::max(pMax, s.pitch);
    }
    // A negative bound stands for the template's volume, set to 0.7 above.
    float vLo = c.volumeLo < 0 ? 0.7f : c.volumeLo, vHi = c.volumeHi < 0 ? 0.7f : c.volumeHi;
    EXPECT_GE(vMin, vLo);
    EXPECT_LE(vMax, vHi);
    EXPECT_GE(pMin, c.pitchLo);
    EXPECT_LE(pMax, c.pitchHi);
    // Drawn, not fixed: 40 draws spread over most of the range.
    EXPECT_GE(vMax - vMin, (vHi - vLo) * 0.6f);
    // A pitch range of 0.65 to 2 is 1.35 wide, so the 40 draws must span at least 0.81. For a
    // fixed pitch the required spread is 0.
    EXPECT_GE(pMax - pMin, (c.pitchHi - c.pitchLo) * 0.6f);
    EXPECT_EQ(used.size(), allowed.size()) << "every clip of the set is drawn";
    // Clears the copies so that they do not pile up from one operation to the next; the step after
    // it lets the world carry out the removal.
    for (GameObject* g : copies()) world.destroy(*g);
    step();
  }
  EXPECT_EQ(log.errors(), 0);
}

// An ordinary copy lives as long as its clip plays at its pitch, then goes.
TEST_F(OneShotTest, CopiesGoWhenTheirClipEnds) {
  enterMission();
  GameObject& caller = world.createObject("Caller");
  std::vector<Ref<GameObject>> made;
  std::vector<float> lifetime;
  for (int i = 0; i < 6; ++i) {
    sm->PlayBlastSound(caller.transform());
    GameObject& copy = *copies().back();
    AudioSource& s = audioOf(copy);
    made.emplace_back(copy);
    // Pitch changes the playing time: a 1 s clip at pitch 2 is over in 0.5 s.
    lifetime.push_back(s.clip->length() / s.pitch);
  }
  // -1 means still there; the first step that finds the Ref empty records the time, and later
  // steps leave it alone.
  std::vector<double> goneAt(made.size(), -1);
  const double t0 = world.time().unscaledTime;
  for (int f = 0; f < 150; ++f) {
    step();
    for (size_t i = 0; i < made.size(); ++i)
      if (goneAt[i] < 0 && !made[i]) goneAt[i] = world.time().unscaledTime - t0;
  }
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(goneAt[i], 0) << "still there after 2.5 s";
    // Never cut short, and gone within three frames of the end, which allows for the world being
    // looked at once per step.
    EXPECT_GE(goneAt[i], lifetime[i]);
    EXPECT_LE(goneAt[i], lifetime[i] + 3 * kFrame);
  }
  // Each was heard once.
  EXPECT_EQ(std::count_if(recorder->started.begin(), recorder->started.end(),
                          [](const std::string& n) { return n.rfind("blast-", 0) == 0; }),
            6);
}

// A copy told the hub pauses with the mission and plays on after it; an
// ordinary copy follows the front end's clock and ends meanwhile.
TEST_F(OneShotTest, PauseAwareCopiesPauseAndResume) {
  enterMission();
  gm->OnButtonClick("1");
  GameObject& caller = world.createObject("Caller");
  sm->PlayArtillarySound(caller.transform());
  Ref<GameObject> aware = *copies(artillery).back();
  AutoDestroySoundSource& a = *aware->getComponent<AutoDestroySoundSource>();
  // This call is what sets the first copy apart: the second one, made below, never gets the
  // manager.
  a.gamemanager(*gm);
  EXPECT_TRUE(a.shouldDestroy);
  EXPECT_EQ(a.gameManager.get(), gm);
  sm->PlayArtillarySound(caller.transform());
  Ref<GameObject> ordinary = *copies(artillery).back();
  ASSERT_NE(aware.get(), ordinary.get());

  run(0.5f);
  AudioSource& s = audioOf(*aware);
  ASSERT_TRUE(s.isPlaying());
  float at = s.time();
  gm->OnButtonClick("6");
  step();
  EXPECT_FALSE(s.isPlaying());
  // While paused, the copy remembers that it has to play on; the flag is cleared again once it
  // does.
  EXPECT_TRUE(a.isSoundResume);
  // Far longer than the clip, so the ordinary copy has time to end and a waiting copy that kept
  // counting would be gone as well.
  run(3);
  EXPECT_TRUE(aware) << "a paused copy waits";
  EXPECT_FALSE(ordinary) << "an ordinary copy ends on the front end's clock";
  EXPECT_NEAR(s.time(), at, 2 * kFrame);

  gm->OnButtonClick("4");
  step();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FALSE(a.isSoundResume);
  EXPECT_NEAR(s.time(), at + kFrame, 3 * kFrame) << "resumed where it was, not restarted";
  // The clip lasts 1.2 s. With about 0.5 s played before the pause, this runs 0.6 s more and stops
  // 0.1 s short of the end; the 0.2 s after that goes past it.
  run(1.2f - at - 0.1f);
  EXPECT_TRUE(aware);
  run(0.2f);
  EXPECT_FALSE(aware);
  // One start for each copy: playing on after the pause must not count as a new start.
  EXPECT_EQ(std::count(recorder->started.begin(), recorder->started.end(), "artillery"), 2);
}

// Made while the mission is not in play, a pause-aware copy waits for play.
TEST_F(OneShotTest, PauseAwareCopyMadeDuringTheBriefingWaitsForPlay) {
  enterMission();
  GameObject& caller = world.createObject("Caller");
  sm->PlaySupplyReceiveSound(caller.transform());
  Ref<GameObject> copy = *copies(supply).back();
  copy->getComponent<AutoDestroySoundSource>()->gamemanager(*gm);
  // Longer than the clip, as the end of the test shows: once in play, the copy is gone within 0.8
  // s. Surviving these 2 s therefore means that its time had not begun to run.
  run(2);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(audioOf(*copy).isPlaying());
  gm->OnButtonClick("1");
  run(0.3f);
  EXPECT_TRUE(audioOf(*copy).isPlaying());
  run(0.5f);
  EXPECT_FALSE(copy);
}

// A copy with no clip (a scene that left one unset) is not kept.
TEST_F(OneShotTest, ACopyWithoutAClipGoesAtOnce) {
  enterMission();
  // Emptied after entering the mission, because the sound manager is used only once the mission is
  // there.
  sm->BulletHitSound = Asset<AudioClip>();
  GameObject& caller = world.createObject("Caller");
  sm->PlayBulletHitSound(caller.transform());
  // The copy is still made, even with nothing to play; it is the steps that follow that remove it.
  ASSERT_EQ(copies().size(), 1u);
  Ref<GameObject> copy = *copies().front();
  step(2);
  EXPECT_FALSE(copy);
}

}  // namespace
}  // namespace kestrel::test
