#include "game/game_components.h"

#include "helicopter/helicopter_controller.h"
#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "platform/scene/scene_components.h"
#include "sound/sound_manager.h"

namespace kestrel {

void registerGameComponents(ComponentRegistry& registry) {
  registerEngineComponents(registry);
  registerMissionComponents(registry);
  registerHelicopterComponents(registry);
  registerMenuComponents(registry);
  registerSoundComponents(registry);
}

}  // namespace kestrel
