#pragma once
// The keyboard key an on-screen pad or fire button stands for, written on it
// while the keyboard and mouse are in use, so a desktop player learns the
// keys from the pads; on touch or a controller only the pad's own label
// shows. Sits on the pad, next to its TouchKey, TouchButton or TouchJoystick
// (a stick names the keys of its four directions).

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/control_actions.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace kestrel {

class KeyCap : public Component {
  KESTREL_COMPONENT(KeyCap)
 public:
  Ref<GameObject> view;  // the cap (its backing and text): shown only with the keyboard
  Ref<Text> label;       // gets the key's name

  void Start() { refresh(); }
  void LateUpdate() { refresh(); }

  // The keyboard's name for `control` (a TouchKey, TouchButton or
  // TouchJoystick) in `mode`, from the guide's keyboard labels; a pad with
  // none is named by its own key code. Empty for anything else.
  static std::string keyFor(const Component& control, ControlMode mode);

  static void describe(TypeBuilder<KeyCap>& b);

 private:
  void refresh();

  unsigned revision_ = 0;  // of the guide when last written (it starts at 1)
  InputDevice device_ = InputDevice::KeyboardMouse;
};

}  // namespace kestrel
