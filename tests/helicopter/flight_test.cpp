/*
 * Checks the flight model: engine force, target height, hover, tilt and thrust in the control
 * modes, the forward ray and the rotor. Some tests call one method, such as LiftProcess() or
 * TiltProcess(), to see a single step; others run many physics steps of 0.02 s until the smoothed
 * values settle. The target height and the body's own height are separate values, and airborne()
 * sets both to 200 so that they start in agreement. Inputs are written after airborne() and before
 * stepping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "helicopter_fixture.h"
#include "platform/math/mathf.h"

namespace kestrel::test {
namespace {

// Pitch is the force divided by 40 and kept within 0 to 1.2: 20 gives 0.5, 48 just reaches 1.2, 50
// would give 1.25 and is cut. The readout drops the fraction, so 20.9 shows 20 and -0.5 shows 0.
TEST_F(HelicopterTest, EngineReadoutAndSoundPitch) {
  EXPECT_EQ(heli().EngineForce(), 20);
  EXPECT_EQ(gm->EngineForceView->text, "Engine value [ 20 ] ");
  EXPECT_FLOAT_EQ(heli().HelicopterSound->pitch, 0.5f);
  const struct {
    float value;
    const char* readout;
    float pitch;
  } cases[] = {{50, "Engine value [ 50 ] ", 1.2f},
               {20.9f, "Engine value [ 20 ] ", 20.9f / 40},
               {48, "Engine value [ 48 ] ", 1.2f},
               {-0.5f, "Engine value [ 0 ] ", 0}};
  for (const auto& c : cases) {
    heli().SetEngineForce(c.value);
    EXPECT_EQ(heli().EngineForce(), c.value);  // stored unclamped
    EXPECT_EQ(gm->EngineForceView->text, c.readout);
    EXPECT_FLOAT_EQ(heli().HelicopterSound->pitch, c.pitch);
  }
}

// The limit looks at the height before the request is added. 599.9 is still below 600, so the full
// 0.3 is applied and the target ends at 600.2.
TEST_F(HelicopterTest, CeilingIsTestedBeforeTheClimb) {
  airborne();
  heli().CurrentHeight = 599.9f;
  heli().UpDownValues = 0.3f;
  heli().LiftProcess();
  EXPECT_NEAR(heli().CurrentHeight, 600.2f, 1e-4f);
  // From 600.2 neither sign moves the target, and the request is still reset to 0, so it cannot
  // build up over later steps.
  for (float request : {0.3f, -0.3f}) {
    heli().UpDownValues = request;
    heli().LiftProcess();
    EXPECT_NEAR(heli().CurrentHeight, 600.2f, 1e-4f);
    EXPECT_EQ(heli().UpDownValues, 0);  // consumed
  }
}

TEST_F(HelicopterTest, DescentIsRefusedNearTheGround) {
  airborne();
  cam->IsPlayerOnGround = true;
  // Set apart from the body's 200, so that re-anchoring shows: a request merely ignored would
  // leave 250.
  heli().CurrentHeight = 250;
  heli().UpDownValues = -0.3f;
  float bodyHeight = body->transform().position().y;
  heli().LiftProcess();
  EXPECT_EQ(heli().CurrentHeight, bodyHeight);  // re-anchored where the body is
}

TEST_F(HelicopterTest, HoverBobsOneUnitAroundTheTarget) {
  airborne();
  cam->IsPlayerOnGround = false;
  float lo = 1e9f, hi = -1e9f, bobLo = 1e9f, bobHi = -1e9f;
  for (int i = 0; i < 700; ++i) {  // 14 s: two bob periods
    physicsStep();
    // The first 100 steps are 2 s; the 12 s left still hold more than one whole bob period of 7 s,
    // so both extremes are met.
    if (i < 100) continue;  // let the smoothing settle
    float y = body->transform().position().y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
    bobLo = std::min(bobLo, heli().daltaAngle);
    bobHi = std::max(bobHi, heli().daltaAngle);
  }
  EXPECT_NEAR(bobHi, 1, 1e-3f);
  EXPECT_NEAR(bobLo, -1, 1e-3f);
  // The bob is added on top of the target and never written into it, otherwise the hover would
  // drift.
  EXPECT_NEAR(heli().CurrentHeight, 200, 1e-4f);
  EXPECT_GT(hi, 200.5f);  // the body follows the bob, smoothed
  EXPECT_LT(lo, 199.5f);
  EXPECT_LT(hi, 201.01f);
  EXPECT_GT(lo, 198.99f);
}

TEST_F(HelicopterTest, StickModesPitchWithoutThrust) {
  airborne();
  for (auto mode : {HelicopterController::Control::Joystick, HelicopterController::Control::Tilt}) {
    // Speed left over from the mode before would hide or fake thrust in this one.
    body->setVelocity(Vector3());
    heli().CurrentControl = mode;
    heli().hMove = Vector2(0, 1);
    Input::setAxis("Vertical", 1);                      // the joystick pushed forward
    Input::setAcceleration(Vector3(0, 0.5f, -0.866f));  // the phone tilted forward
    physicsStep(100);
    EXPECT_NEAR(heli().hTilt.y, heli().ForwardTiltForce, 0.01f) << static_cast<int>(mode);
    EXPECT_NEAR(body->transform().eulerAngles().x, heli().ForwardTiltForce, 0.05f);
    EXPECT_LT(std::abs(body->velocity().z), 0.1f);  // no thrust
  }
}

TEST_F(HelicopterTest, FullBackInButtonsModePitchesUpWithoutThrust) {
  airborne();
  heli().hMove = Vector2(0, -1);
  physicsStep(100);  // no keys: hMove decays back toward 0, so hold it with the back key
  hold('s');
  // The steps without a key have let hMove decay, so it is put back to full before the key holds
  // it there.
  heli().hMove = Vector2(0, -1);
  physicsStep(100);
  EXPECT_NEAR(heli().hMove.y, -1, 1e-6f);
  EXPECT_NEAR(heli().hTilt.y, -heli().ForwardTiltForce, 0.01f);
  // Nose up is a negative pitch, which is read back as 360 minus the tilt.
  EXPECT_NEAR(body->transform().eulerAngles().x, 360 - heli().ForwardTiltForce, 0.05f);
  EXPECT_LT(std::abs(body->velocity().z), 0.1f);
}

TEST_F(HelicopterTest, ForwardInButtonsModeAcceleratesAlongTheNose) {
  airborne();
  hold('w');
  // 50 steps are one second, enough for hMove to reach 1 and for speed along +z, the way the
  // helicopter faces, to pass 1.
  physicsStep(50);
  EXPECT_NEAR(heli().hMove.y, 1, 1e-5f);
  EXPECT_GT(body->velocity().z, 1);
  EXPECT_GT(body->transform().position().z, 0.5f);
}

TEST_F(HelicopterTest, ForRayLooksAlongWorldForwardWhateverTheHeading) {
  heli().transform().setPosition(Vector3(10, 50, 20));
  heli().transform().setEulerAngles(Vector3(0, 90, 0));  // heading east
  Vector3 p = heli().ForRay(100);
  // At a heading of 90 the local forward would be +x and give (110, 50, 20). World forward changes
  // z alone: 20 + 100 = 120.
  EXPECT_TRUE(approxEqual(p, Vector3(10, 50, 120)));
  EXPECT_EQ(heli().ray.direction, Vector3(0, 0, 1));
  EXPECT_TRUE(approxEqual(heli().ray.origin, Vector3(10, 50, 20)));
}

TEST_F(HelicopterTest, RotorSpinsAboutItsAxisAndForgetsItsStartAngle) {
  GameObject& rotor = world.createObject("Rotor");
  rotor.transform().setLocalEulerAngles(Vector3(10, 90, 0));
  auto& r = rotor.addComponent<HeliRotorController>();
  r.RotateAxis = HeliRotorController::Axis::Y;
  step(1, 0.1f);  // Start, then one frame of 0.1 s: 200 degrees
  // 200 degrees in 0.1 s is 2000 a second. The next frame makes 400, which wraps to 40. The start
  // angle of 90 about y is overwritten by the running angle, while the 10 about x stays.
  EXPECT_NEAR(r.rotateDegree, 200, 1e-3f);
  Vector3 e = rotor.transform().localEulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3f);
  EXPECT_NEAR(e.y, 200, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
  step(1, 0.1f);
  EXPECT_NEAR(r.rotateDegree, 40, 1e-3f);  // kept in [0, 360)
}

TEST_F(HelicopterTest, RollComesFromLateralInputAndYawFromPhysics) {
  airborne();
  body->transform().setEulerAngles(Vector3(0, 45, 0));
  heli().hMove = Vector2(1, 0);
  // The sideways tilt is turned into a roll of opposite sign: 30 becomes -30, read back as 330.
  heli().hTilt = Vector2(30, 0);
  heli().TiltProcess();
  Vector3 e = body->transform().localEulerAngles();
  EXPECT_NEAR(e.y, 45, 1e-3f);
  EXPECT_NEAR(e.z, 330, 1e-3f);  // right input lowers the right side
}

}  // namespace
}  // namespace kestrel::test
