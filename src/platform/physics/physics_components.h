#pragma once
// The physics components scene files may name.

namespace kestrel {

class ComponentRegistry;

// Adds Rigidbody and BoxCollider.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace kestrel
