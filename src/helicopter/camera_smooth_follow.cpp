/*
 * Places the camera behind the player each frame and turns the calibrated accelerometer reading
 * into the aim height and the model's height. Start collects the references and takes the neutral
 * attitude; with no player it stops there, and Update and LateUpdate return at once. Update sets
 * the field of view and a first position, then LateUpdate runs ChangingHeightOfCamera and replaces
 * that position with the trailing one. The camera keeps no yaw of its own: each LateUpdate reads
 * it back from the transform the previous one left.
 */
#include "helicopter/camera_smooth_follow.h"

#include <charconv>
#include <cmath>

#include "mission/game_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace kestrel {

void CameraSmoothFollow::describe(TypeBuilder<CameraSmoothFollow>& b) {
  KESTREL_FIELD(b, distance);
  KESTREL_FIELD(b, heightOffset);
  KESTREL_FIELD(b, rotationDamping);
  KESTREL_FIELD(b, minimumFOV);
  KESTREL_FIELD(b, maximumFOV);
  KESTREL_FIELD(b, tiltAngle);
  KESTREL_FIELD(b, IsPlayerOnGround);
  KESTREL_FIELD(b, ZOffsetOfCamera);
  KESTREL_FIELD(b, ShakeAmountX);
  KESTREL_FIELD(b, ShakeAmountY);
  KESTREL_FIELD(b, ShakeAmountZ);
  KESTREL_FIELD(b, acceValues);
  KESTREL_FIELD(b, PlyrChildLerp);
  KESTREL_METHOD(b, calibrateAccelerometer);
}

void CameraSmoothFollow::calibrateAccelerometer() {
  Vector3 a = Input::acceleration();
  wantedDeadzone = a;
  // The rotation takes (0, 0, -1) to the current reading, so its inverse brings that same reading
  // back onto the negative z axis: held at the calibrated attitude, x and y both read 0.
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

std::string CameraSmoothFollow::readoutNumber(float v) {
  // nearbyint rounds halves to even in the default rounding mode.
  double r = std::nearbyint(static_cast<double>(v) * 100.0) / 100.0;
  float f = static_cast<float>(r);
  if (f == 0) f = 0;  // no "-0"
  char buf[32];
  // Without a format argument to_chars writes the shortest text that reads back as the same float:
  // 0.123 was rounded to 12 hundredths and prints as 0.12.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, ec == std::errc() ? p : buf);
}

void CameraSmoothFollow::Start() {
  gameManager = world().findObjectOfType<GameManager>();
  playerCar = gameManager->MyPlayer;
  if (!playerCar) return;
  PlayerChild = playerCar->transform().getChild(0).gameObject();
  playerRigid = playerCar->getComponent<Rigidbody>();
  cam = gameObject().getComponent<Camera>();
  afterLerpHeight = heightOffset;
  calibrateAccelerometer();
  // This is the running velocity that smoothDamp updates, so the height smoothing starts with an
  // upward push and not from rest.
  yVelocity = 80;
}

void CameraSmoothFollow::Update() {
  if (!playerCar) return;
  if (playerRigid.get() != playerCar->getComponent<Rigidbody>())
    playerRigid = playerCar->getComponent<Rigidbody>();
  if (!cam) cam = gameObject().getComponent<Camera>();
  float speed = playerRigid->velocity().magnitude();
  // The share is speed / 50: with the default limits, a speed of 25 gives 0.5 and a field of view
  // of 60.
  cam->fieldOfView = mathf::lerp(minimumFOV, maximumFOV, speed * 3 / 150);
  transform().setPosition(playerCar->transform().position() +
                          Vector3(ShakeAmountX, ShakeAmountY, ShakeAmountZ));
}

void CameraSmoothFollow::LateUpdate() {
  if (!playerCar || !playerRigid) return;
  // Runs before the player's position is read, because near the ground it moves the root, and it
  // also updates the heightOffset used for the aim point.
  ChangingHeightOfCamera();
  const float dt = Time::deltaTime();
  Transform& player = playerCar->transform();
  Vector3 p = player.position();
  // With damping 3 and a frame of 0.02 s the share is 0.06, so a camera at yaw 0 behind a player
  // at 90 turns to 5.4 degrees.
  float yaw = mathf::lerpAngle(transform().eulerAngles().y, player.eulerAngles().y, rotationDamping * dt);
  float rad = yaw * mathf::kDeg2Rad;
  Vector3 behind = Vector3(std::sin(rad), 0, std::cos(rad)) * distance;
  transform().setPosition(Vector3(p.x + ShakeAmountX, p.y + ShakeAmountY, p.z) - behind);
  transform().lookAt(Vector3(p.x, p.y + heightOffset, p.z + ZOffsetOfCamera), Vector3::up());
  Vector3 e = transform().eulerAngles();
  // lookAt sets the whole rotation, so the roll has to be written after it.
  transform().setEulerAngles(Vector3(e.x, e.y, mathf::clamp(tiltAngle, -10.0f, 10.0f)));
}

void CameraSmoothFollow::ChangingHeightOfCamera() {
  const float dt = Time::deltaTime();
  // The text is written before the new sample is taken, so it shows the previous call's reading.
  // The flag forces the first write, when the two vectors may already be equal.
  if (!readingShown_ || !(AccelerometerValues == shownReading_)) {
    acceValues->text = "X Value: " + readoutNumber(AccelerometerValues.x) +
                       "    Y value: " + readoutNumber(AccelerometerValues.y) +
                       "   Z value: " + readoutNumber(AccelerometerValues.z);
    shownReading_ = AccelerometerValues;
    readingShown_ = true;
  }
  AccelerometerValues = calibrationMatrix.multiplyVector(Input::acceleration());
  // A neutral y of 0 asks for a height of -4, and a y of -0.5 asks for -0.5.
  DampValue = -7 * AccelerometerValues.y - 4;
  AcceleroLerp = heightOffset;
  heightOffset = mathf::smoothDamp(heightOffset, DampValue, yVelocity, 5 * dt, dt);
  afterLerpHeight = heightOffset;
  Transform& root = playerCar->transform();
  Transform& model = PlayerChild->transform();
  PrevPos = root.position().y - model.position().y;
  // Maps the aim height to the model's local height: -4 gives (-25 - 15.2) / 6.7 = -6.
  PlyrChildLerp = mathf::lerp(PlyrChildLerp, (heightOffset * 6.25f - 15.2f) / 6.7f, dt * 20);
  Vector3 local = model.localPosition();
  model.setLocalPosition(Vector3(local.x, PlyrChildLerp, local.z));
  if (IsPlayerOnGround) {
    // Near the ground the root moves instead of the model, so the model keeps its world height.
    Vector3 rp = root.position();
    // With the root at 10 and the model raised from 8 to 8.5, PrevPos is 2 and the shift is 1.5 -
    // 2 = -0.5. PrevPos must therefore be measured before the model moves.
    float shift = (rp.y - model.position().y) - PrevPos;
    root.setPosition(Vector3(rp.x, rp.y + shift, rp.z));
  }
}

}  // namespace kestrel
