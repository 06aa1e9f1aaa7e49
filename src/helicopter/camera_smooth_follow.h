#pragma once
// The chase camera on the mission's main camera: follows the player
// helicopter from close behind with a lagging yaw, widens its field of view
// with speed, and owns the tilt calibration (the attitude at calibration time
// reads as neutral). The calibrated forward tilt moves the aim point and the
// visible model up and down. Carries the near-ground flag.

#include <string>

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"

namespace kestrel {

class GameManager;

class CameraSmoothFollow : public Component {
  KESTREL_COMPONENT(CameraSmoothFollow)
 public:
  Ref<GameObject> playerCar;  // the player helicopter's root
  Ref<Rigidbody> playerRigid;
  Ref<Camera> cam;
  float distance = 1.3f;       // behind the player, horizontally
  float heightOffset = 0.01f;  // aim point above the root; driven by the forward tilt
  float rotationDamping = 3;
  float minimumFOV = 50;
  float maximumFOV = 70;
  float tiltAngle = 0;  // roll in degrees, applied clamped to [-10, 10]
  bool IsPlayerOnGround = false;
  float ZOffsetOfCamera = 0;
  float ShakeAmountX = 0, ShakeAmountY = 0, ShakeAmountZ = 0;
  Ref<Text> acceValues;         // readout of the calibrated accelerometer
  Ref<GameObject> PlayerChild;  // the visible model: the root's first child
  float afterLerpHeight = 0;
  float DampValue = 0;
  float yVelocity = 3;
  Ref<GameManager> gameManager;
  float PrevPos = 0;
  Vector3 wantedDeadzone;
  Matrix4x4 calibrationMatrix{};  // zero until the first calibration
  Vector3 AccelerometerValues;
  float AcceleroLerp = 0;
  float PlyrChildLerp = 0;
  int calibrations = 0;  // how many times neutral was taken

  // Takes the current accelerometer reading as neutral.
  void calibrateAccelerometer();
  // The calibrated reading now: "x", "y", and z for any other string.
  float GetAccelerometerValues(const std::string& XorY) const;
  void ChangingHeightOfCamera();

  void Start();
  void Update();
  void LateUpdate();

  // "X Value: ..." number format: two decimals, halves to even, no trailing zeros.
  static std::string readoutNumber(float v);

  static void describe(TypeBuilder<CameraSmoothFollow>& b);

 private:
  // The reading the readout shows, so an unchanged one is not written again each frame.
  Vector3 shownReading_;
  bool readingShown_ = false;
};

}  // namespace kestrel
