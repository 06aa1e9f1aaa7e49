#pragma once
// The UI's component classes, for scene files.

namespace kestrel {

class ComponentRegistry;

// Adds UIRect, Canvas, Panel, Text, Image, Slider and Button.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace kestrel
