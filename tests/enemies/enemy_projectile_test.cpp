// The enemies' projectiles: bullets, rockets and the self-guided shell.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "enemies/exploding_projectile_enemy.h"
#include "mission/pref_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "shooter_fixture.h"

namespace kestrel::test {
namespace {

// Fires enemy projectiles made from the game's templates at the helicopter's aim point and checks
// what ends them, what they cost the player and when their timers run out. Tests follow a shot
// through a Ref, which turns false once the object is destroyed, while frames of 1/64 s move it
// along. Damage arrives in playerHits through a listener on GameManager, and explosions are
// counted among the world's root objects. Both add up over a test, so cases clear the hits or
// compare with a count taken beforehand. Shots fly towards -z, so the face of an obstacle they
// meet is the one with the larger z.
class EnemyShotTest : public ShooterTest {
 protected:
  void SetUp() override {
    ShooterTest::SetUp();
    GameManager::playerDamageListeners().push_back(
        [this](GameManager&, float amount, float) { playerHits.push_back(amount); });
  }
  // The listener captures this fixture and the list belongs to GameManager, so an entry left
  // behind would be called on a dead fixture in a later test.
  void TearDown() override { GameManager::playerDamageListeners().clear(); }

  // The box sits on child 0, the same object whose position is the aim point. Tests disable it to
  // let shots pass through the helicopter.
  BoxCollider& heliBox() { return *heli().transform().getChild(0).gameObject().getComponent<BoxCollider>(); }
  // A shot made from its template `ahead` units in front of the aim point (+z), facing it.
  GameObject& shoot(const char* kind, float ahead, Vector3 aside = Vector3::zero()) {
    const Vector3 at = aimAt() + Vector3(0, 0, ahead) + aside;
    // The rotation needs a direction, so the start must not coincide with the aim point.
    return world.instantiate(tpl(kind), at, Quaternion::lookRotation(aimAt() - at));
  }
  GameObject& crate(Vector3 at, float size = 4, const char* name = "Crate") {
    GameObject& g = world.createObject(name);
    g.transform().setPosition(at);
    g.addComponent<BoxCollider>().setSize(Vector3(size, size, size));
    return g;
  }
  int explosions() {
    int n = 0;
    // Clones carry the template's name with "(Clone)" added; an explosion parented to another
    // object would not be counted.
    for (GameObject* g : world.roots()) n += g->name() == "Explosion(Clone)";
    return n;
  }
  // Frames until the object is gone (at most `limit`).
  int framesToGo(const Ref<GameObject>& shot, int limit) {
    // A shot already gone gives 0, and one that survives gives the limit, so callers check the Ref
    // as well when the difference matters.
    int f = 0;
    while (shot && f < limit) {
      tick();
      ++f;
    }
    return f;
  }
  std::vector<float> playerHits;
};

TEST_F(EnemyShotTest, AHitOnThePlayerCostsSevenForABulletAndTwentyForARocket) {
  struct Case {
    const char* kind;
    float damage;
  } cases[] = {{"EnemyBullet", 7}, {"EnemyRocket", 20}, {"EnemyRocketGuided", 20}};
  for (const Case& c : cases) {
    playerHits.clear();
    // Read anew for each case, since the health lost to earlier shots is not restored.
    const float before = gm->currentPlayerHealth();
    Ref<GameObject> shot(shoot(c.kind, 40, Vector3(1, 0.5f, 0)));
    framesToGo(shot, 200);
    EXPECT_FALSE(shot) << c.kind;
    // Comparing the whole list also proves that the shot hit exactly once.
    EXPECT_EQ(playerHits, std::vector<float>{c.damage}) << c.kind << ": through SetDamageToPlayerHealth";
    EXPECT_EQ(gm->currentPlayerHealth(), before - c.damage) << c.kind;
  }
}

TEST_F(EnemyShotTest, AnyColliderEndsAShotButOnlyThePlayerIsHurt) {
  struct Case {
    const char* kind;
    int explosions;
  } cases[] = {{"EnemyBullet", 0}, {"EnemyRocket", 1}};
  // A shot's own layer is no exception: another projectile's trigger box ends it too.
  for (const char* layer : {"Default", "Projectile"}) {
    GameObject& wall = crate(aimAt() + Vector3(0, 0, 20), 6, "Wall");  // its near face at 23
    wall.setLayer(Layers::nameToLayer(layer));
    if (std::string(layer) == "Projectile") wall.getComponent<BoxCollider>()->setTrigger(true);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " against a wall on " + layer);
      const int blasts = explosions();
      Ref<GameObject> shot(shoot(c.kind, 40));
      framesToGo(shot, 100);
      EXPECT_FALSE(shot);
      EXPECT_TRUE(playerHits.empty());
      EXPECT_EQ(explosions(), blasts + c.explosions);
      if (c.explosions == 0) continue;
      GameObject* blast = world.find("Explosion(Clone)");
      ASSERT_NE(blast, nullptr);
      EXPECT_NEAR(blast->transform().position().z, aimAt().z + 23, 1e-3f) << "at the point the ray hit";
      // The next rocket case looks an explosion up by name and must not find this one.
      world.destroy(*blast);
    }
    world.destroy(wall);
    tick();
  }
}

