#pragma once
// The mission scene with the flown helicopter in reach, stepped in frames
// of exactly one physics step (0.02 s) so worked values come out exact.

#include "helicopter/climb_boost.h"
#include "helicopter/control_panel.h"
#include "helicopter/heli_rotor_controller.h"
#include "helicopter/player_height_setting.h"
#include "mission/mission_fixture.h"
#include "platform/physics/rigidbody.h"

namespace kestrel::test {

class HelicopterTest : public MissionTest {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    enter();
    body = heli().HelicopterModel.get();
    cam = heli().cameraSmoothFollow.get();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(cam, nullptr);
    // The flight model's own steps, without the helicopter's extra climb share.
    if (auto* boost = heli().gameObject().getComponent<ClimbBoost>()) boost->setEnabled(false);
  }
  void physicsStep(int n = 1) { step(n, kStep); }
  // Lifts the helicopter clear of everything so that it counts as airborne.
  void airborne() {
    body->transform().setPosition(Vector3(0, 200, 0));
    heli().CurrentHeight = 200;
    heli().IsOnGround = false;
  }
  void hold(int key, bool down = true) { Input::setKey(key, down); }

  Rigidbody* body = nullptr;
  CameraSmoothFollow* cam = nullptr;
};

}  // namespace kestrel::test
