#include "mission/control_mode_link.h"

#include "mission/game_manager.h"
#include "platform/input/control_guide.h"

namespace kestrel {

void ControlModeLink::describe(TypeBuilder<ControlModeLink>& b) { KESTREL_FIELD(b, gameManager); }

void ControlModeLink::Update() {
  // Before the mission's Start there is no helicopter yet: the guide keeps its mode.
  if (const HelicopterController* heli = gameManager->flownHelicopter())
    ControlGuide::setMode(controlModeOf(heli->CurrentControl));
}

}  // namespace kestrel
