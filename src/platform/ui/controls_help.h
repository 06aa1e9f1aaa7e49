#pragma once
// Writes how to play into a Text, in the words of the device in use and for
// the control mode the game flies in: lines with placeholders that the
// controls guide fills (see platform/input/control_guide.h), rewritten when
// the device, the mode or the guide changes.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/input/control_guide.h"
#include "platform/ui/text.h"

namespace kestrel {

class ControlsHelp : public Component {
  KESTREL_COMPONENT(ControlsHelp)
 public:
  Ref<Text> text;                        // none: the Text on this object
  std::vector<std::string> lines;        // with placeholders and filters
  std::vector<std::string> deviceNames;  // {Device}: keyboard and mouse, controller, touch
  std::vector<std::string> modeNames;    // {Mode}: Buttons, Joystick, Tilt

  void Start() { refresh(); }
  void LateUpdate() { refresh(); }

  // The help as it reads for `device` and `mode`.
  std::string compose(InputDevice device, ControlMode mode) const;

  static void describe(TypeBuilder<ControlsHelp>& b);

 private:
  void refresh();

  unsigned revision_ = 0;  // of the guide when last written (it starts at 1)
  InputDevice device_ = InputDevice::KeyboardMouse;
};

// The names {Device} and {Mode} stand for, from a component's lists (empty
// where a list is short).
std::vector<NamedText> deviceAndModeNames(const std::vector<std::string>& deviceNames,
                                          const std::vector<std::string>& modeNames, InputDevice device,
                                          ControlMode mode);

}  // namespace kestrel
