#include "mission_probe.h"

#include "platform/camera/camera.h"

namespace kestrel::sim {

MissionStatus readMission(World& world) {
  MissionStatus s;
  s.inMission = world.sceneIndex() == 2;
  // The mission hub, helicopter and camera components fill the rest once the
  // mission scene has them; until then only the tagged player object is read.
  if (GameObject* player = world.findWithTag("Player")) {
    s.pos = player->transform().position();
    s.euler = player->transform().eulerAngles();
  }
  if (Camera* cam = Camera::main()) s.fov = cam->fieldOfView;
  return s;
}

}  // namespace kestrel::sim
