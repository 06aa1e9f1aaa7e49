/*
 * Works out which keyboard key does the same job as an on-screen pad, fire button or stick, and
 * writes it on the control. keyFor turns a control into an action and asks ControlGuide for that
 * action's keyboard label. refresh runs on start and every late update, calls keyFor only when the
 * guide or the input device has changed, then fills the text and shows or hides the cap.
 */
#include "platform/input/key_cap.h"

#include "platform/input/control_guide.h"
#include "platform/input/key_names.h"
#include "platform/input/touch_components.h"

namespace kestrel {

void KeyCap::describe(TypeBuilder<KeyCap>& b) {
  KESTREL_FIELD(b, view);
  KESTREL_FIELD(b, label);
}

std::string KeyCap::keyFor(const Component& control, ControlMode mode) {
  constexpr InputDevice kKeyboard = InputDevice::KeyboardMouse;
  ControlAction action;
  if (const auto* key = dynamic_cast<const TouchKey*>(&control)) {
    if (key->keyCode < 0) return {};
    // The pad's own mode first: a code can mean another action in another mode.
    for (int i = 0; i <= kControlModeCount; ++i) {
      // Pass 0 tries the caller's mode and pass i tries mode i - 1, so the caller's mode comes up
      // twice, which costs time but cannot change the result.
      const ControlMode m = i == 0 ? mode : static_cast<ControlMode>(i - 1);
      if (!flightActionOfKey(key->keyCode, m, action)) continue;
      // An action without a keyboard label does not end the search; a later mode may have one.
      if (std::string_view name = ControlGuide::label(kKeyboard, m, action); !name.empty())
        return std::string(name);
    }
    return keyDisplayName(key->keyCode);  // the key that types the code
  }
  if (dynamic_cast<const TouchJoystick*>(&control)) {
    // The stick's four directions, as the keyboard flies them in its mode.
    const ControlAction directions[] = {ControlAction::Forward, ControlAction::Back, ControlAction::TurnLeft,
                                        ControlAction::TurnRight};
    std::vector<std::string_view> names;
    for (ControlAction d : directions)
      if (std::string_view name = ControlGuide::label(kKeyboard, ControlMode::Joystick, d); !name.empty())
        names.push_back(name);
    return joinLabels(names);
  }
  if (const auto* button = dynamic_cast<const TouchButton*>(&control)) {
    if (fireActionOf(button->buttonName, action))
      return std::string(ControlGuide::label(kKeyboard, mode, action));
  }
  return {};
}

void KeyCap::refresh() {
  const InputDevice device = Input::device();
  // revision_ starts at 0 and the guide at 1, so the first call gets past this test.
  if (revision_ == ControlGuide::revision() && device_ == device) return;
  revision_ = ControlGuide::revision();
  device_ = device;
  std::string name;
  if (const Component* control = gameObject().getComponent<TouchKey>())
    name = keyFor(*control, ControlGuide::mode());
  else if (const Component* fire = gameObject().getComponent<TouchButton>())
    name = keyFor(*fire, ControlGuide::mode());
  else if (const Component* stick = gameObject().getComponent<TouchJoystick>())
    name = keyFor(*stick, ControlGuide::mode());
  const bool shown = device == InputDevice::KeyboardMouse && !name.empty();
  if (Text* text = label.get()) text->text = shown ? name : std::string();
  if (GameObject* cap = view.get()) cap->setActive(shown);
}

}  // namespace kestrel
