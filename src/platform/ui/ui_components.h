#pragma once
// The UI's component classes, for scene files.

namespace kestrel {

class ComponentRegistry;

// Adds UIRect, Canvas, Panel, Text, Image, Slider, Button, and the help views
// ControlsHelp and ClickNote.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace kestrel
