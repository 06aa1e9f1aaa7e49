#pragma once
// A half-line: from origin along direction (unit length when made by a camera).

#include "platform/math/vector3.h"

namespace kestrel {

struct Ray {
  Vector3 origin;
  Vector3 direction;

  Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace kestrel
