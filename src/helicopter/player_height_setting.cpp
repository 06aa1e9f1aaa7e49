/*
 * Feeds a downward raycast into the flight model by two routes: the camera's flag, which the
 * helicopter's lift step reads, and a direct change to CurrentHeight. Nothing happens outside the
 * GamePlay state, so the flag then keeps its last value.
 */
#include "helicopter/player_height_setting.h"

#include "helicopter/camera_smooth_follow.h"
#include "helicopter/helicopter_controller.h"
#include "mission/game_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"

namespace kestrel {

void PlayerHeightSetting::describe(TypeBuilder<PlayerHeightSetting>& b) { KESTREL_FIELD(b, layerMask); }

void PlayerHeightSetting::Start() {
  gameManager = world().findObjectOfType<GameManager>();
  cameraSmoothFollow = world().findObjectOfType<CameraSmoothFollow>();
  // MyPlayer must already be set when this runs.
  helicopterController = gameManager->MyPlayer->getComponent<HelicopterController>();
}

void PlayerHeightSetting::Update() {
  if (gameManager->CurrentGameState != GameManager::GameState::GamePlay) return;
  Vector3 origin = transform().position();
  if (Physics::raycast(origin, Vector3(0, -1, 0), 4, Hit, layerMask.value)) {
    if (!IsRaycastHitting) {
      IsRaycastHitting = true;
      cameraSmoothFollow->IsPlayerOnGround = true;
    }
    if (distance(origin, Hit.point) < 3.9f) {
      HelicopterController& heli = *helicopterController;
      // Lerping toward its own value plus 1 adds dt * 10, so a 0.02 s frame raises the target by
      // 0.2.
      heli.CurrentHeight = mathf::lerp(heli.CurrentHeight, heli.CurrentHeight + 1, Time::deltaTime() * 10);
    }
  } else if (IsRaycastHitting) {
    IsRaycastHitting = false;
    cameraSmoothFollow->IsPlayerOnGround = false;
  }
}

}  // namespace kestrel
