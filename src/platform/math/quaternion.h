#pragma once
// Rotations as unit quaternions (Hamilton product, rotating column vectors).
//
// Euler angles are in degrees: pitch about x, yaw about y, roll about z,
// applied roll first, then pitch, then yaw: euler(x, y, z) = yaw * pitch * roll.
// In the left-handed frame positive yaw turns +z toward +x, positive pitch
// lowers the nose (+z toward -y) and positive roll lifts the right side
// (+x toward +y).

#include "platform/math/vector3.h"

namespace kestrel {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion euler(float pitchX, float yawY, float rollZ);
  static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
  // Right-hand rule about axis (any length); a zero axis gives identity.
  static Quaternion angleAxis(float degrees, Vector3 axis);
  // +z along forward, +y as close to up as possible. Zero forward gives
  // identity; forward parallel to up keeps the up a pure pitch would give.
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // Shortest arc from one direction onto the other; opposite directions turn
  // 180 degrees about some axis perpendicular to from.
  static Quaternion fromToRotation(Vector3 from, Vector3 to);

  // Each angle in [0, 360), decomposed in the euler() order. At pitch +-90
  // yaw and roll share one axis; the whole turn is then given to yaw.
  Vector3 eulerAngles() const;
  // Unit length; a (near) zero quaternion becomes identity.
  Quaternion normalized() const;
  // Conjugate over squared length, so it also undoes non-unit quaternions.
  Quaternion inverse() const;

  // Rotation rhs first, then this.
  constexpr Quaternion operator*(Quaternion r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y - x * r.z + y * r.w + z * r.x,
            w * r.z + x * r.y - y * r.x + z * r.w, w * r.w - x * r.x - y * r.y - z * r.z};
  }
  // Rotates v (assumes a unit quaternion).
  constexpr Vector3 operator*(Vector3 v) const {
    // v + 2w(q x v) + 2 q x (q x v), with q the vector part.
    Vector3 q(x, y, z);
    Vector3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
  }
  // Exact, component-wise: q and -q compare unequal here (see approxEqual).
  constexpr bool operator==(const Quaternion&) const = default;
};

constexpr float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Angle in degrees (0..180) of the rotation that turns a into b.
float angle(Quaternion a, Quaternion b);
// Shortest-path spherical interpolation; t clamped to [0, 1].
Quaternion slerp(Quaternion a, Quaternion b, float t);
Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
// Turns from toward to by at most maxDegrees, never past it.
Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
// Same rotation within eps per component, counting q and -q as equal.
bool approxEqual(Quaternion a, Quaternion b, float eps = 1e-4f);

}  // namespace kestrel
