#pragma once
// The helicopter's control mode as the front end passes it in: the input
// layer's ControlMode (the game's own enum stays in the game; the app
// translates).

#include "platform/input/control_actions.h"

namespace kestrel::desktop {

using FlightMode = ControlMode;

}  // namespace kestrel::desktop
