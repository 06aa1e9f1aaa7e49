#pragma once
// Keeps the fight where the levels are: a player who flies more than
// `radius` from the centre of the field sees a warning and is turned back
// gently, the nose yawed toward the centre and the body pushed there, both
// growing with the distance past the edge (never a jump).

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace kestrel {

class GameManager;

class BattleArea : public Component {
  KESTREL_COMPONENT(BattleArea)
 public:
  Ref<GameManager> gameManager;
  Ref<GameObject> warning;  // shown while the player is outside
  float radius = 800;       // units from the origin, across the ground
  // Yaw toward the centre, degrees a second: this much at the edge, and
  // `turnPerUnit` more for each unit past it, up to `maxTurn`.
  float turnAtEdge = 15;
  float turnPerUnit = 0.6f;
  float maxTurn = 90;
  // Acceleration toward the centre, units/s^2 for each unit past the edge, up to `maxPush`.
  float pushPerUnit = 0.15f;
  float maxPush = 25;

  void Start();
  void FixedUpdate();
  void Update();

  bool outside() const { return outside_; }

  static void describe(TypeBuilder<BattleArea>& b);

 private:
  void showWarning(bool on);
  bool outside_ = false;
};

}  // namespace kestrel
