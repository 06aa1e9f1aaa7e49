#pragma once
// Scalar helpers: clamping, interpolation, angles in degrees, damped smoothing.
// Angles are degrees throughout; functions that wrap use [0, 360) or (-180, 180].

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kestrel::mathf {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Smallest positive normal float: "x > kEpsilon" reads as "x is positive".
inline constexpr float kEpsilon = FLT_MIN;
// Tolerance floor of approximately(): float rounding near 1.
inline constexpr float kApproxEpsilon = FLT_EPSILON;

// Below lo gives lo, else above hi gives hi (so lo wins if lo > hi).
constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// t is clamped to [0, 1].
constexpr float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

// t - floor(t / length) * length, kept inside [0, length] against rounding.
inline float repeat(float t, float length) {
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Shortest signed turn from current to target, in (-180, 180].
inline float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
// Interpolates along the shorter way round; t clamped to [0, 1]. The result
// is not wrapped (350 -> 10 at 0.5 gives 360).
inline float lerpAngle(float a, float b, float t) {
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * clamp01(t);
}

// 1 for f >= 0 (zero included), else -1.
constexpr float sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Steps by at most maxDelta toward target, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}
// As moveTowards, along the shorter way round; returns target itself once in reach.
float moveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring toward target that reaches it in about smoothTime
// seconds. velocity (units per second) is state the caller keeps between calls.
// maxSpeed caps the distance considered to maxSpeed * smoothTime. Never
// overshoots target; deltaTime 0 leaves the value in place.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
// As smoothDamp, toward the nearest equivalent of target (the result is not wrapped).
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = kInfinity);
// smoothDamp per component: maxSpeed limits each component on its own, so
// the combined speed may reach sqrt(3) * maxSpeed.
Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed = kInfinity);

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * kApproxEpsilon).
bool approximately(float a, float b);
// Round half to even; NaN gives 0 and values beyond int saturate.
int roundToInt(float f);

inline bool isFinite(float f) { return std::isfinite(f); }
inline bool isFinite(Vector3 v) { return isFinite(v.x) && isFinite(v.y) && isFinite(v.z); }
inline bool isFinite(Quaternion q) {
  return isFinite(q.x) && isFinite(q.y) && isFinite(q.z) && isFinite(q.w);
}

}  // namespace kestrel::mathf
