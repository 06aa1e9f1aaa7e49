#pragma once
// Our own addition beside the flight model: the flight model raises its target
// height by a fixed amount per physics step while climbing, so every
// helicopter would climb alike. ClimbBoost, on the same root, adds its own
// share to that target in the same steps, read from the same keys the flight
// model's input reads (Buttons: the key poller's climb and descend keys;
// Joystick: left shift and space; Tilt mode never climbs). It keeps the
// flight model's limits: no climb share above the ceiling, no descent share
// while the ground is close.

#include "platform/core/component.h"

namespace kestrel {

class HelicopterController;

class ClimbBoost : public Component {
  KESTREL_COMPONENT(ClimbBoost)
 public:
  static constexpr float kCeiling = 600;  // the flight model's own ceiling

  Ref<HelicopterController> controller;  // on this object when not set
  float climbExtra = 0;                  // units a second added to the climb, >= 0
  float descentExtra = 0;                // units a second added to the descent, >= 0

  // +1 climb, -1 descend, 0 none: the request the flight model sees this step.
  int request() const;

  void Start();
  void FixedUpdate();

  static void describe(TypeBuilder<ClimbBoost>& b);
};

}  // namespace kestrel
