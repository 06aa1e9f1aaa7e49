// The campaign as the mission scene holds it: every briefing names what its
// level must have destroyed, and the levels together use every enemy the
// game has, inside the battle area, out of reach of the pad from level 3 on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enemies/enemy_ai_script.h"
#include "enemies/exploding_projectile_enemy.h"
#include "enemies/turret.h"
#include "game/game_components.h"
#include "mission/battle_area.h"
#include "mission/game_manager.h"
#include "platform/core/content.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/path_follower.h"
#include "support/world_fixture.h"
#include "weapons/heli_weapons.h"

namespace kestrel::test {
namespace {

using Enemy = EnemyAIScript::Enemy;

// The words a briefing may use for each counted kind.
const std::map<Enemy, std::vector<std::string>> kNames = {
    {Enemy::Tank, {"tank"}},
    {Enemy::WatchTower, {"watch tower", "gun post"}},
    {Enemy::Helicopter, {"helicopter", "fighter jet"}},
    {Enemy::PatrolBoat, {"patrol boat"}},
    {Enemy::MedWarship, {"medium warship"}},
    {Enemy::BigWarship, {"big warship"}},
    {Enemy::Truck, {"truck"}},
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool names(const std::string& briefing, Enemy kind) {
  for (const std::string& word : kNames.at(kind))
    if (lower(briefing).find(word) != std::string::npos) return true;
  return false;
}

// Where a unit can be found from the start: its place, or every point of its path.
std::vector<Vector3> whereabouts(GameObject& unit) {
  std::vector<Vector3> at{unit.transform().position()};
  if (auto* path = unit.getComponent<PathFollower>())
    at.insert(at.end(), path->points.begin(), path->points.end());
  return at;
}

float across(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class LevelBriefingTest : public WorldTest {
 protected:
  LevelBriefingTest() : loader(KESTREL_CONTENT_DIR, registry) {
    registerGameComponents(registry);
    Content::setDir(KESTREL_CONTENT_DIR);
  }
  void SetUp() override {
    // Built, not begun: no frame runs, so no unit counts itself or moves.
    SceneLoadResult r = loader.loadFile(world, "scenes/mission.json");
    ASSERT_TRUE(r.ok) << r.errors.front();
    gm = world.findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->AllLevelsParent);
    for (int i = 0; i < gm->AllLevelsParent->transform().childCount(); ++i)
      levels.push_back(&gm->AllLevelsParent->transform().getChild(i).gameObject());
  }
  // The units of a level that will begin with it (a carrier's helicopter with its carrier).
  std::vector<EnemyAIScript*> units(GameObject& level) {
    std::vector<EnemyAIScript*> out;
    for (EnemyAIScript* u : level.getComponentsInChildren<EnemyAIScript>(true))
      if (u->gameObject().activeSelf() &&
          (u->enabled() || u->gameObject().transform().parent() != &level.transform()))
        out.push_back(u);
    return out;
  }
  static bool counted(Enemy kind) { return kNames.count(kind) != 0; }

  ComponentRegistry registry;
  SceneLoader loader;
  GameManager* gm = nullptr;
  std::vector<GameObject*> levels;
};

TEST_F(LevelBriefingTest, EveryBriefingNamesEveryCountedKindItsLevelHoldsAndNoOther) {
  ASSERT_GE(levels.size(), 12u);
  ASSERT_EQ(gm->MissionStatement.size(), levels.size()) << "one briefing a level";
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string& briefing = gm->MissionStatement[i];
    SCOPED_TRACE(levels[i]->name() + ": " + briefing);
    std::set<Enemy> held;
    for (EnemyAIScript* u : units(*levels[i]))
      if (counted(u->CurrentEnemy)) held.insert(u->CurrentEnemy);
    EXPECT_FALSE(held.empty());
    for (const auto& [kind, words] : kNames) {
      if (held.count(kind)) {
        EXPECT_TRUE(names(briefing, kind)) << "must name the " << words.front() << "s";
      } else {
        EXPECT_FALSE(names(briefing, kind)) << "names " << words.front() << "s the level has none of";
      }
    }
  }
}

TEST_F(LevelBriefingTest, TheCampaignUsesEveryEnemyAndEveryCountedKindIsATargetTwice) {
  std::map<Enemy, int> levelsWith;
  std::set<std::string> uses;
  for (GameObject* level : levels) {
    std::set<Enemy> here;
    for (EnemyAIScript* u : units(*level)) {
      here.insert(u->CurrentEnemy);
      const std::string name = u->gameObject().name();
      if (u->CurrentEnemy == Enemy::Helicopter)
        uses.insert(name.rfind("FighterJet", 0) == 0 ? "fighter jet" : "helicopter");
      if (u->IsHaveHeli) uses.insert("carrier");
      if (!u->IsFire) continue;
      if (u->currentWeapon == EnemyAIScript::Weapon::Rocket && u->IsHasGuidedMissile)
        uses.insert("guided rocket");
      if (u->Rocket && u->Rocket->getComponent<ExplodingProjectileEnemy>()) uses.insert("exploding shell");
    }
    for (Enemy k : here) ++levelsWith[k];
    if (!level->getComponentsInChildren<Turret>(true).empty()) uses.insert("turret");
    for (PathFollower* p : level->getComponentsInChildren<PathFollower>(true))
      if (p->points.size() > 1 && p->gameObject().getComponent<EnemyAIScript>()) uses.insert("patrol");
  }
  for (Enemy k : {Enemy::Tank, Enemy::Soldier, Enemy::WatchTower, Enemy::Helicopter, Enemy::PatrolBoat,
                  Enemy::MedWarship, Enemy::BigWarship, Enemy::Truck})
    EXPECT_GE(levelsWith[k], counted(k) ? 2 : 1) << EnemyAIScript::kindName(k);
  for (const char* use :
       {"fighter jet", "helicopter", "carrier", "guided rocket", "exploding shell", "turret", "patrol"})
    EXPECT_TRUE(uses.count(use)) << "no level has a " << use;
}

TEST_F(LevelBriefingTest, FromLevel3OnSomeTargetIsOutOfReachOfThePadAndAllAreInsideTheArea) {
  // The pad is where the helicopters start; from there a missile finds a target
  // by the lock-on search or the auto-aim sweep, whichever reaches farther.
  GameObject* helis = gm->AllHelisParent.get();
  ASSERT_NE(helis, nullptr);
  const Vector3 pad = helis->transform().getChild(0).position();
  float reach = 0;
  for (HeliWeapons* w : helis->getComponentsInChildren<HeliWeapons>(true))
    reach = std::max({reach, w->AutoDetectionDistance, w->maxDistance});
  ASSERT_GT(reach, 0);
  const auto* area = world.findObjectOfType<BattleArea>();
  ASSERT_NE(area, nullptr);
  ASSERT_GT(area->radius, reach) << "room beyond the reach";

  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i]->name());
    bool outOfReach = false;
    for (EnemyAIScript* u : units(*levels[i])) {
      float nearest = 1e9f;
      for (Vector3 p : whereabouts(u->gameObject())) {
        EXPECT_LE(std::hypot(p.x, p.z), area->radius) << u->gameObject().name() << " outside the battle area";
        nearest = std::min(nearest, across(p, pad));
      }
      // Aircraft come to the player; only what stays away counts.
      if (counted(u->CurrentEnemy) && u->CurrentEnemy != Enemy::Helicopter && nearest > reach)
        outOfReach = true;
    }
    if (i >= 2) {
      EXPECT_TRUE(outOfReach) << "won without leaving the pad (reach " << reach << ")";
    }
  }
}

}  // namespace
}  // namespace kestrel::test
