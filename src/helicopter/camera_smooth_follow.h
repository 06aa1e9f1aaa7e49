#pragma once
// The chase camera on the mission's main camera. For now it owns the tilt
// calibration: the attitude at calibration time reads as neutral.

#include <string>

#include "platform/core/component.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"

namespace kestrel {

class CameraSmoothFollow : public Component {
  KESTREL_COMPONENT(CameraSmoothFollow)
 public:
  bool IsPlayerOnGround = false;

  // Takes the current accelerometer reading as neutral.
  void calibrateAccelerometer();
  // The calibrated reading now: "x", "y", and z for any other string.
  float GetAccelerometerValues(const std::string& XorY) const;

  Vector3 wantedDeadzone;
  Matrix4x4 calibrationMatrix{};  // zero until the first calibration
  int calibrations = 0;           // how many times neutral was taken (for readouts and tests)

  static void describe(TypeBuilder<CameraSmoothFollow>& b);
};

}  // namespace kestrel
