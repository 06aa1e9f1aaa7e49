#pragma once
// The service components that scene files may name.

namespace kestrel {

class ComponentRegistry;

// Adds PathFollower and Animator.
void registerServiceComponents(ComponentRegistry& registry);

}  // namespace kestrel
