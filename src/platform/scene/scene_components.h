#pragma once
// Engine components that content uses directly, and their registration.

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace kestrel {

class ComponentRegistry;

// Loads another scene once the first frame has run (the boot scene's only job).
class LoadSceneOnStart : public Component {
  KESTREL_COMPONENT(LoadSceneOnStart)
 public:
  int sceneIndex = 1;
  void Start() { world().loadScene(sceneIndex); }
  static void describe(TypeBuilder<LoadSceneOnStart>& b) { KESTREL_FIELD(b, sceneIndex); }
};

// Every engine component that scene files may name.
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace kestrel
