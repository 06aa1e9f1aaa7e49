/*
 * Turns a held climb or descend key into an extra change of the controller's CurrentHeight.
 * FixedUpdate takes the sign from request and scales climbExtra or descentExtra by the step time;
 * the controller's LiftProcess then moves the body toward the new target. Both methods need the
 * controller reference that Start fills in.
 */
#include "helicopter/climb_boost.h"

#include "helicopter/camera_smooth_follow.h"
#include "helicopter/control_panel.h"
#include "helicopter/helicopter_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace kestrel {

void ClimbBoost::describe(TypeBuilder<ClimbBoost>& b) {
  KESTREL_FIELD(b, controller);
  KESTREL_FIELD(b, climbExtra).atLeast(0);
  KESTREL_FIELD(b, descentExtra).atLeast(0);
}

void ClimbBoost::Start() {
  if (!controller) controller = gameObject().getComponent<HelicopterController>();
}

int ClimbBoost::request() const {
  const HelicopterController& heli = *controller;
  switch (heli.CurrentControl) {
    case HelicopterController::Control::Buttons: {
      // The key poller's codes as it built them; descend is applied after climb, so it wins.
      const kestrel::ControlPanel& panel = *heli.ControlPanel;
      // Entries 0 and 1 are read below, so a list not yet built counts as no request.
      if (panel.keyCodes.size() < 2) return 0;
      if (Input::getKey(panel.keyCodes[1])) return -1;
      return Input::getKey(panel.keyCodes[0]) ? 1 : 0;
    }
    case HelicopterController::Control::Joystick:
      if (Input::getKey(keycode::kLeftShift)) return 1;
      return Input::getKey(keycode::kSpace) ? -1 : 0;
    case HelicopterController::Control::Tilt: return 0;
  }
  return 0;
}

void ClimbBoost::FixedUpdate() {
  const int r = request();
  if (r == 0) return;
  HelicopterController& heli = *controller;
  const float dt = Time::deltaTime();
  if (r > 0) {
    const float share = climbExtra * dt;
    // The share is tested together with the height, so it cannot carry the target past the
    // ceiling: at 599.95 a share of 0.1 is dropped whole.
    if (heli.CurrentHeight + share <= kCeiling) heli.CurrentHeight += share;
  } else if (!heli.cameraSmoothFollow || !heli.cameraSmoothFollow->IsPlayerOnGround) {
    heli.CurrentHeight -= descentExtra * dt;
  }
}

}  // namespace kestrel
