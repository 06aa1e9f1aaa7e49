#pragma once
// The audio components that scene files may name.

namespace kestrel {

class ComponentRegistry;

// Adds AudioSource and AudioListener.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace kestrel
