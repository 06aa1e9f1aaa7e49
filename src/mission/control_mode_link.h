#pragma once
// Tells the controls guide which control mode the flown helicopter is in,
// every frame, so the help, the pads' key caps and the notes follow the mode
// button.

#include "helicopter/helicopter_controller.h"
#include "platform/core/component.h"
#include "platform/input/control_actions.h"

namespace kestrel {

class GameManager;

// The engine's name for a helicopter's mode (the same three, in the same order).
constexpr ControlMode controlModeOf(HelicopterController::Control c) {
  return static_cast<ControlMode>(static_cast<int>(c));
}

class ControlModeLink : public Component {
  KESTREL_COMPONENT(ControlModeLink)
 public:
  Ref<GameManager> gameManager;

  void Start() { Update(); }
  void Update();

  static void describe(TypeBuilder<ControlModeLink>& b);
};

}  // namespace kestrel
