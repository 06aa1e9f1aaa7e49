/*
 * Turns pointer events into hover, press and click state for buttons, with one entry per pointer
 * id. Down, move and up each repeat the hit test at the given point; down also remembers the
 * button it finds, and up clicks that button only if it is under the point again. isHeld and
 * isHovered work their answers out from these entries on each call.
 */
#include "platform/ui/event_system.h"

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"

namespace kestrel {

EventSystem& EventSystem::of(World& world) { return world.service<EventSystem>(); }

GameObject* EventSystem::selected() {
  World* w = World::currentOrNull();
  return w ? of(*w).selectedObject() : nullptr;
}

void EventSystem::setSelected(GameObject* object) {
  if (World* w = World::currentOrNull()) of(*w).select(object);
}

// An id not seen before gets an entry with nothing pressed or under it. The reference points into
// pointers_, so adding or erasing an entry can invalidate it.
EventSystem::Pointer& EventSystem::pointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return p;
  pointers_.push_back({id, {}, {}});
  return pointers_.back();
}

Button* EventSystem::pointerDown(Vector2 screenPoint, int id) {
  Pointer& p = pointer(id);
  p.over = hitTest(world(), screenPoint);
  p.pressed = p.over;
  return p.pressed.get();
}

void EventSystem::pointerMove(Vector2 screenPoint, int id) {
  pointer(id).over = hitTest(world(), screenPoint);
}

Button* EventSystem::pointerUp(Vector2 screenPoint, int id) {
  Pointer& p = pointer(id);
  p.over = hitTest(world(), screenPoint);
  Button* pressed = p.pressed.get();
  // Cleared before click(), so that code run by the click no longer finds the button held by this
  // pointer.
  p.pressed.reset();
  if (!pressed || pressed != p.over.get()) return nullptr;
  return pressed->click() ? pressed : nullptr;
}

void EventSystem::pointerLeave(int id) {
  for (size_t i = 0; i < pointers_.size(); ++i)
    if (pointers_[i].id == id) {
      pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

bool EventSystem::isHeld(const Button& button) const {
  for (const Pointer& p : pointers_)
    if (p.pressed.get() == &button && p.over.get() == &button) return true;
  return false;
}

bool EventSystem::isHovered(const Button& button) const {
  // A pointer dragging from another button highlights nothing on its way.
  for (const Pointer& p : pointers_)
    if (p.over.get() == &button && (!p.pressed || p.pressed.get() == &button)) return true;
  return false;
}

}  // namespace kestrel
