#include "platform/desktop/pad_navigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/ui_tree.h"

namespace kestrel::desktop {
namespace {

Vector2 centreOf(const Button& b) {
  const UiPlacement p = placeUi(b.gameObject());
  return p.toScreen(p.rect.center());
}

}  // namespace

std::vector<Button*> PadNavigator::buttons(World& world) {
  struct Entry {
    Button* button;
    Vector2 centre;
  };
  std::vector<Entry> found;
  forEachUiObject(world, [&](GameObject& object, const UiPlacement& placement, const Canvas&) {
    Button* b = object.getComponent<Button>();
    if (b && b->interactable && b->isActiveAndEnabled())
      found.push_back({b, placement.toScreen(placement.rect.center())});
  });
  // A button a tap could not reach (under a veil, an ad) is no stop either.
  std::erase_if(found, [&](const Entry& e) { return hitTest(world, e.centre) != e.button; });
  // Rows of 16 pixels, so buttons on one line read left to right despite small offsets.
  std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    const float ra = std::floor(a.centre.y / 16), rb = std::floor(b.centre.y / 16);
    return ra != rb ? ra < rb : a.centre.x < b.centre.x;
  });
  std::vector<Button*> out;
  for (const Entry& e : found) out.push_back(e.button);
  return out;
}

Button* PadNavigator::step(World& world, int direction) {
  const std::vector<Button*> list = buttons(world);
  if (list.empty()) {
    chosen_ = nullptr;
    return nullptr;
  }
  const int n = static_cast<int>(list.size());
  auto at = std::find(list.begin(), list.end(), chosen_.get());
  int index;
  if (at == list.end())
    index = direction >= 0 ? 0 : n - 1;
  else
    index = ((static_cast<int>(at - list.begin()) + (direction >= 0 ? 1 : -1)) % n + n) % n;
  chosen_ = list[index];
  EventSystem::of(world).pointerMove(centreOf(*list[index]), kPointer);
  return list[index];
}

Button* PadNavigator::click(World& world) {
  Button* b = chosen_.get();
  if (!b || !b->interactable || !b->isActiveAndEnabled()) return nullptr;
  EventSystem& events = EventSystem::of(world);
  const Vector2 at = centreOf(*b);
  // Covered since it was chosen: the press would land on what covers it.
  if (hitTest(world, at) != b) return nullptr;
  events.pointerDown(at, kPointer);
  return events.pointerUp(at, kPointer);
}

}  // namespace kestrel::desktop
