/*
 * Turns stick, mouse or arrow deflections into a unit gravity vector and rescales a real sensor's
 * reading to the same axes, all in pure functions that keep no state.
 */
#include "platform/desktop/tilt_mapping.h"

#include <algorithm>
#include <cmath>

namespace kestrel::desktop {
namespace {

constexpr float kStandardGravity = 9.80665f;  // SDL_STANDARD_GRAVITY

}  // namespace

Vector3 tiltGravity(Vector2 deflection) {
  // A NaN or infinite component makes the whole deflection level, which gives (0, 0, -1).
  if (!std::isfinite(deflection.x) || !std::isfinite(deflection.y)) deflection = {};
  const float length = deflection.magnitude();
  // Up and right together, (1, 1), shrink to about (0.71, 0.71), so a diagonal tilts no further
  // than one key.
  if (length > 1) deflection = deflection / length;
  const float x = deflection.x * kMaxTilt;
  const float y = deflection.y * kMaxTilt;
  // z completes the vector to length 1: full right gives (0.6, 0, -0.8).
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

}  // namespace kestrel::desktop
