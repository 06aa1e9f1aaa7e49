#pragma once
// What the front end's own overlays (the save notice, the ads) share: a
// canvas root of their own, kept across scene loads and drawn at the mission
// canvas's reference size and scaling, and the small builders their panels
// are made with.

#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {
class World;
}  // namespace kestrel

namespace kestrel::app {

// A colour written as 0..255 channels, as the designs give them.
constexpr Color rgba(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255,
          static_cast<float>(a) / 255};
}

// A root object named `name` with a canvas sorted at `sortOrder` (1280 x 720
// reference pixels, width and height matched half and half).
GameObject& makeOverlayCanvas(World& world, const char* name, int sortOrder);

// A UIRect of `size` anchored and pivoted at the same point of its parent.
UIRect& placeRect(GameObject& object, Vector2 size, Vector2 anchorAndPivot, Vector2 position);

}  // namespace kestrel::app
