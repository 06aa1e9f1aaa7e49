#pragma once
// The render components that scene files may name.

namespace kestrel {

class ComponentRegistry;

// Adds ModelRenderer, ParticleEmitter, Environment and Terrain.
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace kestrel
