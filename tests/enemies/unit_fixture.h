#pragma once
// The real mission scene in play, the game's projectile and target templates
// at hand (read from content/templates whether or not the scene includes
// them yet, the enemies' projectiles wired into the mission when the scene
// leaves them unset), and enemy units made from the target box template.
// The flown helicopter is held still high above the ground.

#include <gtest/gtest.h>

#include <string>

#include "enemies/enemy_ai_script.h"
#include "mission/mission_fixture.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"

namespace kestrel::test {

class UnitTest : public MissionTest {
 protected:
  using Enemy = EnemyAIScript::Enemy;
  static constexpr Vector3 kHeliAt{0, 100, 0};

  void SetUp() override {
    enter();
    if (!world.findTemplate("TargetBox")) {
      SceneLoadResult r = loader.loadText(world, R"({"include": [
          "templates/bullet.json", "templates/bomb.json", "templates/missile_fast.json",
          "templates/missile_medium.json", "templates/missile_slow.json", "templates/explosion.json",
          "templates/target_box.json"]})",
                                          "test templates");
      ASSERT_TRUE(r.ok) << r.errors.front();
    }
    if (!world.findTemplate("EnemyBullet")) {
      SceneLoadResult r = loader.loadText(world, R"({"include": [
          "templates/enemy_bullet.json", "templates/enemy_rocket.json", "templates/enemy_shell.json"]})",
                                          "enemy templates");
      ASSERT_TRUE(r.ok) << r.errors.front();
    }
    if (!gm->EnemyBulletTemplate) gm->EnemyBulletTemplate = tpl("EnemyBullet");
    if (!gm->EnemyRocket) gm->EnemyRocket = tpl("EnemyRocket");
    if (!gm->ExplosionTemplate) gm->ExplosionTemplate = tpl("Explosion");
    play();
    heli().setEnabled(false);
    heli().cameraSmoothFollow->setEnabled(false);
    heli().transform().setPositionAndRotation(kHeliAt, Quaternion::identity());
    body().setVelocity(Vector3::zero());
    body().setAngularVelocity(Vector3::zero());
  }

  Rigidbody& body() { return *heli().gameObject().getComponent<Rigidbody>(); }
  GameObject& tpl(const char* name) {
    GameObject* t = world.findTemplate(name);
    if (!t) throw MissingReference(std::string("no template ") + name);
    return *t;
  }
  // A target box of that kind and starting health (0: the default of 200);
  // it enters play with the next frame.
  EnemyAIScript& unit(Enemy kind, Vector3 at, float power = 0, const std::string& name = "Unit") {
    GameObject& g = world.instantiate(tpl("TargetBox"), at, Quaternion::identity());
    g.setName(name);
    EnemyAIScript& ai = *g.getComponent<EnemyAIScript>();
    ai.CurrentEnemy = kind;
    ai.power = power;
    return ai;
  }
  // Every counter at 0, whatever units the level holds, so completion depends on the test's own.
  void clearCounters() {
    ValuesSettingScript& v = counters();
    v.tanks = v.checkposts = v.enemyHeli = v.PetrolBoats = v.Medwarships = v.Bigwarships = v.Trucks = 0;
  }
  std::string label(int row) {
    Transform& rows = gm->EnemiesCountingText->transform();
    return rows.getChild(row).getChild(0).gameObject().getComponent<Text>()->text;
  }
};

}  // namespace kestrel::test
