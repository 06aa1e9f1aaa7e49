#pragma once
// Spins a rotor model about one local axis at 2000 degrees per second.

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace kestrel {

class HeliRotorController : public Component {
  KESTREL_COMPONENT(HeliRotorController)
 public:
  enum class Axis : int { X = 0, Y = 1, Z = 2 };

  Axis RotateAxis = Axis::Y;
  float rotateDegree = 0;  // [0, 360)
  Vector3 OriginalRotate;

  void Start();
  void Update();

  static void describe(TypeBuilder<HeliRotorController>& b);
};

}  // namespace kestrel
