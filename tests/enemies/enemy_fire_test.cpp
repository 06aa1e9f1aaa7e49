// The fire control of enemy units: range, timers, volleys and their sound.

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "shooter_fixture.h"
#include "sound/sound_manager.h"

namespace kestrel::test {
namespace {

// Reads the fire control from outside: volleys from the unit's timer, daltaTime, dropping to 0,
// and shots from the live bullets and rockets in the world.
class EnemyFireTest : public ShooterTest {
 protected:
  void SetUp() override {
    // Has to come first, as the helicopter changed below is part of the base fixture's scene.
    ShooterTest::SetUp();
    // Shots fly through the helicopter: these tests count them, not their hits.
    heli().transform().getChild(0).gameObject().getComponent<BoxCollider>()->setEnabled(false);
  }
  // The frames (counted from 1) in which the unit's timer was reset by a volley.
  std::vector<int> volleyFrames(EnemyAIScript& u, int frames) {
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
      const float before = u.daltaTime;
      tick();
      // A timer that merely rests at 0 is not a volley, so it must have been above 0 before the
      // tick. Frame 1 is exempt, because a unit due at once can fire there with its timer never
      // having risen.
      if (u.daltaTime == 0 && (before > 0 || f == 1)) out.push_back(f);
    }
    return out;
  }
};

TEST_F(EnemyFireTest, FiresOnlyWhileTheAimPointIsStrictlyWithinRange) {
  struct Case {
    Weapon weapon;
    float at;
    bool fires;
  } cases[] = {
      {Weapon::bullets, 59.5f, true}, {Weapon::bullets, 60, false}, {Weapon::bullets, 61, false},
      {Weapon::Rocket, 59.5f, true},  {Weapon::Rocket, 60, false},
  };
  for (const Case& c : cases) {
    const char* kind = c.weapon == Weapon::bullets ? "bullets" : "rocket";
    // With a delay of 0 the timer cannot hold back a shot, so three ticks without one can only
    // come from the range.
    EnemyAIScript& u = shooter(c.weapon, c.at, 60, 0);
    tick(3);
    EXPECT_NEAR(u.distance, c.at, 1e-4f) << kind << " at " << c.at;
    const size_t shots = live<EnemyBullet>().size() + live<EnemyRocket>().size();
    EXPECT_EQ(shots > 0, c.fires) << kind << " at " << c.at;
    world.destroy(u.gameObject());
    clearShots();
    // Lets the removals take effect before the next case counts its shots.
    tick();
  }
}

TEST_F(EnemyFireTest, ABulletUnitWaitsItsDelayOnceThenFiresEveryThreeQuartersOfASecond) {
  // The first tick has already been spent when volleyFrames starts counting, so the 32nd frame
  // appears as 31. Adding 48 each time gives 79, 127 and 175; the next, 223, lies beyond the 180
  // frames watched.
  EnemyAIScript& u = shooter(Weapon::bullets, 50, 100, 0.5f, 3);
  tick();  // enters play: the first frame already counts toward the delay
  const float first = u.daltaTime;
  EXPECT_EQ(first, kTick);
  // 0.5 s is 32 frames of 1/64 s: the 32nd frame fires, then every 48 frames (0.75 s).
  EXPECT_EQ(volleyFrames(u, 180), (std::vector<int>{31, 79, 127, 175}));
  // The first volley replaces the unit's own 0.5 s delay with the fixed interval.
  EXPECT_EQ(u.fireDelayTime, 0.75f);
}

TEST_F(EnemyFireTest, AVolleyFiresEachPointInTurnWithOneShotSound) {
  SoundManager* sound = world.findObjectOfType<SoundManager>();
  EnemyAIScript& u = shooter(Weapon::bullets, 50, 100, 0, 3);
  // A shot sound shows up as a root object with its own audio source, so counting roots that hold
  // the shot clip counts the sounds played.
  auto shotSounds = [&] {
    int n = 0;
    for (GameObject* g : world.roots())
      if (AudioSource* s = g->getComponent<AudioSource>();
          s && sound && !sound->BulletShootSound.empty() && s->clip == sound->BulletShootSound[0])
        ++n;
    return n;
  };
  // The three points fire on successive frames, so the total goes 1, 2, 3 and the newest bullet
  // must sit at point f.
  for (int f = 0; f < 3; ++f) {
    tick();
    std::vector<EnemyBullet*> now = live<EnemyBullet>();
    ASSERT_EQ(now.size(), static_cast<size_t>(f + 1)) << "one bullet a frame, frame " << f;
    int fresh = 0;
    for (EnemyBullet* b : now)
      if (!b->isMoving) {  // made this frame, not started yet: still where it was made
        ++fresh;
        EXPECT_TRUE(approxEqual(b->transform().position(), u.Firepoints[f]->transform().position()))
            << "the points in order, frame " << f;
      }
    EXPECT_EQ(fresh, 1);
  }
  if (sound) {
    EXPECT_EQ(shotSounds(), 1) << "one shot sound for the volley of three";
  }
  // The muzzle was turned at the aim point before the bullet left it.
  const Transform& muzzle = u.Firepoints[2]->transform();
  EXPECT_LT(angle(muzzle.forward(), aimAt() - muzzle.position()), 0.01f);
  EXPECT_FALSE(live<EnemyBullet>()[0]->IsGuidedBullet);
}

TEST_F(EnemyFireTest, ARocketUnitFiresEveryDelayAndOneFrameWithItsRocketsOneSecondApart) {
  // No tick is spent beforehand here, so the frame numbers are true counts: resetting on the
  // firing frame without adding its time makes the period 33 frames, not 32.
  EnemyAIScript& u = shooter(Weapon::Rocket, 50, 100, 0.5f);
  // The frame that fires does not count: 32 frames to reach 0.5, the 33rd fires.
  EXPECT_EQ(volleyFrames(u, 100), (std::vector<int>{33, 66, 99}));
  world.destroy(u.gameObject());
  clearShots();

  // The delay of 100 s keeps a second volley out of the test, so the second rocket can only belong
  // to the first one.
  EnemyAIScript& pair = shooter(Weapon::Rocket, 50, 100, 100, 2, "Pair");
  pair.daltaTime = 100;  // due at once
  tick();
  EXPECT_EQ(live<EnemyRocket>().size(), 1u);
  // One second is 64 frames: 63 are not enough, and the next tick releases the rocket.
  tick(63);
  EXPECT_EQ(live<EnemyRocket>().size(), 1u) << "the second waits a second";
  tick();
  EXPECT_EQ(live<EnemyRocket>().size(), 2u);
}

// The unit's flag reaches its rockets only; a bullet stays unguided even when the flag is set.
TEST_F(EnemyFireTest, GuidedRocketsOnlyWhereTheUnitSaysSo) {
  struct Case {
    Weapon weapon;
    bool guidedUnit;
    bool guidedShot;
  } cases[] = {{Weapon::Rocket, true, true}, {Weapon::Rocket, false, false}, {Weapon::bullets, true, false}};
  for (const Case& c : cases) {
    EnemyAIScript& u = shooter(c.weapon, 50, 100, 10);
    u.daltaTime = 10;  // due at once, then not for a while
    u.IsHasGuidedMissile = c.guidedUnit;
    tick(2);
    if (c.weapon == Weapon::Rocket) {
      ASSERT_EQ(live<EnemyRocket>().size(), 1u);
      const EnemyRocket& r = *live<EnemyRocket>()[0];
      EXPECT_EQ(r.IsGuidedMissile, c.guidedShot);
      EXPECT_LT(angle(r.transform().forward(), aimAt() - r.transform().position()), 0.5f) << "faces the aim";
    } else {
      ASSERT_FALSE(live<EnemyBullet>().empty());
      EXPECT_FALSE(live<EnemyBullet>()[0]->IsGuidedBullet);
    }
    world.destroy(u.gameObject());
    clearShots();
    tick();
  }
}

TEST_F(EnemyFireTest, OutOfPlayTheTimerHoldsItsTimeAndResumesFromIt) {
  struct Case {
    const char* name;
    State state;
  } cases[] = {{"pause", State::GamePause}, {"fail", State::GameFail}, {"complete", State::GameComplete}};
  for (const Case& c : cases) {
    EnemyAIScript& u = shooter(Weapon::bullets, 50, 100, 0.5f);
    tick(17);
    const float held = u.daltaTime;
    // Exact equality works because 1/64 and its small multiples have no rounding error in a float.
    ASSERT_EQ(held, 17 * kTick) << c.name;
    if (c.state == State::GamePause) {
      gm->IsGamePause();
    } else {
      gm->CurrentGameState = c.state;
    }
    // 64 frames are a full second, twice the delay, so a timer that kept running would have fired.
    tick(64);
    EXPECT_EQ(u.daltaTime, held) << c.name;
    EXPECT_TRUE(live<EnemyBullet>().empty()) << c.name;
    if (c.state == State::GamePause) {
      gm->OnButtonClick("4");
    } else {
      gm->CurrentGameState = State::GamePlay;
    }
    // 17 frames before the break and 14 after make 31, one short of the 32 needed for 0.5 s; the
    // single tick below completes them.
    tick(14);
    EXPECT_TRUE(live<EnemyBullet>().empty()) << c.name;
    tick();
    EXPECT_EQ(live<EnemyBullet>().size(), 1u) << c.name << ": 32 frames in play in all";
    world.destroy(u.gameObject());
    clearShots();
    tick();
  }
}

// The 0.1 s delay would be over in 7 frames, yet after 60 the timer has not left 0. Measuring the
// distance does not depend on fire points.
TEST_F(EnemyFireTest, WithoutFirePointsTheTimerNeverRuns) {
  EnemyAIScript& u = shooter(Weapon::Rocket, 50, 100, 0.1f, 0);
  tick(60);
  EXPECT_EQ(u.daltaTime, 0);
  EXPECT_NEAR(u.distance, 50, 1e-4f) << "the distance is still measured";
  EXPECT_TRUE(live<EnemyRocket>().empty());
}

TEST_F(EnemyFireTest, AVolleyUnderWayOutlivesTheUnitsEndButNotItsObject) {
  EnemyAIScript& u = shooter(Weapon::Rocket, 50, 100, 100, 2, "Ship");
  u.daltaTime = 100;
  tick();
  ASSERT_EQ(live<EnemyRocket>().size(), 1u);
  // Falls between the two rockets of the volley. Destroying the unit disables it but leaves its
  // object, and the volley goes on with that object.
  u.TakeDamage(1000);
  ASSERT_TRUE(u.isDestroyed);
  tick(64);
  EXPECT_EQ(live<EnemyRocket>().size(), 2u) << "the second rocket still leaves";
  clearShots();

  EnemyAIScript& v = shooter(Weapon::Rocket, 50, 100, 100, 2, "Gone");
  v.daltaTime = 100;
  tick();
  ASSERT_EQ(live<EnemyRocket>().size(), 1u);
  world.destroy(v.gameObject());
  // Longer than the 64 frames between rockets, so a volley that survived its object would have
  // shown a second one by now.
  tick(70);
  EXPECT_EQ(live<EnemyRocket>().size(), 1u) << "removed, the unit fires no more";
}

}  // namespace
}  // namespace kestrel::test
