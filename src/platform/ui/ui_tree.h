#pragma once
// The UI trees of a world in draw order (back to front): root canvases by
// sort order (ties in the order they were made), each tree depth first with
// a parent before its children and earlier siblings before later ones. Only
// active objects are visited; a disabled canvas hides its whole tree.

#include <functional>
#include <vector>

#include "platform/ui/ui_layout.h"

namespace kestrel {

class Canvas;
class GameObject;
class World;

// The active, enabled canvases with no canvas above them, in draw order.
std::vector<const Canvas*> drawnCanvases(World& world);

using UiVisitor = std::function<void(GameObject& object, const UiPlacement& placement, const Canvas& root)>;
void forEachUiObject(World& world, const UiVisitor& visit);

}  // namespace kestrel
