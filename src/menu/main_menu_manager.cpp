#include "menu/main_menu_manager.h"

#include "platform/scene/component_registry.h"

namespace kestrel {

void registerMenuComponents(ComponentRegistry& registry) { registry.add<MainMenuManager>(); }

}  // namespace kestrel
