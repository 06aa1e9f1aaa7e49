#pragma once
// The helicopter's control mode as the front end sees it (the game's own
// enum stays in the game; the app translates).

namespace kestrel::desktop {

enum class FlightMode { Buttons, Joystick, Tilt };

}  // namespace kestrel::desktop
