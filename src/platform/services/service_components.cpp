/*
 * Passes each service component type to the registry's add(); a further type needs its own line
 * here.
 */
#include "platform/services/service_components.h"

#include "platform/scene/component_registry.h"
#include "platform/services/animator.h"
#include "platform/services/path_follower.h"

namespace kestrel {

void registerServiceComponents(ComponentRegistry& registry) {
  registry.add<PathFollower>();
  registry.add<Animator>();
}

}  // namespace kestrel
