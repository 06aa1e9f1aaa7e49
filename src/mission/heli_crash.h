#pragma once
// A shot-down helicopter goes down: once the mission has failed with no
// health left, the flown helicopter trails smoke, spins and falls (its flight
// model keeps running; only the target height it steers to sinks), and where
// it meets the ground or the water it explodes and lies there as a burnt
// wreck that nothing flies any more. The chase camera then hands over to a
// slow turn around the wreck: following a body that lies on the ground would
// put it under the deck or inside a hill. The mission's state and panels are
// the hub's, untouched.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"

namespace kestrel {

class GameManager;

class HeliCrash : public Component {
  KESTREL_COMPONENT(HeliCrash)
 public:
  Ref<GameManager> gameManager;
  Ref<GameObject> smokeTemplate;       // trails from the helicopter while it falls
  Ref<GameObject> wreckSmokeTemplate;  // rises from the wreck
  Ref<GameObject> explosionTemplate;   // where it hits; none: the mission's explosion
  Ref<GameObject> splashTemplate;      // also, where it hits water
  Asset<Material> wreckMaterial;       // none: the mission's burnt look
  float fallAcceleration = 18;         // units/s^2 the sinking of the target height gains
  float maxFallSpeed = 45;  // units/s; above the flight model's fastest climb, so the wreck cannot be held up
  float spin = 2.5f;        // yaw, radians a second, while falling
  float groundClearance = 1.5f;  // units between its lowest point and the surface at which it hits
  // The view of the wreck: the camera circles it at this distance and height,
  // turning so many degrees a second.
  float wreckViewDistance = 26;
  float wreckViewHeight = 11;
  float wreckViewTurn = 10;

  void Start();
  void FixedUpdate();
  void LateUpdate();

  bool falling() const { return falling_; }
  bool crashed() const { return crashed_; }

  static void describe(TypeBuilder<HeliCrash>& b);

 private:
  void beginFall(GameObject& heli);
  void hit(GameObject& heli, float surface, bool water);
  // How far the helicopter's lowest collider reaches below its root.
  static float depthBelowRoot(GameObject& heli);
  // The height of the ground or the water under (x, z), and which it is.
  float surfaceAt(float x, float z, float fromY, bool& water) const;

  bool falling_ = false;
  bool crashed_ = false;
  float fallSpeed_ = 0;
  Ref<GameObject> wreck_;
  float viewAngle_ = 0;  // degrees of yaw, from the chase camera's own bearing
};

}  // namespace kestrel
