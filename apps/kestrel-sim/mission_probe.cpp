/*
 * Takes a snapshot of the mission for the trace and the summary, leaving a field empty when the
 * object it comes from is not in the scene.
 */
#include "mission_probe.h"

#include "helicopter/helicopter_controller.h"
#include "mission/game_manager.h"
#include "mission/values_setting_script.h"
#include "platform/camera/camera.h"

namespace kestrel::sim {

MissionStatus readMission(World& world) {
  MissionStatus s;
  s.inMission = world.sceneIndex() == 2;
  if (GameManager* gm = world.findObjectOfType<GameManager>()) {
    s.state = GameManager::stateName(gm->CurrentGameState);
    s.health = gm->currentPlayerHealth();
    if (ValuesSettingScript* v = gm->valuesSettingScript.get()) {
      // The order must match kCounterNames, because countersJson pairs names and values by index.
      s.counters = std::array<int, 7>{v->tanks,       v->checkposts,  v->enemyHeli, v->PetrolBoats,
                                      v->Medwarships, v->Bigwarships, v->Trucks};
    }
    if (HelicopterController* heli = gm->flownHelicopter()) {
      s.controlMode = static_cast<int>(heli->CurrentControl);
      s.engineForce = heli->EngineForce();
    }
    if (GameObject* player = gm->MyPlayer.get()) {
      s.pos = player->transform().position();
      s.euler = player->transform().eulerAngles();
    }
  }
  // Read outside the GameManager block, so a scene without a mission still reports its field of
  // view.
  if (Camera* cam = Camera::main()) s.fov = cam->fieldOfView;
  return s;
}

}  // namespace kestrel::sim
