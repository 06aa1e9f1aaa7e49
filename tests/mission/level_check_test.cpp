// A level the mission could never finish (no counted target) is caught when
// it is built, by kind, switched-off units and carried helicopters included.

#include "mission/level_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "enemies/enemy_ai_script.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

using Enemy = EnemyAIScript::Enemy;

struct Unit {
  Enemy kind;
  bool enabled = true;
  bool active = true;
  bool nested = false;  // a part of the unit before it, as a carried helicopter is
};

class LevelCheckTest : public WorldTest {
 protected:
  // An inactive level, as the mission builds them, holding `units`.
  GameObject& level(const std::vector<Unit>& units) {
    GameObject& l = world.createObject("Level");
    l.setActive(false);
    GameObject* last = &l;
    for (const Unit& u : units) {
      GameObject& g = world.createObject("Unit", &(u.nested ? *last : l).transform());
      auto& ai = g.addComponent<EnemyAIScript>();
      ai.CurrentEnemy = u.kind;
      ai.setEnabled(u.enabled);
      g.setActive(u.active);
      last = &g;
    }
    return l;
  }
};

TEST_F(LevelCheckTest, ALevelPassesOnlyWithACountedTargetThatWillBegin) {
  const struct {
    const char* what;
    std::vector<Unit> units;
    bool passes;
  } cases[] = {
      {"nothing at all", {}, false},
      {"soldiers and practice targets", {{Enemy::Soldier}, {Enemy::TempEnemy}, {Enemy::Soldier}}, false},
      {"a switched-off tank", {{Enemy::Soldier}, {Enemy::Tank, false}}, false},
      {"a tank left inactive", {{Enemy::Tank, true, false}}, false},
      {"one truck among practice targets", {{Enemy::TempEnemy}, {Enemy::Truck}}, true},
      {"a watch tower", {{Enemy::WatchTower}}, true},
      {"a helicopter fixed to a practice target",
       {{Enemy::TempEnemy}, {Enemy::Helicopter, true, true, true}},
       true},
      {"a big warship", {{Enemy::BigWarship}}, true},
      {"a patrol boat", {{Enemy::PatrolBoat}}, true},
      {"a medium warship", {{Enemy::MedWarship}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string problem = checkCountedTargets(level(c.units));
    if (c.passes) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find("no counted target"), std::string::npos) << problem;
    }
  }
}

}  // namespace
}  // namespace kestrel::test
