/*
 * Sends each pointer to an on-screen control or to the UI's EventSystem, and turns held controls
 * into key, button and axis state in Input. pointerDown looks up the control once and records a
 * Capture; moves and the release then follow that record, not whatever lies under the pointer.
 * Every press is recorded, even one that hits nothing. Captures end through pointerUp, releaseAll
 * or frameEnd, which take the entry off the list before release checks whether another pointer
 * still holds the same input.
 */
#include "platform/input/touch_controls.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_tree.h"

namespace kestrel {
namespace {

// An object with several controls answers with the first active one, in the order key, button,
// stick.
Component* touchControlOn(GameObject& object) {
  if (auto* k = object.getComponent<TouchKey>(); k && k->isActiveAndEnabled()) return k;
  if (auto* b = object.getComponent<TouchButton>(); b && b->isActiveAndEnabled()) return b;
  if (auto* j = object.getComponent<TouchJoystick>(); j && j->isActiveAndEnabled()) return j;
  return nullptr;
}

// The pointer's offset from the control's centre in radii, y up, in the
// control's own (unrotated) frame.
Vector2 stickOffset(const Component& control, Vector2 screenPoint) {
  const UiPlacement placement = placeUi(control.gameObject());
  const Vector2 local = placement.fromScreen(screenPoint) - placement.rect.center();
  // Half the shorter side, so a 200 by 100 rectangle has radius 50.
  const float radius = std::min(placement.rect.width, placement.rect.height) * 0.5f;
  // Written as a negated test so that a NaN radius is caught along with zero, before the division.
  if (!(radius > 0)) return {};
  // Local y grows downwards, hence the minus: with radius 50, a point 25 right of and 25 above the
  // centre gives (0.5, 0.5).
  return {local.x / radius, -local.y / radius};
}

}  // namespace

TouchControls& TouchControls::of(World& world) { return world.service<TouchControls>(); }

Component* TouchControls::controlAt(World& world, Vector2 screenPoint) {
  // The last match in draw order is drawn on top; a UI button over a control takes the point.
  Component* top = nullptr;
  forEachUiObject(world, [&](GameObject& object, const UiPlacement& placement, const Canvas&) {
    if (!placement.contains(screenPoint)) return;
    if (Component* c = touchControlOn(object)) {
      top = c;
    } else if (Button* b = object.getComponent<Button>(); b && b->interactable && b->isActiveAndEnabled()) {
      // A control drawn later can still take the point back. A button that is not interactable
      // leaves the control below it in place.
      top = nullptr;
    }
  });
  return top;
}

bool TouchControls::buttonShown(World& world, std::string_view name) {
  bool known = false;
  for (GameObject* root : world.roots()) {
    for (TouchButton* b : root->getComponentsInChildren<TouchButton>(true)) {
      if (b->buttonName != name) continue;
      if (b->isActiveAndEnabled()) return true;
      // Remembers that the name exists but is hidden, which makes the answer false; a name found
      // nowhere makes it true. The search goes on, since another button of that name may be shown.
      known = true;
    }
  }
  return !known;
}

void TouchControls::setButtonFor(World& world, std::string_view name, bool down) {
  // Only presses are checked: a button hidden while its key is down must still get the release, or
  // it would stay held.
  if (down && !buttonShown(world, name)) return;
  Input::setButton(name, down);
}

// The result points into captures_, so it is good only until an entry is added or removed.
TouchControls::Capture* TouchControls::find(int pointer) {
  for (Capture& c : captures_)
    if (c.pointer == pointer) return &c;
  return nullptr;
}

TouchControls::Capture TouchControls::captureOf(int pointer, Component& control) {
  Capture c{pointer, Kind::Ui, Ref<Component>(control), -1, {}};
  if (auto* k = dynamic_cast<TouchKey*>(&control)) {
    c.kind = Kind::Key;
    // Release uses this copy, so it lets go of the key that was pressed even if the pad's keyCode
    // changes meanwhile.
    c.keyCode = k->keyCode;
  } else if (auto* b = dynamic_cast<TouchButton*>(&control)) {
    c.kind = Kind::Button;
    c.buttonName = b->buttonName;
  } else {
    // A stick by elimination: touchControlOn returns only the three control types.
    c.kind = Kind::Stick;
  }
  return c;
}

PointerRoute TouchControls::pointerDown(World& world, int pointer, Vector2 screenPoint) {
  TouchControls& self = of(world);
  // A press without a release (a lost event): let go of the old one first.
  if (self.find(pointer)) pointerUp(world, pointer, screenPoint);
  Component* control = controlAt(world, screenPoint);
  if (!control) {
    // Recorded although no control was hit, so that a pointer pressed on the UI and dragged over a
    // pad does not start holding it.
    self.captures_.push_back({pointer, Kind::Ui, nullptr, -1, {}});
    return EventSystem::of(world).pointerDown(screenPoint, pointer) ? PointerRoute::UiButton
                                                                    : PointerRoute::Nothing;
  }
  Capture c = captureOf(pointer, *control);
  switch (c.kind) {
    case Kind::Key:
      // A pad with a negative code presses nothing but still owns the pointer until release.
      if (c.keyCode >= 0) Input::setKey(c.keyCode, true);
      break;
    case Kind::Button:
      if (!c.buttonName.empty()) Input::setButton(c.buttonName, true);
      break;
    default: break;
  }
  self.captures_.push_back(c);
  // Makes a stick respond to the press itself, before any move; for the other kinds it does
  // nothing.
  self.drag(c, screenPoint);
  return PointerRoute::TouchControl;
}

void TouchControls::pointerMove(World& world, int pointer, Vector2 screenPoint) {
  TouchControls& self = of(world);
  Capture* c = self.find(pointer);
  // No capture means the pointer is not pressed, as with a hovering mouse.
  if (!c || c->kind == Kind::Ui) {
    EventSystem::of(world).pointerMove(screenPoint, pointer);  // hover, or a held UI press
    return;
  }
  self.drag(*c, screenPoint);
}

Button* TouchControls::pointerUp(World& world, int pointer, Vector2 screenPoint) {
  TouchControls& self = of(world);
  auto it = std::find_if(self.captures_.begin(), self.captures_.end(),
                         [&](const Capture& c) { return c.pointer == pointer; });
  if (it == self.captures_.end()) return EventSystem::of(world).pointerUp(screenPoint, pointer);
  // Copied because the erase below invalidates the iterator.
  const Capture c = *it;
  self.captures_.erase(it);
  if (c.kind == Kind::Ui) return EventSystem::of(world).pointerUp(screenPoint, pointer);
  self.release(c);
  return nullptr;
}

void TouchControls::drag(const Capture& c, Vector2 screenPoint) {
  if (c.kind != Kind::Stick) return;
  // The cast relies on captureOf giving Kind::Stick to joysticks only. The reference can be empty
  // once the stick is gone.
  auto* stick = static_cast<TouchJoystick*>(c.control.get());
  if (!stick) return;
  const Vector2 offset = stickOffset(*stick, screenPoint);
  const Vector2 axes = TouchJoystick::axesFor(offset, stick->deadZone);
  // The knob gets the offset before the dead zone is taken out, so it moves with the thumb even
  // while the axes read 0.
  stick->setHeld(true, offset);
  Input::setAxis("Horizontal", axes.x);
  Input::setAxis("Vertical", axes.y);
}

// Two pointers can hold the same key or button name, even through different pads, and the first to
// lift must not release it. Any other held stick counts, because all sticks write the same two
// axes.
bool TouchControls::heldByOthers(const Capture& c) const {
  for (const Capture& o : captures_) {
    if (o.pointer == c.pointer || o.kind != c.kind) continue;
    if (c.kind == Kind::Key && o.keyCode == c.keyCode) return true;
    if (c.kind == Kind::Button && o.buttonName == c.buttonName) return true;
    if (c.kind == Kind::Stick) return true;
  }
  return false;
}

void TouchControls::release(const Capture& c) {
  const bool others = heldByOthers(c);
  switch (c.kind) {
    case Kind::Key:
      if (c.keyCode >= 0 && !others) Input::setKey(c.keyCode, false);
      break;
    case Kind::Button:
      if (!c.buttonName.empty() && !others) Input::setButton(c.buttonName, false);
      break;
    case Kind::Stick:
      // The knob is reset even when another stick keeps the axes.
      if (auto* stick = static_cast<TouchJoystick*>(c.control.get())) stick->setHeld(false, {});
      if (!others) {
        Input::setAxis("Horizontal", 0);
        Input::setAxis("Vertical", 0);
      }
      break;
    case Kind::Ui: break;
  }
}

// Goes by the captures, so a stick that vanished while held counts until frameEnd drops it.
bool TouchControls::joystickHeld() const {
  return std::any_of(captures_.begin(), captures_.end(),
                     [](const Capture& c) { return c.kind == Kind::Stick; });
}

void TouchControls::releaseAll() {
  // Taking entries off one by one lets heldByOthers see only those left, so an input held twice is
  // released with its last capture.
  while (!captures_.empty()) {
    const Capture c = captures_.back();
    captures_.pop_back();
    if (c.kind == Kind::Ui)
      EventSystem::of(world()).pointerLeave(c.pointer);
    else
      release(c);
  }
}

void TouchControls::frameEnd(float) {
  for (size_t i = 0; i < captures_.size();) {
    Component* control = captures_[i].control.get();
    // UI captures have no control by design, so they must be left out here or each would be
    // dropped at the end of the frame.
    if (captures_[i].kind != Kind::Ui && (!control || !control->isActiveAndEnabled())) {
      const Capture c = captures_[i];
      captures_.erase(captures_.begin() + static_cast<std::ptrdiff_t>(i));
      release(c);
    } else {
      // Advances only when nothing was erased, since an erase moves the next entry into position
      // i.
      ++i;
    }
  }
}

}  // namespace kestrel