TEST_F(EnemyShotTest, TheRayLooksThreeStepsAheadAndNeverBehind) {
  // From 40 ahead a bullet's first step (200 / 64) ends at 36.875 and its ray reaches 27.5.
  struct Case {
    const char* name;
    float crateAt;  // centre of a 2-unit crate, in front of the aim point
    int frames;     // until the bullet is gone
    bool playerHit;
  } cases[] = {
      {"face at 28: seen from the first step", 27, 1, false},
      {"face at 27: beyond the first ray", 26, 2, false},
      {"passed in the first step, behind it: on to the player", 38.5f, 9, true},
  };
  for (const Case& c : cases) {
    playerHits.clear();
    GameObject& box = crate(aimAt() + Vector3(0, 0, c.crateAt), 2);
    Ref<GameObject> shot(shoot("EnemyBullet", 40));
    const int frames = framesToGo(shot, 100);
    EXPECT_EQ(frames, c.frames) << c.name;
    EXPECT_EQ(playerHits.size(), c.playerHit ? 1u : 0u) << c.name;
    world.destroy(box);
    tick();
  }
}

TEST_F(EnemyShotTest, AnUnguidedBulletStopsTurningWithinThreeUnitsAnUnguidedRocketNever) {
  heliBox().setEnabled(false);  // shots pass through: only their turning counts here
  struct Case {
    const char* kind;
    float ahead;
    bool turnsLater;
  } cases[] = {{"EnemyBullet", 2.5f, false}, {"EnemyBullet", 60, true}, {"EnemyRocket", 2.5f, true}};
  for (const Case& c : cases) {
    // The previous case left the helicopter 20 to the side, and shoot aims at wherever it is now.
    heli().transform().setPosition(kHeliAt);
    Ref<GameObject> shot(shoot(c.kind, c.ahead));
    // Two frames let the near bullet notice that it is within three units before its heading is
    // recorded.
    tick(2);
    ASSERT_TRUE(shot) << c.kind;
    const Vector3 heading = shot->transform().forward();
    heli().transform().setPosition(kHeliAt + Vector3(20, 0, 0));  // the player moves aside
    tick(5);
    ASSERT_TRUE(shot) << c.kind;
    const float turned = angle(heading, shot->transform().forward());
    if (c.turnsLater) {
      EXPECT_GT(turned, 0.3f) << c.kind << " from " << c.ahead;
    } else {
      EXPECT_EQ(turned, 0) << c.kind << " from " << c.ahead << ": it stopped turning for good";
      // The one row that expects no turning is a bullet; a rocket in such a row would make this
      // pointer null.
      EXPECT_FALSE(shot->getComponent<EnemyBullet>()->FireToPlayer);
    }
    if (EnemyRocket* r = shot->getComponent<EnemyRocket>()) {
      EXPECT_TRUE(r->FireToPlayer) << "never cleared";
    }
    world.destroy(*shot);
  }
}

TEST_F(EnemyShotTest, GuidedShotsFlyStraightAtWhereTheAimPointIsEachFrame) {
  heliBox().setEnabled(false);
  for (const char* kind : {"EnemyBullet", "EnemyRocketGuided"}) {
    heli().transform().setPosition(kHeliAt);
    GameObject& g = shoot(kind, 150, Vector3(30, 10, 0));
    if (EnemyBullet* b = g.getComponent<EnemyBullet>()) b->IsGuidedBullet = true;
    Ref<GameObject> shot(g);
    tick();
    for (int f = 0; f < 10 && shot; ++f) {
      heli().transform().setPosition(heli().transform().position() + Vector3(0.7f, 0, 0.3f));
      // The shot turns before it moves, so its new heading has to be compared with the direction
      // from where it stood before the frame.
      const Vector3 from = shot->transform().position();
      tick();
      ASSERT_TRUE(shot) << kind;
      EXPECT_LT(angle(shot->transform().forward(), aimAt() - from), 0.02f) << kind << ", frame " << f;
    }
    world.destroy(*shot);
  }
}

