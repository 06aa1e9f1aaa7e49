#pragma once
// Keeps the player helicopter clear of the ground: every frame of play it
// probes 4 units straight down, keeps the chase camera's near-ground flag
// (written on changes only), and raises the flight model's target height
// while the ground is closer than 3.9 units.

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/physics/physics.h"

namespace kestrel {

class CameraSmoothFollow;
class GameManager;
class HelicopterController;

class PlayerHeightSetting : public Component {
  KESTREL_COMPONENT(PlayerHeightSetting)
 public:
  Ref<GameManager> gameManager;
  RaycastHit Hit;
  LayerMask layerMask;  // the layers that count as ground
  Ref<CameraSmoothFollow> cameraSmoothFollow;
  bool IsRaycastHitting = false;
  Ref<HelicopterController> helicopterController;

  void Start();
  void Update();

  static void describe(TypeBuilder<PlayerHeightSetting>& b);
};

}  // namespace kestrel
