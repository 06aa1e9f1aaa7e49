#pragma once
// Takes the flown helicopter out of the flight: it hangs still at `at`, level,
// so a test can aim shots at it from known directions.

#include "helicopter/camera_smooth_follow.h"
#include "helicopter/helicopter_controller.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace kestrel::test {

inline void holdStill(HelicopterController& heli, Vector3 at) {
  heli.setEnabled(false);
  heli.cameraSmoothFollow->setEnabled(false);
  heli.transform().setPositionAndRotation(at, Quaternion::identity());
  Rigidbody& body = *heli.gameObject().getComponent<Rigidbody>();
  body.setVelocity(Vector3::zero());
  body.setAngularVelocity(Vector3::zero());
}

}  // namespace kestrel::test