TEST_F(EnemyShotTest, ARocketBlowsUpAfterEightSecondsAndStillHitsInItsHalfSecondTail) {
  // Speed and nose position are read from the template and the collider, so the timing below holds
  // if either is changed.
  const float speed = 55 + tpl("EnemyRocket").getComponent<EnemyRocket>()->MissileSpeedOffSet;
  const float face = heliBox().bounds().max().z - aimAt().z;
  // The ray (three steps) meets the helicopter's nose at the 525th step, 8.2 s in.
  Ref<GameObject> shot(shoot("EnemyRocket", face + (525 + 3) * speed / 64 - speed / 128));
  tick(512);
  ASSERT_TRUE(shot);
  EXPECT_EQ(explosions(), 0);
  tick();  // 8 s after its start
  ASSERT_TRUE(shot);
  EXPECT_EQ(explosions(), 1) << "blown up in the air";
  EXPECT_FALSE(shot->transform().getChild(0).gameObject().activeSelf()) << "body hidden";
  EXPECT_FALSE(shot->transform().getChild(1).gameObject().activeSelf()) << "trail hidden";
  EnemyRocket& rocket = *shot->getComponent<EnemyRocket>();
  // Only the visible parts and the sound are switched off; the rocket flies on, which is how it
  // can still hit.
  EXPECT_TRUE(rocket.isMoving);
  EXPECT_FALSE(rocket.gameObject().getComponent<AudioSource>()->isPlaying());
  EXPECT_TRUE(playerHits.empty());
  const int frames = framesToGo(shot, 40);
  EXPECT_FALSE(shot);
  // The hit is due at step 525, 12 frames after the explosion at 513, while the tail would last
  // 32.
  EXPECT_LT(frames, 32) << "a hit, not the tail's end";
  EXPECT_EQ(playerHits, std::vector<float>{20}) << "the unseen rocket still hurts";
  // The first explosion must still exist for this count, which it does so soon after.
  EXPECT_EQ(explosions(), 2) << "and explodes again";
}

// With the helicopter's box off, nothing stands in the way and time alone ends the shots. 192
// frames are 3 s for the bullet; 544 are 8.5 s for the rocket, its 8 s plus the half second tail.
// The extra frame is there because the timers count from the shot's own first frame.
TEST_F(EnemyShotTest, UnspentShotsAreRemovedByTheirTimers) {
  heliBox().setEnabled(false);
  struct Case {
    const char* kind;
    int lastFrame;  // alive after this many frames of 1/64 s, gone after one more
  } cases[] = {{"EnemyBullet", 192}, {"EnemyRocket", 544}};
  for (const Case& c : cases) {
    Ref<GameObject> shot(shoot(c.kind, 60));
    tick(c.lastFrame);
    EXPECT_TRUE(shot) << c.kind;
    tick();
    EXPECT_FALSE(shot) << c.kind;
  }
  EXPECT_TRUE(playerHits.empty());
}

TEST_F(EnemyShotTest, ARocketsOwnSoundFollowsThePreference) {
  struct Case {
    int pref;  // -1: no value stored
    bool on;
  } cases[] = {{-1, true}, {0, true}, {1, false}};
  // The stored value works as a mute switch: 1 silences the rocket, while 0 and a missing key both
  // leave the sound on. It is written before the shot is made, so the shot starts with it.
  for (const Case& c : cases) {
    if (c.pref < 0) {
      prefs.deleteKey(prefkeys::kSound);
    } else {
      prefs.setInt(prefkeys::kSound, c.pref);
    }
    Ref<GameObject> shot(shoot("EnemyRocket", 60));
    tick();
    AudioSource& source = *shot->getComponent<AudioSource>();
    EXPECT_EQ(source.enabled(), c.on) << c.pref;
    EXPECT_EQ(source.isPlaying(), c.on) << c.pref;
    world.destroy(*shot);
  }
}

// ---- the shell ---------------------------------------------------------------------

class ShellTest : public EnemyShotTest {
 protected:
  // Unlike shoot, this takes the facing from the caller, so a shell can also start out flying away
  // from the player.
  ExplodingProjectileEnemy& shell(float ahead, Quaternion facing) {
    GameObject& g = world.instantiate(tpl("EnemyShell"), aimAt() + Vector3(0, 0, ahead), facing);
    return *g.getComponent<ExplodingProjectileEnemy>();
  }
};

