/*
 * Each frame advances a single wrapped angle and writes it over one Euler component of the
 * rotation captured in Start, so the other two components keep their starting values.
 */
#include "helicopter/heli_rotor_controller.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace kestrel {

void HeliRotorController::describe(TypeBuilder<HeliRotorController>& b) {
  b.field<&HeliRotorController::RotateAxis>("RotateAxis", {{"X", 0}, {"Y", 1}, {"Z", 2}});
  KESTREL_FIELD(b, rotateDegree);
}

void HeliRotorController::Start() { OriginalRotate = transform().localEulerAngles(); }

void HeliRotorController::Update() {
  // A frame of 0.02 s adds 40 degrees, so 350 wraps to 30.
  rotateDegree = std::fmod(rotateDegree + 2000 * Time::deltaTime(), 360.0f);
  Vector3 e = OriginalRotate;
  switch (RotateAxis) {
    case Axis::Y: e.y = rotateDegree; break;
    case Axis::Z: e.z = rotateDegree; break;
    default: e.x = rotateDegree; break;
  }
  transform().setLocalEulerAngles(e);
}

}  // namespace kestrel
