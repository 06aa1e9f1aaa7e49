/*
 * Puts the physics component types into the caller's registry; Collider is abstract, so its
 * concrete box and terrain subclasses are added instead.
 */
#include "platform/physics/physics_components.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/scene/component_registry.h"

namespace kestrel {

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<Rigidbody>();
  registry.add<BoxCollider>();
  registry.add<TerrainCollider>();
}

}  // namespace kestrel
