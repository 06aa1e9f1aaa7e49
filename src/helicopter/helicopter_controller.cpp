/*
 * Turns key, stick or tilt input into hMove and UpDownValues, and moves the helicopter from those
 * two. In Buttons mode the input arrives through OnKeyPressed, which Start subscribes to the
 * ControlPanel event; in the other modes FixedUpdate calls JoystickControl or TiltControl, which
 * share stickStep. LiftProcess then uses up UpDownValues, while MoveProcess and TiltProcess read
 * hMove. The lift step and the tilt readings depend on the cameraSmoothFollow that Start looks up.
 */
#include "helicopter/helicopter_controller.h"

#include <algorithm>
#include <cmath>

#include "helicopter/climb_boost.h"
#include "helicopter/heli_rotor_controller.h"
#include "helicopter/player_height_setting.h"
#include "mission/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/scene/component_registry.h"

namespace kestrel {

void HelicopterController::describe(TypeBuilder<HelicopterController>& b) {
  KESTREL_FIELD(b, HelicopterSound);
  KESTREL_FIELD(b, ControlPanel);
  KESTREL_FIELD(b, HelicopterModel);
  KESTREL_FIELD(b, TurnForce);
  KESTREL_FIELD(b, ForwardForce);
  KESTREL_FIELD(b, ForwardTiltForce);
  KESTREL_FIELD(b, TurnTiltForce);
  KESTREL_FIELD(b, turnTiltForcePercent);
  KESTREL_FIELD(b, turnForcePercent);
  // The names and numbers listed here must stay in step with the Control enum.
  b.field<&HelicopterController::CurrentControl>("CurrentControl",
                                                 {{"Buttons", 0}, {"Joystick", 1}, {"Tilt", 2}});
  KESTREL_FIELD(b, cameraSmoothFollow);
  KESTREL_METHOD(b, CalibrationForTilt);
}

void HelicopterController::SetEngineForce(float v) {
  // The starting force of 20 gives pitch 0.5, and the cap of 1.2 is reached at 48.
  HelicopterSound->pitch = mathf::clamp(v / 40, 0.0f, 1.2f);
  if (GameManager* gm = gameManager.get(); gm && gm->EngineForceView) {
    gm->EngineForceView->text = "Engine value [ " + std::to_string(static_cast<int>(std::trunc(v))) + " ] ";
  }
  _engineForce = v;
}

void HelicopterController::Start() {
  Ref<HelicopterController> self(this);
  ControlPanel->subscribe(Ref<Component>(this), [self](const std::vector<PressedKeyCode>& keys) {
    // The reference is tested on each call, so the handler does nothing once it is empty.
    if (HelicopterController* c = self.get()) c->OnKeyPressed(keys);
  });
  gameManager = world().findObjectOfType<GameManager>();
  cameraSmoothFollow = world().findObjectOfType<CameraSmoothFollow>();
  // Comes after the gameManager lookup, since SetEngineForce writes the readout only when it has
  // one.
  SetEngineForce(20);
  // The target starts at the body's own height, so the first lift steps hold the altitude and do
  // not pull toward 0.
  CurrentHeight = HelicopterModel->transform().position().y;
  yVelocity = 50;
}

void HelicopterController::FixedUpdate() {
  if (CurrentControl == Control::Tilt)
    TiltControl();
  else if (CurrentControl == Control::Joystick)
    JoystickControl();
  LiftProcess();
  MoveProcess();
  TiltProcess();
}

// Looks along the world z axis whatever way the helicopter faces, and leaves the ray in the ray
// field as a side effect.
Vector3 HelicopterController::ForRay(float Distance) {
  Vector3 origin = transform().position();
  ray = Ray{origin, Vector3(0, 0, 1)};
  return origin + Vector3(0, 0, 1) * Distance;
}

// The decay rule: each control value moves toward 0 by dt unless an input
// replaces the step; it is not cut at 0, so a small value overshoots.
HelicopterController::Steps HelicopterController::decay(float dt) const {
  // With dt 0.02 a value of 0.01 steps to -0.01, and the next step brings it back to 0.01.
  auto toward0 = [dt](float v) { return v > 0 ? -dt : (v < 0 ? dt : 0.0f); };
  return {toward0(hMove.x), toward0(hMove.y)};
}

void HelicopterController::climb() { SetEngineForce(EngineForce() + 0.1f); }

void HelicopterController::descend() {
  SetEngineForce(EngineForce() - 0.12f);
  // A force of 0.05 would drop to -0.07; the second call puts the pitch, readout and stored value
  // at 0 together.
  if (EngineForce() < 0) SetEngineForce(0);
}

void HelicopterController::addYawTorque(float t) {
  Rigidbody& body = *HelicopterModel;
  // Scaling by mass lets the same t turn light and heavy bodies alike, as long as their inertia
  // grows with their mass.
  body.addRelativeTorque(Vector3(0, t * body.mass(), 0));
}

void HelicopterController::OnKeyPressed(const std::vector<PressedKeyCode>& obj) {
  if (CurrentControl != Control::Buttons) return;
  const float dt = Time::deltaTime();
  // The steps start as decay and the keys below replace them, so a call with an empty list still
  // lets the forward value fade.
  Steps step = decay(dt);
  const bool airborne = !IsOnGround;
  // The keys come in ascending order and later ones overwrite earlier ones: with both vertical
  // keys held the request ends at -0.3, and back wins over forward.
  for (PressedKeyCode key : obj) {
    switch (key) {
      case PressedKeyCode::SpeedUpPressed:
        climb();
        UpDownValues = 0.3f;
        break;
      case PressedKeyCode::SpeedDownPressed:
        descend();
        UpDownValues = -0.3f;
        break;
      case PressedKeyCode::ForwardPressed:
        if (airborne) step.y = dt;
        break;
      case PressedKeyCode::BackPressed:
        if (airborne) step.y = -dt;
        break;
      case PressedKeyCode::TurnLeftPressed:
        // Forward or back input weakens the key turn: with the default gain of 1.3, hMove.y at 0.5
        // leaves 0.8 and full input leaves 0.3.
        if (airborne) addYawTorque(-(turnForcePercent - std::abs(hMove.y)));
        break;
      case PressedKeyCode::TurnRightPressed:
        if (airborne) addYawTorque(turnForcePercent - std::abs(hMove.y));
        break;
      default:  // left and right: the lateral value comes from the tilt reading
        break;
    }
  }
  if (airborne) step.x = cameraSmoothFollow->GetAccelerometerValues("x");
  hMove.x = mathf::clamp(step.x, -1.0f, 1.0f);
  // The forward value accumulates, unlike the lateral one, which is replaced: at dt 0.02 a held
  // forward key takes it from 0 to 1 in 50 steps, one second.
  hMove.y = mathf::clamp(hMove.y + step.y, -1.0f, 1.0f);
}

// Adds one step of stick or tilt input to hMove. When setsUpDown is false, as in Tilt mode, the
// two vertical keys change only the engine force and leave the height target alone.
void HelicopterController::stickStep(float h, float v, float catchUp, bool setsUpDown) {
  const float dt = Time::deltaTime();
  Steps step = decay(dt);
  // Two fixed codes, whatever the key poller's settings.
  if (Input::getKey(keycode::kLeftShift)) {
    climb();
    Log::normal("going up");
    if (setsUpDown) UpDownValues = 0.3f;
  } else if (Input::getKey(keycode::kSpace)) {
    descend();
    Log::normal("Going down ");
    if (setsUpDown) UpDownValues = -0.3f;
  }
  const bool airborne = !IsOnGround;
  if (h > 0.2f) {
    if (airborne) {
      // Reverses a bank quickly: at dt 0.02 the share is 0.2, so -0.5 with a catchUp of 0.19 jumps
      // to -0.362 before the ordinary step is added.
      if (hMove.x < catchUp) hMove.x = mathf::lerp(hMove.x, catchUp, dt * 10);
      step.x = h * dt;
      addYawTorque(h * turnForcePercent + std::abs(hMove.y));
    }
  } else if (h < -0.2f) {
    if (airborne) {
      if (hMove.x > -catchUp) hMove.x = mathf::lerp(hMove.x, -catchUp, dt * 10);
      step.x = h * dt;
      // h is negative here, so subtracting strengthens the turn just as adding does on the right:
      // h of -0.5 with hMove.y at 0.4 gives -0.65 - 0.4 = -1.05.
      addYawTorque(h * turnForcePercent - std::abs(hMove.y));
    }
  }
  if (v > 0) {
    if (airborne) {
      if (hMove.y < 0) hMove.y = mathf::lerp(hMove.y, 0, dt * 10);
      step.y = v * dt;
    }
  } else if (v < 0) {
    if (airborne) {
      if (hMove.y > 0) hMove.y = mathf::lerp(hMove.y, 0, dt * 10);
      step.y = v * dt;
    }
  }
  hMove.x = mathf::clamp(hMove.x + step.x, -1.0f, 1.0f);
  hMove.y = mathf::clamp(hMove.y + step.y, -1.0f, 1.0f);
}

void HelicopterController::JoystickControl() {
  stickStep(Input::getAxis("Horizontal"), Input::getAxis("Vertical"), 0.19f, true);
}

void HelicopterController::TiltControl() {
  CameraSmoothFollow& cam = *cameraSmoothFollow;
  stickStep(cam.GetAccelerometerValues("x"), cam.GetAccelerometerValues("y"), 0.2f, false);
}

void HelicopterController::CalibrationForTilt() { cameraSmoothFollow->calibrateAccelerometer(); }

void HelicopterController::LiftProcess() {
  const float dt = Time::deltaTime();
  Transform& body = HelicopterModel->transform();
  const bool nearGround = cameraSmoothFollow->IsPlayerOnGround;
  // Drops a descent near the ground and resets the target to the present height, so a target
  // already set lower stops pulling the body down.
  if (nearGround && UpDownValues < 0) {
    UpDownValues = 0;
    CurrentHeight = body.position().y;
  }
  // The ceiling is tested before the addition: the target passes 600 by one request at most.
  if (CurrentHeight <= 600) CurrentHeight += UpDownValues;
  // While climbing, descending or near the ground the bob is a quarter as large and twice as fast:
  // 0.25 units over about 3.1 s, against 1 unit over about 6.3 s in a free hover.
  if (UpDownValues != 0 || nearGround) {
    DaltaTimeForAngle += 2 * dt;
    daltaAngle = 0.25f * std::sin(DaltaTimeForAngle);
  } else {
    DaltaTimeForAngle += dt;
    daltaAngle = std::sin(DaltaTimeForAngle);
  }
  Vector3 p = body.position();
  float height = mathf::smoothDamp(p.y, CurrentHeight + daltaAngle, yVelocity, 50 * dt, dt);
  body.setPosition(Vector3(p.x, height, p.z));
  // A request lasts one step; without this the helicopter would go on climbing after the key is
  // released.
  UpDownValues = 0;
}

void HelicopterController::MoveProcess() {
  if (CurrentControl != Control::Buttons) return;
  const float dt = Time::deltaTime();
  Rigidbody& body = *HelicopterModel;
  // The forward value blends in a scaled turn: at hMove.y 0.1 the share is 1, so a lateral 0.5
  // becomes 0.5 * (1.5 - 0.1) = 0.7. With no forward input it stays 0.5.
  float turn = mathf::lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::abs(hMove.y)),
                           std::max(0.0f, hMove.y) * 10);
  hTurn = mathf::lerp(hTurn, TurnForce * turn, dt * TurnForce * 10);
  body.addRelativeTorque(Vector3(0, hTurn * body.mass(), 0));
  // Back input gives no force, so it only pitches the nose. The mass factor makes ForwardForce an
  // acceleration.
  body.addRelativeForce(Vector3(0, 0, std::max(0.0f, ForwardForce * hMove.y * body.mass())));
}

void HelicopterController::TiltProcess() {
  const float dt = Time::deltaTime();
  hTilt.x = mathf::lerp(hTilt.x, hMove.x * TurnTiltForce, dt * 10);
  hTilt.y = mathf::lerp(hTilt.y, hMove.y * ForwardTiltForce, dt * 10);
  Transform& body = HelicopterModel->transform();
  // The write replaces all three angles, so the yaw is read back first to keep the heading the
  // torques produced. A lateral 0.5 with a TurnTiltForce of 30 settles at a z angle of -15.
  body.setLocalEulerAngles(Vector3(hTilt.y, body.localEulerAngles().y, -hTilt.x));
}

void registerHelicopterComponents(ComponentRegistry& registry) {
  registry.add<HelicopterController>();
  registry.add<CameraSmoothFollow>();
  registry.add<ControlPanel>();
  registry.add<HeliRotorController>();
  registry.add<PlayerHeightSetting>();
  registry.add<ClimbBoost>();
}

}  // namespace kestrel
