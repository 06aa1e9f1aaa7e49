/*
 * Fills the caller's registry: LoadSceneOnStart is added directly, and each other engine area adds
 * its own components through a register function, so an area with no call here adds none of its
 * classes when registerEngineComponents runs.
 */
#include "platform/scene/scene_components.h"

#include "platform/audio/audio_components.h"
#include "platform/camera/camera_components.h"
#include "platform/input/touch_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/scene/component_registry.h"
#include "platform/services/service_components.h"
#include "platform/ui/ui_components.h"

namespace kestrel {

void registerEngineComponents(ComponentRegistry& registry) {
  registry.add<LoadSceneOnStart>();
  registerUiComponents(registry);
  registerPhysicsComponents(registry);
  registerAudioComponents(registry);
  registerCameraComponents(registry);
  registerServiceComponents(registry);
  registerRenderComponents(registry);
  registerTouchComponents(registry);
}

}  // namespace kestrel
