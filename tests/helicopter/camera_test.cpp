/*
 * Checks the follow camera: field of view against speed, accelerometer calibration, readout
 * rounding, roll limit, yaw direction and resting place. A test writes the state it needs straight
 * into the body, the helicopter or the camera, then runs a single camera method or whole frames
 * through step(). Results are read back from the camera's transform and public fields, so the
 * order of writing, stepping and reading matters.
 */
#include <gtest/gtest.h>

#include "helicopter_fixture.h"
#include "platform/math/mathf.h"

namespace kestrel::test {
namespace {

TEST_F(HelicopterTest, FieldOfViewFollowsSpeed) {
  struct Case {
    float speed, fov;
  };
  // The rise is not linear over these rows: 25 is under a third of 80, yet its 60 already lies
  // halfway from 50 to 70.
  for (Case c : {Case{0, 50}, Case{25, 60}, Case{80, 70}}) {
    airborne();
    body->setVelocity(Vector3(0, 0, c.speed));
    cam->Update();
    EXPECT_NEAR(cam->cam->fieldOfView, c.fov, 1e-3f) << c.speed;
  }
}

TEST_F(HelicopterTest, CalibrationMakesTheCurrentAttitudeNeutral) {
  Input::setAcceleration(Vector3(0.3f, -0.4f, -0.866f));
  cam->calibrateAccelerometer();
  EXPECT_NEAR(cam->GetAccelerometerValues("x"), 0, 1e-5f);
  EXPECT_NEAR(cam->GetAccelerometerValues("y"), 0, 1e-5f);
  // Calibration turns the whole reading onto z: sqrt(0.09 + 0.16 + 0.75) is about 1, so z reads
  // about -1.
  EXPECT_NEAR(cam->GetAccelerometerValues("z"), -Vector3(0.3f, -0.4f, -0.866f).magnitude(), 1e-5f);
  // Axis names are case sensitive: "X" is not taken as "x" and gives the z value.
  EXPECT_EQ(cam->GetAccelerometerValues("X"), cam->GetAccelerometerValues("z"));  // exact comparison
  EXPECT_EQ(cam->wantedDeadzone, Vector3(0.3f, -0.4f, -0.866f));
}

TEST_F(HelicopterTest, ReadoutNumbersRoundHalvesToEven) {
  // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 goes to the even 12 and
  // 37.5 to the even 38. A value that rounds to zero loses its minus sign.
  const struct {
    float v;
    const char* text;
  } cases[] = {{0, "0"},         {1, "1"},       {-0.98f, "-0.98"}, {0.125f, "0.12"},
               {0.375f, "0.38"}, {-0.001f, "0"}, {2.5f, "2.5"}};
  for (const auto& c : cases) EXPECT_EQ(CameraSmoothFollow::readoutNumber(c.v), c.text) << c.v;
  step();
  EXPECT_EQ(cam->acceValues->text.rfind("X Value: ", 0), 0u);
  EXPECT_NE(cam->acceValues->text.find("    Y value: "), std::string::npos);
  EXPECT_NE(cam->acceValues->text.find("   Z value: "), std::string::npos);
}

TEST_F(HelicopterTest, RollIsClampedToTenDegrees) {
  cam->tiltAngle = 25;
  step();
  EXPECT_NEAR(cam->transform().eulerAngles().z, 10, 1e-2f);
  cam->tiltAngle = -25;
  step();
  // Euler angles are read back without negatives, so a roll of -10 appears as 350.
  EXPECT_NEAR(cam->transform().eulerAngles().z, 350, 1e-2f);
}

TEST_F(HelicopterTest, YawFollowsTheShorterWay) {
  airborne();
  heli().transform().setEulerAngles(Vector3(0, 350, 0));
  cam->transform().setEulerAngles(Vector3(0, 10, 0));
  cam->rotationDamping = 3;
  // One late step: the camera yaw moves from 10 toward 350 through 0.
  cam->LateUpdate();
  float yaw = cam->transform().eulerAngles().y;
  // From 10 to 350 is 20 degrees through 0 but 340 the other way. A partial step may stop on
  // either side of 0, hence two accepted ranges.
  EXPECT_TRUE(yaw < 10 || yaw > 349) << yaw;
  EXPECT_FALSE(yaw > 10 && yaw < 340) << yaw;
}

TEST_F(HelicopterTest, TheCameraSitsBehindAndLooksAtTheAimPoint) {
  airborne();
  step(120);
  Vector3 p = heli().transform().position();
  Vector3 c = cam->transform().position();
  EXPECT_NEAR(c.y, p.y + cam->ShakeAmountY, 1e-3f);  // at the root's height, plus the scene's offset
  EXPECT_NEAR(std::hypot(c.x - p.x, c.z - p.z), cam->distance, 1e-3f);
  EXPECT_LT(c.z, p.z);  // behind a helicopter facing +z
  // At rest the aim point settles at 4 below the root and the model about 6 below.
  EXPECT_NEAR(cam->heightOffset, -4, 0.05f);
  EXPECT_NEAR(cam->PlayerChild->transform().localPosition().y, -6.0f, 0.05f);
}

}  // namespace
}  // namespace kestrel::test
