#include "helicopter/camera_smooth_follow.h"

#include "platform/input/input.h"
#include "platform/math/quaternion.h"

namespace kestrel {

void CameraSmoothFollow::describe(TypeBuilder<CameraSmoothFollow>& b) { KESTREL_FIELD(b, IsPlayerOnGround); }

void CameraSmoothFollow::calibrateAccelerometer() {
  Vector3 a = Input::acceleration();
  wantedDeadzone = a;
  Quaternion r = Quaternion::fromToRotation(Vector3(0, 0, -1), a);
  calibrationMatrix = Matrix4x4::trs(Vector3::zero(), r, Vector3::one()).inverse();
  ++calibrations;
}

float CameraSmoothFollow::GetAccelerometerValues(const std::string& XorY) const {
  Vector3 v = calibrationMatrix.multiplyVector(Input::acceleration());
  if (XorY == "x") return v.x;
  if (XorY == "y") return v.y;
  return v.z;
}

}  // namespace kestrel
