#include "mission/next_level.h"

#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "mission/pref_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace kestrel {

void NextLevel::describe(TypeBuilder<NextLevel>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_METHOD(b, Go);
}

void NextLevel::Start() {
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  gameObject().setActive(nextLevel() != 0);
}

void NextLevel::OnEnable() {
  // The panel shows the button once the level is won, when "levels" has moved on.
  if (gameManager && nextLevel() == 0) gameObject().setActive(false);
}

int NextLevel::nextLevel() const {
  const GameManager* gm = gameManager.get();
  if (!gm || !gm->AllLevelsParent) return 0;
  const int next = MainMenuManager::currentLevel + 1;
  if (next < 2 || next > gm->AllLevelsParent->transform().childCount()) return 0;
  // Open exactly as the level panel would open it.
  const int unlocked = prefkeys::plusOne(prefkeys::savedInRange(prefkeys::kLevels, 0, INT_MAX));
  return next <= unlocked ? next : 0;
}

void NextLevel::Go() {
  const int next = nextLevel();
  if (next == 0) return;
  MainMenuManager::currentLevel = next;
  gameManager->OnButtonClick("2");
}

}  // namespace kestrel
