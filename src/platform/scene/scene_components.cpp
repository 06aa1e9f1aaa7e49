#include "platform/scene/scene_components.h"

#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"

namespace kestrel {

void registerEngineComponents(ComponentRegistry& registry) {
  registry.add<LoadSceneOnStart>();
  registry.add<Button>();
}

}  // namespace kestrel
