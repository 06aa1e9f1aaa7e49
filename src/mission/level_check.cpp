#include "mission/level_check.h"

#include "enemies/enemy_ai_script.h"
#include "platform/core/game_object.h"
#include "platform/scene/level_file.h"

namespace kestrel {

std::string checkCountedTargets(const GameObject& level) {
  // The level is built inactive, so its units are searched whatever their activation.
  for (EnemyAIScript* unit : const_cast<GameObject&>(level).getComponentsInChildren<EnemyAIScript>(true)) {
    // A switched-off unit never begins and never counts itself.
    if (!unit->enabled() || !unit->gameObject().activeSelf()) continue;
    if (EnemyAIScript::isCounted(unit->CurrentEnemy)) return "";
  }
  return "no counted target (tanks, watch towers, helicopters, patrol boats, medium or big warships, "
         "trucks): the level could never be completed";
}

void registerLevelChecks() { scene::setLevelCheck("counted targets", checkCountedTargets); }

}  // namespace kestrel
