#pragma once
// Which button a screen point falls on.

#include "platform/math/vector3.h"

namespace kestrel {

class Button;
class World;

// The topmost active, enabled, interactable button whose rectangle (rotations
// included) holds `screenPoint` (pixels, top-left origin), else null. Topmost
// follows the draw order: canvases by sort order, then later siblings and
// children over earlier ones. Buttons that are not clickable never catch the point.
Button* hitTest(World& world, Vector2 screenPoint);

}  // namespace kestrel
