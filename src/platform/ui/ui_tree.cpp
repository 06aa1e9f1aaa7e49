/*
 * Hands a visitor the objects of the drawn UI trees together with their screen placements.
 * drawnCanvases picks and sorts the root canvases, and placeCanvas gives each one its starting
 * rectangle. From there visitTree derives each child's placement from its parent's on the way
 * down, so no object needs its ancestors laid out again.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace kestrel {
namespace {

bool hasCanvasAbove(const GameObject& object) {
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    if (t->gameObject().getComponent<Canvas>()) return true;
  return false;
}

void visitTree(GameObject& object, const UiPlacement& placement, const Canvas& root, const UiVisitor& visit) {
  visit(object, placement, root);
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.getChild(i).gameObject();
    if (!child.alive() || !child.activeInHierarchy()) continue;
    // A disabled nested canvas takes its subtree with it; an enabled one is walked like an
    // ordinary child, still under the outer root.
    if (const Canvas* inner = child.getComponent<Canvas>(); inner && !inner->enabled()) continue;
    visitTree(child, placeChild(placement, child), root, visit);
  }
}

}  // namespace

std::vector<const Canvas*> drawnCanvases(World& world) {
  std::vector<const Canvas*> out;
  for (const Canvas* c : world.findObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && !hasCanvasAbove(c->gameObject())) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void forEachUiObject(World& world, const UiVisitor& visit) {
  for (const Canvas* c : drawnCanvases(world)) visitTree(c->gameObject(), placeCanvas(*c), *c, visit);
}

}  // namespace kestrel
