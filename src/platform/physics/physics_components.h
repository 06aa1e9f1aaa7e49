#pragma once
// The physics components scene files may name.

namespace kestrel {

class ComponentRegistry;

// Adds Rigidbody, BoxCollider and TerrainCollider.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace kestrel
