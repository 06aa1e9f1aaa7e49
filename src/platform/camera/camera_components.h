#pragma once
// The camera components that scene files may name.

namespace kestrel {

class ComponentRegistry;

// Adds Camera.
void registerCameraComponents(ComponentRegistry& registry);

}  // namespace kestrel
