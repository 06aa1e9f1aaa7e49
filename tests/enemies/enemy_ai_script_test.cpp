/*
 * Drives enemy units from entry into play, through damage, to destruction, and checks what they
 * change around them. A test creates units, runs step() so that they enter play and are counted,
 * then calls TakeDamage and compares the state before and after. The per-kind counters, the
 * lifetime count in the preferences, the log and the game state are shared, so tests take
 * snapshots or clear them first. A hit can launch a carried helicopter, and the destruction that
 * leaves the counters at zero completes the mission. Listener lists are static and outlive a test,
 * so whoever adds to them also clears them.
 */
#include "enemies/enemy_ai_script.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "enemies/enemy_heli_or_fighter_jet_movement.h"
#include "mission/pref_keys.h"
#include "platform/physics/collider.h"
#include "platform/render/model_renderer.h"
#include "platform/services/achievements.h"
#include "platform/services/animator.h"
#include "platform/services/path_follower.h"
#include "radar/map_marker.h"
#include "sound/sound_manager.h"
#include "unit_fixture.h"

namespace kestrel::test {
namespace {

using Counts =
    std::array<int, 7>;  // tanks, checkposts, enemyHeli, PetrolBoats, Medwarships, Bigwarships, Trucks

// Adds to the shared fixture a comparable snapshot of the counters, the lifetime count, and a way
// to set up a unit that carries a helicopter.
class EnemyUnitTest : public UnitTest {
 protected:
  // Returns values, not references, so a snapshot taken before a step stays as it was and can be
  // compared whole with a later one. The order must match Counts, because tests use the same index
  // for the counter and for label(): 2 is the helicopter in both.
  Counts counts() {
    const ValuesSettingScript& v = counters();
    return {v.tanks, v.checkposts, v.enemyHeli, v.PetrolBoats, v.Medwarships, v.Bigwarships, v.Trucks};
  }
  // Read from the preferences and not from the counters: it only grows with destructions, while a
  // per-kind counter goes up at entry and down at destruction.
  int countTarget() { return prefs.getInt(prefkeys::kCountTarget); }
  // A helicopter unit carried by `carrier`, dormant until the carrier's first
  // hit: its unit and its flight both disabled.
  EnemyAIScript& carry(EnemyAIScript& carrier) {
    EnemyAIScript& heli =
        unit(Enemy::Helicopter, carrier.transform().position() + Vector3(0, 6, 0), 0, "Carried");
    // Both components must be off before the next step(). Otherwise the helicopter would enter
    // play by itself and add to the counter before its carrier launches it.
    heli.setEnabled(false);
    heli.gameObject().addComponent<EnemyHeliOrFighterJetMovement>().setEnabled(false);
    heli.transform().setParent(&carrier.transform(), true);
    // The flag and the reference belong together: the carrier needs to know that it has a
    // helicopter and which one. Both are reset by the launch, which is how a second hit finds
    // nothing to launch.
    carrier.IsHaveHeli = true;
    carrier.HeliCopter = heli.gameObject();
    return heli;
  }
};

// Each row enters play alone, and the whole counter array is compared, so a kind that raised a
// wrong counter as well as its own would fail. A soldier and the undefined value 12 raise none and
// log a line; a TempEnemy raises none silently.
TEST_F(EnemyUnitTest, EntryIntoPlayCountsEachKindOnce) {
  struct Case {
    Enemy kind;
    int counter;  // index into Counts, -1 for none
    const char* logLine;
  } cases[] = {
      {Enemy::Tank, 0, nullptr},       {Enemy::WatchTower, 1, nullptr},
      {Enemy::Helicopter, 2, nullptr}, {Enemy::PatrolBoat, 3, nullptr},
      {Enemy::MedWarship, 4, nullptr}, {Enemy::BigWarship, 5, nullptr},
      {Enemy::Truck, 6, nullptr},      {Enemy::Soldier, -1, "Invalid enemy type: Soldier"},
      {Enemy::TempEnemy, -1, nullptr}, {static_cast<Enemy>(12), -1, "Invalid enemy type: 12"},
  };
  for (const Case& c : cases) {
    const std::string name = EnemyAIScript::kindName(c.kind);
    // Units of earlier rows stay in the world, so the expectation is built from the current
    // counters plus one, not from zero.
    Counts before = counts();
    log.clear();
    EnemyAIScript& u = unit(c.kind, Vector3(0, 0, 50), 0, name);
    step();
    Counts expected = before;
    if (c.counter >= 0) ++expected[c.counter];
    EXPECT_EQ(counts(), expected) << name;
    if (c.counter >= 0) {
      EXPECT_EQ(label(c.counter), std::to_string(expected[c.counter])) << name;
    }
    // Matches by the start of the line, so a complaint about any kind is found, even in rows that
    // expect none. The check below then asks for the exact line.
    EXPECT_EQ(log.count("Invalid enemy type: ", true), c.logLine ? 1 : 0) << name;
    if (c.logLine) {
      EXPECT_EQ(log.count(c.logLine), 1) << name;
    }
    EXPECT_EQ(u.gameObject().layer(), Layers::nameToLayer("enemy")) << name;
    EXPECT_EQ(u.health, 200) << "power 0 means 200";
    EXPECT_EQ(u.TotalHealth, 200);
    EXPECT_EQ(u.Player, gm->MyPlayer);
    EXPECT_EQ(u.BlackMaterial, gm->BlackMaterial);
    EXPECT_TRUE(u.arrowdown && u.healthBar) << "the overlay pictures by name";
  }
  // A power other than 0 is taken over as the starting health: 350 gives 350. Health is set at
  // entry, hence the step() before it is read, and the lookup relies on the fixture's default name
  // "Unit".
  EXPECT_EQ(unit(Enemy::Tank, Vector3(), 350).power, 350);
  step();
  EXPECT_EQ(world.find("Unit")->getComponent<EnemyAIScript>()->health, 350);
}

TEST_F(EnemyUnitTest, AMediumWarshipCountsItsHelicopterWhichNeverCountsItselfAgain) {
  EnemyAIScript& ship = unit(Enemy::MedWarship, Vector3(0, 0, 60), 200, "Ship");
  EnemyAIScript& heli = carry(ship);
  Counts before = counts();
  step();
  Counts after = counts();
  EXPECT_EQ(after[4], before[4] + 1);
  EXPECT_EQ(after[2], before[2] + 1) << "the carried helicopter is counted by its carrier";
  EXPECT_TRUE(heli.IsHeliAlreadyCounted);
  EXPECT_EQ(label(2), std::to_string(after[2])) << "a carrier writes the helicopter label too";
  EXPECT_FALSE(heli.enabled());

  // Taken while the helicopter is still a child of the ship, to show that the launch detaches it
  // without moving it in the world.
  const Vector3 at = heli.transform().position();
  ship.TakeDamage(10);  // a hit that does not destroy still launches
  EXPECT_FALSE(ship.IsHaveHeli);
  EXPECT_FALSE(ship.HeliCopter.wasSet());
  EXPECT_TRUE(heli.enabled());
  EnemyHeliOrFighterJetMovement& flight = *heli.gameObject().getComponent<EnemyHeliOrFighterJetMovement>();
  EXPECT_TRUE(flight.enabled()) << "it flies from the launch on";
  EXPECT_EQ(heli.transform().parent(), nullptr);
  EXPECT_TRUE(approxEqual(heli.transform().position(), at));
  step();  // the helicopter enters play
  EXPECT_TRUE(flight.target) << "its first waypoint";
  EXPECT_EQ(counts(), after) << "launched, it does not add itself again";
  EXPECT_EQ(heli.health, 200);

  ship.TakeDamage(10);  // nothing more to launch
  EXPECT_EQ(ship.health, 180);
}

TEST_F(EnemyUnitTest, ACarrierLostAsTheLastTargetCompletesTheMissionBeforeItsHelicopterCounts) {
  // With everything at zero, the ship is the only counted unit. Its loss takes Bigwarships from 1
  // to 0 and meets the completion condition, although the helicopter has just been launched.
  clearCounters();
  EnemyAIScript& ship = unit(Enemy::BigWarship, Vector3(0, 0, 60), 100, "Ship");
  EnemyAIScript& heli = carry(ship);
  step();
  ASSERT_EQ(counts(), (Counts{0, 0, 0, 0, 0, 1, 0})) << "a big warship's helicopter counts only at launch";
  ship.TakeDamage(150);  // launches and destroys in one call
  EXPECT_TRUE(ship.isDestroyed);
  EXPECT_EQ(gm->CurrentGameState, State::GameComplete);
  EXPECT_FALSE(heli.isDestroyed);
  EXPECT_TRUE(heli.enabled());
  EXPECT_TRUE(heli.gameObject().getComponent<EnemyHeliOrFighterJetMovement>()->enabled());
  step();
  EXPECT_EQ(counts()[2], 1) << "counted once it entered play, after the completion check";
}

// Sets up a tank with the opposite of each state expected after destruction (kinematic, trigger,
// firing), so that the checks see real changes. The second tank keeps the counter above zero, so
// the mission goes on.
TEST_F(EnemyUnitTest, DestructionSequence) {
  gm->ExplosionTemplate = tpl("Explosion");
  EnemyAIScript& tank = unit(Enemy::Tank, Vector3(10, 0, 80), 20, "Tank");
  unit(Enemy::Tank, Vector3(-10, 0, 80), 20, "OtherTank");
  GameObject& self = tank.gameObject();
  Rigidbody& rb = self.addComponent<Rigidbody>();
  rb.setKinematic(true);
  self.getComponent<BoxCollider>()->setTrigger(true);
  GameObject& turret = world.createObject("Turret", &self.transform());
  auto& turretLook = turret.addComponent<ModelRenderer>();
  GameObject& spare = world.createObject("Spare", &self.transform());
  auto& spareLook = spare.addComponent<ModelRenderer>();
  // An inactive child beside the active turret shows that the black material is given only to
  // active parts.
  spare.setActive(false);
  auto& path = self.addComponent<PathFollower>();
  path.points = {Vector3(10, 0, 200)};
  tank.IsFire = true;
  step();
  const Counts before = counts();
  const int lifetime = countTarget();
  int destroyedCalls = 0;
  // The lambda holds references to locals of this test, so the list is emptied right after the
  // hit. The checks inside also show that isDestroyed is already set when listeners are called.
  EnemyAIScript::destroyedListeners().push_back([&](EnemyAIScript& u) {
    ++destroyedCalls;
    EXPECT_EQ(&u, &tank);
    EXPECT_TRUE(u.isDestroyed);
  });
  log.clear();

  tank.TakeDamage(25);
  EnemyAIScript::destroyedListeners().clear();
  EXPECT_EQ(destroyedCalls, 1);
  EXPECT_EQ(tank.health, 0) << "exactly 0, not -5";
  EXPECT_TRUE(tank.isDestroyed);
  EXPECT_FALSE(tank.IsFire);
  EXPECT_FALSE(tank.enabled());
  EXPECT_EQ(self.layer(), Layers::kDefault);
  EXPECT_EQ(counts()[0], before[0] - 1);
  EXPECT_EQ(label(0), std::to_string(before[0] - 1));
  EXPECT_EQ(countTarget(), lifetime + 1);
  EXPECT_FALSE(rb.isKinematic()) << "the wreck moves under physics";
  BoxCollider& box = *self.getComponent<BoxCollider>();
  EXPECT_FALSE(box.isTrigger());
  EXPECT_FALSE(box.enabled());
  EXPECT_EQ(self.getComponent<ModelRenderer>()->material, gm->BlackMaterial);
  EXPECT_EQ(turretLook.material, gm->BlackMaterial);
  EXPECT_FALSE(spareLook.material) << "inactive parts keep their looks";
  EXPECT_FALSE(path.isMoving());
  EXPECT_FALSE(path.enabled());
  GameObject* blast = world.find("Explosion(Clone)");
  ASSERT_NE(blast, nullptr);
  EXPECT_TRUE(approxEqual(blast->transform().position(), self.transform().position()));
  // The blast asks for a sound. Without a sound manager that leaves exactly one log line, so the
  // expected count depends on whether the scene has one.
  EXPECT_EQ(log.count("No sound manager"), gm->soundManager ? 0 : 1);
  EXPECT_EQ(gm->CurrentGameState, State::GamePlay) << "another tank remains";

  tank.TakeDamage(5);  // a caller that forgot to check: still one destruction
  EXPECT_EQ(counts()[0], before[0] - 1);
  EXPECT_EQ(countTarget(), lifetime + 1);
}

// A unit without a marker gets one of size 6.5 at entry, while one that already has a marker has
// it set to 15. Destruction sets the size to 0 and disables the marker.
TEST_F(EnemyUnitTest, TheRadarMarkerIsAddedOrEnlargedAtEntryAndHiddenAtDestruction) {
  EnemyAIScript& plain = unit(Enemy::Tank, Vector3(0, 0, 60), 10, "Plain");
  EnemyAIScript& marked = unit(Enemy::Tank, Vector3(20, 0, 60), 10, "Marked");
  marked.gameObject().addComponent<MapMarker>();
  ASSERT_EQ(plain.gameObject().getComponent<MapMarker>(), nullptr);
  step();
  // The marker is added during the first step, so a second one gives it a frame of its own before
  // its image and visibility are checked.
  step();
  MapMarker* added = plain.gameObject().getComponent<MapMarker>();
  ASSERT_NE(added, nullptr);
  EXPECT_FLOAT_EQ(added->markerSize, 6.5f);
  EXPECT_FLOAT_EQ(marked.gameObject().getComponent<MapMarker>()->markerSize, 15);
  ASSERT_TRUE(added->MarkerImage());
  EXPECT_TRUE(added->isVisible()) << "60 units away, inside the radar's range";

  plain.TakeDamage(10);
  EXPECT_FALSE(added->enabled());
  EXPECT_FALSE(added->isVisible());
  EXPECT_FLOAT_EQ(added->markerSize, 0);
  step();
  EXPECT_FALSE(added->isVisible()) << "the radar no longer places a wreck's icon";
}

TEST_F(EnemyUnitTest, WreckPhysicsByKind) {
  struct Case {
    Enemy kind;
    const char* name;
    bool kinematicAfter;
    bool triggerAfter;
    bool removedAfter7s;
    bool falls;  // a body of mass 200
  } cases[] = {
      {Enemy::Tank, "Tank", false, false, false, false},
      {Enemy::Truck, "Truck", false, false, false, false},
      {Enemy::Soldier, "Soldier", false, false, false, false},
      {Enemy::WatchTower, "Tower", true, true, false, false},
      {Enemy::PatrolBoat, "Boat", true, true, true, false},
      {Enemy::Helicopter, "Gunship", false, true, true, true},
      {Enemy::TempEnemy, "TargetHeli", false, true, false, true},  // "Heli" in the name falls
      {Enemy::TempEnemy, "Target", true, true, false, false},
  };
  std::vector<Ref<GameObject>> units;
  float x = -100;
  for (const Case& c : cases) {
    EnemyAIScript& u = unit(c.kind, Vector3(x += 25, 0, 100), 10, c.name);
    // The tower starts non-kinematic and the others kinematic, so its row shows that destruction
    // freezes it and not merely that it was left alone.
    u.gameObject().addComponent<Rigidbody>().setKinematic(c.kind != Enemy::WatchTower);
    u.gameObject().getComponent<BoxCollider>()->setTrigger(true);
    // Held as Ref because some units are removed later: a Ref to a destroyed object tests false,
    // which the last loop relies on, where a plain pointer would dangle.
    units.push_back(u.gameObject());
  }
  step();
  for (size_t i = 0; i < units.size(); ++i) {
    const Case& c = cases[i];
    EnemyAIScript& u = *units[i]->getComponent<EnemyAIScript>();
    u.TakeDamage(10);
    Rigidbody& rb = *units[i]->getComponent<Rigidbody>();
    BoxCollider& box = *units[i]->getComponent<BoxCollider>();
    EXPECT_EQ(rb.isKinematic(), c.kinematicAfter) << c.name;
    EXPECT_EQ(box.isTrigger(), c.triggerAfter) << c.name;
    EXPECT_FALSE(box.enabled()) << c.name;
    if (c.falls) {
      EXPECT_EQ(rb.mass(), 200) << c.name;
    }
  }
  // The two runs bracket the removal at 7 seconds: at 6.9 every wreck is still there, at 7.1 only
  // the boat and the Helicopter are gone.
  run(6.9f);
  for (size_t i = 0; i < units.size(); ++i) EXPECT_TRUE(units[i]) << cases[i].name;
  run(0.2f);
  for (size_t i = 0; i < units.size(); ++i) EXPECT_EQ(!units[i], cases[i].removedAfter7s) << cases[i].name;
}

TEST_F(EnemyUnitTest, TheLifetimeCountStopsAtTheLargestIntInsteadOfWrapping) {
  clearCounters();
  EnemyAIScript& first = unit(Enemy::Soldier, Vector3(0, 0, 50), 10, "Soldier");
  EnemyAIScript& second = unit(Enemy::Soldier, Vector3(20, 0, 50), 10, "Soldier");
  step();
  // Set one below the limit: the first kill reaches INT_MAX and the second must leave it there, as
  // a further increment would overflow a signed int.
  prefs.setInt(prefkeys::kCountTarget, INT_MAX - 1);
  first.TakeDamage(10);
  EXPECT_EQ(countTarget(), INT_MAX);
  second.TakeDamage(10);
  EXPECT_EQ(countTarget(), INT_MAX);
}

TEST_F(EnemyUnitTest, SoldiersAndTargetsCountDifferently) {
  clearCounters();
  EnemyAIScript& soldier = unit(Enemy::Soldier, Vector3(0, 0, 50), 10, "Soldier");
  GameObject& figure = world.createObject("Figure", &soldier.transform());
  // The Animator sits on a child of the soldier, so the death state has to be found below the unit
  // itself.
  Animator& animator = figure.addComponent<Animator>();
  EnemyAIScript& target = unit(Enemy::TempEnemy, Vector3(20, 0, 50), 10, "Target");
  step();
  const int lifetime = countTarget();
  log.clear();
  soldier.TakeDamage(10);
  EXPECT_EQ(countTarget(), lifetime + 1);
  EXPECT_EQ(log.count("Invalid tag: "), 1);  // the line as it stands, no kind after it
  EXPECT_EQ(counts(), Counts{});
  // Checked as a range because any state from 1 to 4 is accepted.
  const int state = animator.getInteger("state");
  EXPECT_GE(state, 1);
  EXPECT_LE(state, 4);
  EXPECT_EQ(log.count("No sound manager"), 0) << "a soldier dies without a blast";
  EXPECT_EQ(gm->CurrentGameState, State::GameComplete)
      << "every counter at 0: the first destruction completes";

  target.TakeDamage(10);
  EXPECT_EQ(countTarget(), lifetime + 1) << "temporary targets are not counted";
  EXPECT_EQ(counts(), Counts{});
}

// ApplyDamage only lowers health: 30 - 12.5 gives 17.5, and a further 100 stops at 0. Unlike
// TakeDamage, it leaves a unit at 0 health enabled and not destroyed.
TEST_F(EnemyUnitTest, ApplyDamageClampsAndNeverDestroys) {
  EnemyAIScript& u = unit(Enemy::Tank, Vector3(0, 0, 50), 30);
  step();
  u.ApplyDamage(12.5f);
  EXPECT_EQ(u.health, 17.5f);
  u.ApplyDamage(100);
  EXPECT_EQ(u.health, 0);
  EXPECT_FALSE(u.isDestroyed);
  EXPECT_TRUE(u.enabled());
}

TEST_F(EnemyUnitTest, ListenersAndTheDamageLogHearEveryHit) {
  EnemyAIScript& u = unit(Enemy::TempEnemy, Vector3(0, 0, 50), 12, "Box");
  step();
  std::vector<std::pair<float, float>> heard;
  EnemyAIScript::damageListeners().push_back([&](EnemyAIScript& who, float amount, float left) {
    EXPECT_EQ(&who, &u);
    heard.emplace_back(amount, left);
  });
  std::vector<std::pair<float, float>> player;
  GameManager::playerDamageListeners().push_back([&](GameManager& hub, float amount, float left) {
    EXPECT_EQ(&hub, gm);
    player.emplace_back(amount, left);
  });
  log.clear();
  u.TakeDamage(5);
  u.TakeDamage(2.5f);
  u.TakeDamage(20);
  // Must not reach the listener: the expected list holds one entry, 30 damage with 470 left, from
  // a player health of 500.
  gm->SetDamageToPlayerHealth(0);  // a refresh of the bar, not damage
  gm->SetDamageToPlayerHealth(30);
  EnemyAIScript::damageListeners().clear();
  GameManager::playerDamageListeners().clear();
  EXPECT_EQ(heard, (std::vector<std::pair<float, float>>{{5, 7}, {2.5f, 4.5f}, {20, 0}}));
  EXPECT_EQ(player, (std::vector<std::pair<float, float>>{{30, 470}}));
  EXPECT_EQ(log.count("target box: 5 damage, 7 left"), 1);
  EXPECT_EQ(log.count("target box: 2.5 damage, 4.5 left"), 1);
  EXPECT_EQ(log.count("target box: 20 damage, 0 left"), 1);
}

TEST_F(EnemyUnitTest, AchievementsNeedASignedInUser) {
  EnemyAIScript& u = unit(Enemy::Tank, Vector3(0, 0, 50));
  step();
  // A precondition of the unlock, so the test stops here if nobody is signed in. An unlocked
  // achievement then reads as progress 100.
  ASSERT_TRUE(Achievements::isAuthenticated()) << "the content's settings sign in a local player";
  u.UnlockAchievement("first_tank");
  EXPECT_EQ(Achievements::progress("first_tank"), 100);
}

}  // namespace
}  // namespace kestrel::test
