/*
 * Implements the on-screen controls' own state and arithmetic, while pointer routing happens in
 * TouchControls. Pads and buttons keep no pressed flag: held() asks Input, so any source of the
 * key or button counts. A stick does store its state, which setHeld writes, and axesFor turns an
 * offset into axis values without touching it.
 */
#include "platform/input/touch_components.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/input/key_cap.h"
#include "platform/input/touch_guide.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

void TouchKey::describe(TypeBuilder<TouchKey>& b) {
  KESTREL_FIELD(b, keyCode);
  KESTREL_FIELD(b, normalColor);
  KESTREL_FIELD(b, pressedColor);
}

bool TouchKey::held() const { return keyCode >= 0 && Input::getKey(keyCode); }

bool TouchButton::held() const { return !buttonName.empty() && Input::getButton(buttonName); }

void TouchButton::Awake() {
  if (!buttonName.empty()) Input::declareButton(buttonName);
}

void TouchButton::describe(TypeBuilder<TouchButton>& b) {
  KESTREL_FIELD(b, buttonName);
  KESTREL_FIELD(b, normalColor);
  KESTREL_FIELD(b, pressedColor);
}

void TouchJoystick::describe(TypeBuilder<TouchJoystick>& b) {
  KESTREL_FIELD(b, deadZone);
  KESTREL_FIELD(b, knobView);
}

Vector2 TouchJoystick::axesFor(Vector2 offset, float deadZone) {
  const float length = offset.magnitude();
  if (!(length > 0)) return {};  // also catches NaN
  const Vector2 direction = offset / length;
  // The 0.99 cap keeps the divisor below at 0.01 or more, even for a dead zone set to 1.
  const float zone = std::clamp(deadZone, 0.0f, 0.99f);
  const float reach = std::min(length, 1.0f);
  // With a dead zone of 0.15, a length of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5.
  if (reach <= zone) return {};
  // Ramp from 0 at the edge of the dead zone to 1 at the rim, so small moves past it stay small.
  return direction * ((reach - zone) / (1.0f - zone));
}

void TouchJoystick::setHeld(bool held, Vector2 knob) {
  held_ = held;
  const float length = knob.magnitude();
  knob_ = !held ? Vector2{} : length > 1 ? knob / length : knob;
  // The knob travels to the rim of the stick's own rect.
  if (GameObject* view = knobView.get()) {
    UIRect* area = gameObject().getComponent<UIRect>();
    UIRect* k = view->getComponent<UIRect>();
    if (area && k) {
      // A 200 wide stick with an 80 wide knob gives a reach of 60. The widths serve both axes, and
      // a knob wider than the stick stays centred.
      const float reach = std::max(0.0f, (area->size.x - k->size.x) * 0.5f);
      k->localPosition = Vector2(knob_.x * reach, knob_.y * reach);
    }
  }
}

void registerTouchComponents(ComponentRegistry& registry) {
  registry.add<TouchKey>();
  registry.add<TouchButton>();
  registry.add<TouchJoystick>();
  registry.add<KeyCap>();
  registry.add<TouchGuide>();
}

}  // namespace kestrel
