/*
 * Checks how the joystick, tilt and button modes turn input into hMove, the engine force and the
 * target height. Input goes in either through Input, followed by a physics step, or as a key list
 * handed straight to OnKeyPressed, which leaves the poller out. The last two tests cover the
 * control panel itself, which polls the keys and raises the list. Steps last exactly 0.02 s, and
 * the expected numbers rely on that.
 */
#include <gtest/gtest.h>

#include "helicopter_fixture.h"

namespace kestrel::test {
namespace {

using Control = HelicopterController::Control;

TEST_F(HelicopterTest, JoystickFullRightFromRest) {
  airborne();
  heli().CurrentControl = Control::Joystick;
  Input::setAxis("Horizontal", 1);
  physicsStep();
  // lerp(0, 0.19, 0.2) + 1 x 0.02
  EXPECT_NEAR(heli().hMove.x, 0.058f, 1e-6f);
  EXPECT_GT(body->angularVelocity().y, 0);  // the nose turns right
}

TEST_F(HelicopterTest, JoystickDeadZoneIsStrict) {
  struct Case {
    float h;
    bool turns;
  };
  // Exactly 0.2 still counts as rest, on both sides. Clearing hMove on each pass means that a
  // nonzero x can only come from this one call.
  for (Case c : {Case{0.2f, false}, Case{0.21f, true}, Case{-0.2f, false}, Case{-0.21f, true}}) {
    airborne();
    body->setAngularVelocity(Vector3());
    heli().hMove = Vector2();
    heli().CurrentControl = Control::Joystick;
    Input::setAxis("Horizontal", c.h);
    heli().JoystickControl();
    EXPECT_EQ(heli().hMove.x != 0, c.turns) << c.h;
  }
}

TEST_F(HelicopterTest, JoystickOnTheGroundOnlyDecays) {
  heli().IsOnGround = true;
  heli().CurrentControl = Control::Joystick;
  heli().hMove = Vector2(0.5f, 0);
  Input::setAxis("Horizontal", 1);
  heli().JoystickControl();
  // The stick is fully right, yet the value only shrinks by one time step, so the input is ignored
  // on the ground.
  EXPECT_NEAR(heli().hMove.x, 0.5f - Time::deltaTime(), 1e-6f);
}

TEST_F(HelicopterTest, DecayOvershootsAroundZero) {
  airborne();
  heli().CurrentControl = Control::Joystick;
  heli().hMove = Vector2(0, 0.005f);
  physicsStep();
  EXPECT_NEAR(heli().hMove.y, -0.015f, 1e-6f);
  physicsStep();
  EXPECT_NEAR(heli().hMove.y, 0.005f, 1e-6f);
}

// The engine starts at 20. Three climb steps add 0.1 each to it and 0.3 each to the height; one
// descent step then takes off 0.12, giving 20.18.
TEST_F(HelicopterTest, JoystickClimbAndDescendUseFixedCodes) {
  airborne();
  heli().CurrentControl = Control::Joystick;
  float target = heli().CurrentHeight;
  hold(keycode::kLeftShift);
  physicsStep(3);
  EXPECT_NEAR(heli().EngineForce(), 20.3f, 1e-4f);
  EXPECT_EQ(log.count("going up"), 3);
  EXPECT_NEAR(heli().CurrentHeight, target + 0.9f, 1e-4f);
  hold(keycode::kLeftShift, false);
  hold(keycode::kSpace);
  physicsStep();
  EXPECT_EQ(log.count("Going down "), 1);
  EXPECT_NEAR(heli().EngineForce(), 20.18f, 1e-4f);
}

TEST_F(HelicopterTest, TiltModeChangesTheEngineButNotTheHeight) {
  airborne();
  heli().CurrentControl = Control::Tilt;
  float target = heli().CurrentHeight;
  hold(keycode::kLeftShift);
  physicsStep(5);
  EXPECT_NEAR(heli().EngineForce(), 20.5f, 1e-4f);
  EXPECT_EQ(log.count("going up"), 5);
  // Compared exactly: five climb steps moved the engine by 0.5 but must not touch the target
  // height.
  EXPECT_EQ(heli().CurrentHeight, target);
}

TEST_F(HelicopterTest, ButtonsKeysTable) {
  airborne();
  // Climb sets the request; the descend key held with it wins (table order).
  hold(' ');
  hold('c');
  heli().OnKeyPressed({PressedKeyCode::SpeedUpPressed, PressedKeyCode::SpeedDownPressed});
  EXPECT_EQ(heli().UpDownValues, -0.3f);
  // At the calibrated attitude the lateral value is 0 whatever left/right keys say.
  heli().hMove = Vector2();
  heli().OnKeyPressed({PressedKeyCode::LeftPressed, PressedKeyCode::RightPressed});
  EXPECT_EQ(heli().hMove.x, 0);
  // Forward and back together leave the back step.
  heli().OnKeyPressed({PressedKeyCode::ForwardPressed, PressedKeyCode::BackPressed});
  EXPECT_NEAR(heli().hMove.y, -Time::deltaTime(), 1e-6f);
  // Other modes ignore the event.
  heli().CurrentControl = Control::Joystick;
  // Cleared first, because the -0.3 left from above would hide whether the event was ignored.
  heli().UpDownValues = 0;
  heli().OnKeyPressed({PressedKeyCode::SpeedUpPressed});
  EXPECT_EQ(heli().UpDownValues, 0);
}

TEST_F(HelicopterTest, ButtonsOnTheGroundStillClimbButDoNotFly) {
  heli().IsOnGround = true;
  heli().hMove = Vector2(0, 0.5f);
  heli().OnKeyPressed({PressedKeyCode::SpeedUpPressed, PressedKeyCode::ForwardPressed});
  EXPECT_EQ(heli().UpDownValues, 0.3f);
  // Had the forward key counted, y would have grown from 0.5 instead of shrinking.
  EXPECT_NEAR(heli().hMove.y, 0.5f - Time::deltaTime(), 1e-6f);  // decaying
}

TEST_F(HelicopterTest, DescendNeverGoesBelowZero) {
  // Less than one descent step, so the result has to stop at 0. SetEngineForce stores negative
  // values as given, which means the floor must be kept by the key handling.
  heli().SetEngineForce(0.05f);
  heli().OnKeyPressed({PressedKeyCode::SpeedDownPressed});
  EXPECT_EQ(heli().EngineForce(), 0);
  EXPECT_EQ(gm->EngineForceView->text, "Engine value [ 0 ] ");
}

TEST_F(HelicopterTest, KeyPollerRaisesHeldKeysInOrderEveryStep) {
  ControlPanel& panel = *heli().ControlPanel;
  ASSERT_EQ(panel.keyCodes, (std::vector<int>{32, 99, 119, 115, 97, 100, 113, 101}));
  std::vector<std::vector<PressedKeyCode>> seen;
  GameObject& listener = world.createObject("listener");
  // The callback holds `seen` by reference, so the world must not be stepped after this test body
  // ends.
  panel.subscribe(Ref<Component>(&listener.addComponent<Component>()),
                  [&](const std::vector<PressedKeyCode>& keys) { seen.push_back(keys); });
  hold('e');
  hold('w');
  physicsStep();
  ASSERT_EQ(seen.size(), 1u);
  // E was held before W, but the list follows the order of keyCodes, where 119 (w) comes before
  // 101 (e).
  EXPECT_EQ(seen[0],
            (std::vector<PressedKeyCode>{PressedKeyCode::ForwardPressed, PressedKeyCode::TurnRightPressed}));
  hold('e', false);
  hold('w', false);
  physicsStep();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].empty());  // raised also when nothing is held
}

TEST_F(HelicopterTest, MusicKeyTurnsTheMusicUp) {
  AudioSource& music = *heli().ControlPanel->MusicSound;
  music.volume = 0.5f;
  hold('m');
  physicsStep();
  EXPECT_EQ(music.volume, 1);
  EXPECT_TRUE(music.isPlaying());
  physicsStep(5);
  // A restart would set the play position back, so a position that keeps growing while the key is
  // held shows there was none.
  const float before = music.time();
  ASSERT_GT(before, 0);
  physicsStep();
  EXPECT_GT(music.time(), before) << "already at 1: the key does not restart the music";
}

}  // namespace
}  // namespace kestrel::test
