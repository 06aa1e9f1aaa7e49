#pragma once
// Every component class the game's scenes may name: the engine's and each
// game subsystem's.

namespace kestrel {

class ComponentRegistry;

void registerGameComponents(ComponentRegistry& registry);

}  // namespace kestrel
