#pragma once
// Oriented boxes in world space and the exact tests the queries need. Plain
// math, no physics engine: the overlap query, the sweep's start check and
// collider bounds share it.

#include <cmath>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kestrel {

struct OrientedBox {
  Vector3 center;
  Quaternion rotation;  // unit
  Vector3 half;         // half extents along the box's own axes, >= 0

  // A box of `size` around `center`, both in the local frame of an object at
  // `position`/`rotation` with lossy `scale` (only the magnitude of the scale
  // counts: a box is its own mirror image).
  static OrientedBox fromLocal(Vector3 position, Quaternion rotation, Vector3 scale, Vector3 size,
                               Vector3 center) {
    OrientedBox b;
    b.center = position + rotation * kestrel::scale(scale, center);
    b.rotation = rotation;
    b.half =
        Vector3(std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)) * 0.5f;
    return b;
  }

  // Half extents of the world-aligned box that holds this one.
  Vector3 aabbHalf() const {
    Vector3 e;
    const Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(),
                             rotation * Vector3::forward()};
    for (int i = 0; i < 3; ++i)
      e += Vector3(std::fabs(axes[i].x), std::fabs(axes[i].y), std::fabs(axes[i].z)) * half[i];
    return e;
  }

  // Squared distance from p to the box (0 inside).
  float sqrDistance(Vector3 p) const {
    const Quaternion inverse(-rotation.x, -rotation.y, -rotation.z, rotation.w);
    const Vector3 d = inverse * (p - center);
    float sqr = 0;
    for (int i = 0; i < 3; ++i) {
      const float excess = std::fabs(d[i]) - half[i];
      if (excess > 0) sqr += excess * excess;
    }
    return sqr;
  }

  // True when the sphere and the box share a point (touching counts).
  bool touchesSphere(Vector3 c, float radius) const { return sqrDistance(c) <= radius * radius; }
};

}  // namespace kestrel
