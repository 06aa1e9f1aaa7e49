/*
 * Turns stick, mouse, arrow-key and sensor input into a gravity vector in g, and mouse motion into
 * steering values. Mouse and arrow input first become deflections; emulatedTilt picks one source
 * and hands it to tiltGravity, while a real reading goes through sensorToInput. tuneTilt then
 * reshapes a finished reading of either kind. Nothing is stored here, so the caller carries the
 * pitch from one steeringPitch call to the next.
 */
#include "platform/desktop/tilt_mapping.h"

#include <algorithm>
#include <cmath>

namespace kestrel::desktop {
namespace {

constexpr float kStandardGravity = 9.80665f;  // SDL_STANDARD_GRAVITY

}  // namespace

Vector3 tiltGravity(Vector2 deflection) {
  if (!std::isfinite(deflection.x) || !std::isfinite(deflection.y)) deflection = {};
  const float length = deflection.magnitude();
  // Only longer deflections are scaled, so up and right together (1, 1) tilt no further than one
  // key: about (0.71, 0.71).
  if (length > 1) deflection = deflection / length;
  const float x = deflection.x * kMaxTilt;
  const float y = deflection.y * kMaxTilt;
  // z completes a unit vector: full right gives (0.6, 0, -0.8).
  return {x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))};
}

Vector2 mouseDeflection(Vector2 mousePixels, int width, int height) {
  if (width < 1 || height < 1) return {};
  const float hw = static_cast<float>(width) * 0.5f;
  const float hh = static_cast<float>(height) * 0.5f;
  return {std::clamp((mousePixels.x - hw) / hw, -1.0f, 1.0f),
          std::clamp((hh - mousePixels.y) / hh, -1.0f, 1.0f)};
}

Vector2 arrowDeflection(bool up, bool down, bool left, bool right) {
  return {static_cast<float>(right) - static_cast<float>(left),
          static_cast<float>(up) - static_cast<float>(down)};
}

Vector3 sensorToInput(const float a[3]) {
  // SDL reports the reaction to gravity (+z when flat, face up); the game wants gravity itself.
  return {-a[0] / kStandardGravity, -a[1] / kStandardGravity, -a[2] / kStandardGravity};
}

Vector3 emulatedTilt(const TiltSources& s) {
  if (s.padTilts) return tiltGravity(s.pad);
  if (s.mouseHeld) return tiltGravity(s.mouse);
  return tiltGravity(s.arrows);
}

namespace {

float tuneAxis(float v, const TiltTuning& t, bool invert) {
  if (!std::isfinite(v)) return 0;
  const float dz = std::clamp(t.deadZone, 0.0f, 0.95f);
  const float a = std::abs(v);
  // With a dead zone of 0.1 and sensitivity 1, 0.1 gives 0 and 0.6 gives 0.5 / 0.9, about 0.56.
  // The 0.95 cap keeps the divisor above zero.
  float out = a <= dz ? 0 : (a - dz) / (1 - dz) * t.sensitivity;
  out = std::min(out, 1.0f) * (v < 0 ? -1.0f : 1.0f);
  return invert ? -out : out;
}

}  // namespace

Vector3 tuneTilt(Vector3 reading, const TiltTuning& t) {
  const float length = std::isfinite(reading.magnitude()) ? reading.magnitude() : 1.0f;
  float x = tuneAxis(reading.x, t, t.invertX);
  float y = tuneAxis(reading.y, t, t.invertY);
  // Turned up past the reading's own length: kept on its sphere, the direction as tuned.
  if (const float side = std::sqrt(x * x + y * y); side > length && side > 0) {
    x *= length / side;
    y *= length / side;
  }
  const float z = std::sqrt(std::max(0.0f, length * length - x * x - y * y));
  return {x, y, reading.z > 0 ? z : -z};
}

float steeringTurn(float unitsPerSecond, const MouseSteering& s) {
  if (!std::isfinite(unitsPerSecond)) return 0;
  return std::clamp(unitsPerSecond * s.sensitivity / kSteerSpeedForFullTurn, -1.0f, 1.0f);
}

float steeringPitch(float pitch, float dy, const MouseSteering& s) {
  if (!std::isfinite(dy)) return pitch;
  // Moving the mouse up (dy < 0) aims up, which is a tilt back (y < 0).
  const float step = dy * s.sensitivity / kSteerUnitsForFullPitch;
  // Clamping the running value drops motion past the limit, so moving back takes effect at once.
  return std::clamp(pitch + (s.invertY ? -step : step), -1.0f, 1.0f);
}

float pastDeadZone(float turn, float gameDeadZone) {
  if (turn == 0 || !std::isfinite(turn)) return 0;
  const float a = std::min(std::abs(turn), 1.0f);
  // With a dead zone of 0.1, a turn of 0.5 gives 0.11 + 0.89 * 0.5 = 0.555, and 1 stays 1.
  const float out = gameDeadZone + 0.01f + (1 - gameDeadZone - 0.01f) * a;
  return turn < 0 ? -out : out;
}

}  // namespace kestrel::desktop