TEST_F(ShellTest, ItStopsHomingForGoodOnceItDrawsAwayFromThePlayer) {
  heliBox().setEnabled(false);
  struct Case {
    const char* name;
    Quaternion facing;
    bool homingAfter3;
  } cases[] = {{"flying away", Quaternion::identity(), false},
               {"flying at the player", Quaternion::euler(0, 180, 0), true}};
  for (const Case& c : cases) {
    Ref<ExplodingProjectileEnemy> s(shell(40, c.facing));
    tick(3);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->homingSensitivity > 0, c.homingAfter3) << c.name;
    // Either way it ends up flying straight: past the player or away from it.
    for (int f = 0; f < 60 && s->homingSensitivity > 0; ++f) tick();
    ASSERT_EQ(s->homingSensitivity, 0) << c.name;
    // Now the player moves into its way: it does not take up homing again.
    const Quaternion heading = s->transform().rotation();
    // Subtracting -6 raises the helicopter by 6, which puts the aim point, 6 below it, exactly 30
    // ahead on the shell's path.
    heli().transform().setPosition(s->transform().position() + s->transform().forward() * 30 -
                                   Vector3(0, -6, 0));
    tick(4);
    EXPECT_EQ(s->homingSensitivity, 0) << c.name;
    EXPECT_TRUE(approxEqual(s->transform().rotation(), heading)) << c.name << ": straight on";
    // The next shell is placed relative to the aim point, so the helicopter has to be back first.
    heli().transform().setPosition(kHeliAt);
    world.destroy(s->gameObject());
    tick();
  }
}

TEST_F(ShellTest, WhatAnImpactDoesDependsOnTheShell) {
  struct Case {
    const char* name;
    bool missile, onTimer;
    bool stays;  // after the impact, until its fuse
  } cases[] = {{"plain", false, false, false}, {"timed", false, true, true}, {"missile", true, false, true}};
  crate(aimAt() + Vector3(0, 0, 20), 6, "Wall");  // its near face at 23
  for (const Case& c : cases) {
    ExplodingProjectileEnemy& s = shell(40, Quaternion::euler(0, 180, 0));
    s.Missile = c.missile;
    s.explodeOnTimer = c.onTimer;
    // The plain shell is destroyed during the frames that follow, so from here on it is reached
    // through the Ref and no longer through s.
    Ref<ExplodingProjectileEnemy> ref(s);
    const int blasts = explosions();
    tick(64);  // 1 s: well past the impact
    EXPECT_EQ(static_cast<bool>(ref), c.stays) << c.name;
    // An impact is silent for all three kinds: the plain shell just disappears, and the other two
    // explode when the fuse runs out.
    EXPECT_EQ(explosions(), blasts) << c.name << ": no explosion at the impact";
    if (!c.stays) continue;
    EXPECT_FALSE(ref->Ismoving) << c.name;
    EXPECT_NEAR(ref->transform().position().z, aimAt().z + 23, 1.0f) << c.name << ": at the wall";
    if (c.missile) {
      EXPECT_FALSE(ref->gameObject().getComponent<BoxCollider>()->enabled());
      EXPECT_FALSE(ref->particleKillGroup->activeSelf());
      EXPECT_EQ(ref->thisBody->velocity(), Vector3::zero());
    }
    // Together with the 64 frames above this makes 191, just short of 3 s; two more make 193 and
    // carry it past the fuse.
    tick(127);  // 2.98 s
    ASSERT_TRUE(ref) << c.name;
    tick(2);
    EXPECT_FALSE(ref) << c.name << ": the fuse";
    EXPECT_EQ(explosions(), blasts + 1) << c.name;
  }
}

TEST_F(ShellTest, ContactsWithEffectsAndBulletsDoNotCount) {
  for (const char* tag : {"FX", "bullet", "Untagged"}) {
    // Far off and facing away, the shell meets nothing by itself, so the contact made by hand
    // below is the only one.
    ExplodingProjectileEnemy& s = shell(200, Quaternion::identity());
    s.Missile = s.explodeOnTimer = false;  // an impact removes it at once
    tick();
    GameObject& other = world.createObject("Other");
    other.setTag(tag);
    Collision touch;
    // The other object has no collider; the handler is called directly with nothing but this field
    // filled in.
    touch.gameObject = &other;
    Ref<ExplodingProjectileEnemy> ref(s);
    s.OnCollisionEnter(touch);
    // No frame runs in between, so an untagged contact has to remove the shell within the call
    // itself.
    EXPECT_EQ(static_cast<bool>(ref), std::string(tag) != "Untagged") << tag;
    if (ref) world.destroy(ref->gameObject());
    world.destroy(other);
  }
}

}  // namespace
}  // namespace kestrel::test
