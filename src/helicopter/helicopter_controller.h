#pragma once
// The player's flight model, on the root of each player helicopter. Every
// physics step the active control mode turns input into control values, then
// the lift step drives the body's height toward a target (with a hover bob),
// the move step yaws and pushes it forward (Buttons mode only), and the tilt
// step imposes the visual pitch and bank. The engine force is a readout and a
// sound pitch only.

#include <vector>

#include "helicopter/camera_smooth_follow.h"
#include "helicopter/control_panel.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/ray.h"
#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace kestrel {

class ComponentRegistry;
class GameManager;

class HelicopterController : public Component {
  KESTREL_COMPONENT(HelicopterController)
 public:
  enum class Control : int { Buttons = 0, Joystick = 1, Tilt = 2 };

  Ref<AudioSource> HelicopterSound;
  Ref<kestrel::ControlPanel> ControlPanel;
  Ref<Rigidbody> HelicopterModel;
  float TurnForce = 3;
  float ForwardForce = 10;      // forward acceleration per unit of forward input
  float ForwardTiltForce = 20;  // pitch in degrees at full forward or back input
  float TurnTiltForce = 30;     // bank in degrees at full lateral input
  float turnTiltForcePercent = 1.5f;
  float turnForcePercent = 1.3f;  // yaw gain of the direct turn inputs
  Ref<GameManager> gameManager;
  float _engineForce = 0;
  float UpDownValues = 0;       // this step's vertical request: 0.3, -0.3 or 0
  float CurrentHeight = 0;      // target world height of the body
  float yVelocity = 0;          // state of the height smoothing
  float daltaAngle = 0;         // hover-bob offset of the target this step
  float DaltaTimeForAngle = 0;  // hover-bob phase, radians
  Ref<CameraSmoothFollow> cameraSmoothFollow;
  Control CurrentControl = Control::Buttons;
  Vector2 hMove;  // x lateral (+ right), y longitudinal (+ forward), each in [-1, 1]
  Vector2 hTilt;  // x bank source, y pitch, degrees
  float hTurn = 0;
  bool IsOnGround = true;  // the most recent contact event: began (true) or ended (false)
  Ray ray;

  float EngineForce() const { return _engineForce; }
  // Sets the engine sound's pitch (v / 40, 0 to 1.2) and the readout, and stores v.
  void SetEngineForce(float v);

  Vector3 ForRay(float Distance);
  void OnKeyPressed(const std::vector<PressedKeyCode>& obj);
  void CalibrationForTilt();
  void JoystickControl();
  void TiltControl();
  void LiftProcess();
  void MoveProcess();
  void TiltProcess();

  void Awake() {}
  void Start();
  void FixedUpdate();
  void OnCollisionEnter(const Collision&) { IsOnGround = true; }
  void OnCollisionExit(const Collision&) { IsOnGround = false; }

  static void describe(TypeBuilder<HelicopterController>& b);

 private:
  struct Steps {
    float x = 0, y = 0;
  };
  Steps decay(float dt) const;
  void climb();
  void descend();
  void addYawTorque(float t);
  // The joystick and tilt steps differ only in their sources and catch-up targets.
  void stickStep(float h, float v, float catchUp, bool setsUpDown);
};

void registerHelicopterComponents(ComponentRegistry& registry);

}  // namespace kestrel
