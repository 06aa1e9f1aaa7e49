#pragma once
// The accelerometer reading the game gets, in g, with "flat, face up" at
// (0, 0, -1): from a real sensor, or emulated on a desktop.
//
// Emulation, first source that is active wins: a controller stick out of
// its dead zone; the mouse while the right button is held (its offset from
// the window centre); the arrow keys; else level. Pushing forward (stick up,
// mouse above the centre, up arrow) reads as y > 0, right as x > 0, which
// the game flies as forward and right.

#include "platform/math/vector3.h"

namespace kestrel::desktop {

// The tilt at full deflection: sin of about 37 degrees, steep enough for a
// full stick input without turning the reading upside down.
inline constexpr float kMaxTilt = 0.6f;

// A deflection (-1..1 each, clamped to the unit circle; y forward) as a unit gravity vector.
Vector3 tiltGravity(Vector2 deflection);

// The mouse position in a window of w x h pixels as a deflection (centre 0,
// edges +-1, y up).
Vector2 mouseDeflection(Vector2 mousePixels, int width, int height);

// Arrow keys as a deflection.
Vector2 arrowDeflection(bool up, bool down, bool left, bool right);

// A sensor reading (m/s², SDL's axes: it reports the push that holds the
// device up, +z out of the screen when flat) as the game's reading in g.
Vector3 sensorToInput(const float metresPerSecond2[3]);

struct TiltSources {
  bool padTilts = false;
  Vector2 pad;
  bool mouseHeld = false;  // the right button
  Vector2 mouse;           // as mouseDeflection
  Vector2 arrows;          // as arrowDeflection
};

// The emulated reading from the active source (see the top of this file).
Vector3 emulatedTilt(const TiltSources& sources);

// The player's tilt settings (tilt.*), applied to every reading, real or emulated.
struct TiltTuning {
  float sensitivity = 1;  // multiplies the tilt
  float deadZone = 0;     // g of sideways or forward tilt that reads as none
  bool invertX = false, invertY = false;
};

// `reading` (x sideways, y forward) with small tilts under the dead zone
// removed (the rest ramping up from 0, so a full tilt stays full), scaled by
// the sensitivity and each axis flipped when inverted; z keeps the reading's
// length and sign, so the result still reads as gravity.
Vector3 tuneTilt(Vector3 reading, const TiltTuning& tuning);

// Mouse steering (mouse.*): the mouse's sideways speed turns, its up and
// down motion pitches the view (a tilt forward or back, which is what aims).
struct MouseSteering {
  bool on = false;
  float sensitivity = 1;
  bool invertY = false;  // off: the mouse moved up aims up
};
// Window units of motion from level to full pitch, and the sideways speed
// (window units a second) of a full turn, at sensitivity 1.
inline constexpr float kSteerUnitsForFullPitch = 300;
inline constexpr float kSteerSpeedForFullTurn = 900;

// The turn for a sideways speed, -1..1 (right positive).
float steeringTurn(float unitsPerSecond, const MouseSteering& steering);
// The pitch deflection (-1..1, forward positive as the tilt's) after moving `dy` window units down.
float steeringPitch(float pitch, float dy, const MouseSteering& steering);
// A turn as a stick or tilt deflection past the game's own dead zone of
// `gameDeadZone`, so that the slightest motion turns a little (0 stays 0).
float pastDeadZone(float turn, float gameDeadZone);

}  // namespace kestrel::desktop
