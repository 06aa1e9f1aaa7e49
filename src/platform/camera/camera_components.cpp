/*
 * Makes Camera known to the registry through which scene files name components.
 */
#include "platform/camera/camera_components.h"

#include "platform/camera/camera.h"
#include "platform/scene/component_registry.h"

namespace kestrel {

void registerCameraComponents(ComponentRegistry& registry) { registry.add<Camera>(); }

}  // namespace kestrel
