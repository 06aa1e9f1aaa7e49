/*
 * Steps numbers, angles in degrees and vectors toward a target, and offers tolerant comparison and
 * rounding. The angle variants reuse the scalar ones by replacing target with current plus the
 * shortest signed turn. Damping keeps its state in the caller's velocity, so the same variable
 * must be passed on every step.
 */
#include "platform/math/mathf.h"

#include <algorithm>
#include <climits>

namespace kestrel::mathf {

float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  // Strictly within reach, the caller's own target comes back unshifted: 350 to 10 with maxDelta
  // 30 gives 10, not 370.
  if (-maxDelta < d && d < maxDelta) return target;
  return moveTowards(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Critically damped spring, integrated with a Pade-style approximation of
  // exp(-omega * dt) so large steps stay stable.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float k = omega * deltaTime;
  float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  float maxChange = maxSpeed * smoothTime;
  // With a finite maxSpeed the spring aims at current - change, a point at most maxChange away.
  float change = clamp(current - target, -maxChange, maxChange);
  float s = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * s) * e;
  float result = (current - change) + (change + s) * e;
  // Snap onto the real target rather than pass it.
  bool targetAhead = target - current > 0.0f;
  if (targetAhead == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
  return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, deltaTime,
                    maxSpeed);
}

Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed) {
  return {smoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
          smoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
          smoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

bool approximately(float a, float b) {
  // The relative term takes over above about 0.95; at 1000 the tolerance is 0.001.
  float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kApproxEpsilon * 8.0f);
  return std::fabs(a - b) < tolerance;
}

int roundToInt(float f) {
  if (std::isnan(f)) return 0;
  // The range checks must precede the cast, since converting an out-of-range float to int is
  // undefined.
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  // Floats at or beyond 2^23 are already whole, so this is exact.
  float lower = std::floor(f);
  float frac = f - lower;
  int n = static_cast<int>(lower);
  if (frac > 0.5f) return n + 1;
  if (frac < 0.5f) return n;
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (n = -3) gives -2.
  return n % 2 == 0 ? n : n + 1;
}

}  // namespace kestrel::mathf
