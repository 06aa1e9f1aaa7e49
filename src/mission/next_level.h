#pragma once
// The complete panel's NEXT LEVEL button: flies the following level straight
// away with the same helicopter, instead of going by the menu's level panel.
// It hands the mission the next level the way the menu does and restarts the
// mission scene; on the last level, or while the next one is still locked,
// the button is hidden.

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace kestrel {

class GameManager;

class NextLevel : public Component {
  KESTREL_COMPONENT(NextLevel)
 public:
  Ref<GameManager> gameManager;

  void Start();
  void OnEnable();
  // The button's handler.
  void Go();

  // The level that NEXT LEVEL would fly, or 0 when there is none to fly.
  int nextLevel() const;

  static void describe(TypeBuilder<NextLevel>& b);
};

}  // namespace kestrel
