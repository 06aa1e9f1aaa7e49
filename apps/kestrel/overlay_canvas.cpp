/*
 * Builds the pieces an overlay panel hangs from: a root canvas that survives scene loads, and
 * rectangles placed inside it.
 */
#include "overlay_canvas.h"

#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace kestrel::app {

GameObject& makeOverlayCanvas(World& world, const char* name, int sortOrder) {
  GameObject& root = world.createObject(name);
  world.dontDestroyOnLoad(root);
  Canvas& canvas = root.addComponent<Canvas>();
  canvas.referenceResolution = {1280, 720};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = sortOrder;
  return root;
}

UIRect& placeRect(GameObject& object, Vector2 size, Vector2 anchorAndPivot, Vector2 position) {
  UIRect& r = object.addComponent<UIRect>();
  r.size = size;
  // With one point for both, {0.5, 1} and {0, -12} hang the rectangle's top edge 12 units below
  // its parent's.
  r.setAnchor(anchorAndPivot);
  r.pivot = anchorAndPivot;
  r.localPosition = position;
  return r;
}

}  // namespace kestrel::app
