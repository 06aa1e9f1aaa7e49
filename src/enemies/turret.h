#pragma once
// A gun mount that follows its target in two smoothed stages: the yaw part
// turns about its own z axis to the heading toward the target, and the pitch
// parts (the yaw part's children) elevate to the pitch toward it, all alike.
// The mount's pivot is expected to stand its yaw part on end (local z up),
// so that turning about that z is turning about the world's vertical.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kestrel {

class Turret : public Component {
  KESTREL_COMPONENT(Turret)
 public:
  Ref<GameObject> target;
  Ref<GameObject> pivot;
  Ref<GameObject> yaw;
  std::vector<Ref<GameObject>> pitch;  // the first one is the reference
  bool enablePitch = true;
  bool enableYaw = true;
  float yawSpeed = 10;     // degrees a second at most
  float pitchSpeed = 10;   // degrees a second at most
  float dampSpeed = 0.1f;  // smoothing time, seconds
  float yawVelocity = 0;   // degrees a second, smoothing state
  float pitchVelocity = 0;

  // Fills pivot, yaw and pitch from the mount's shape (one child, one
  // grandchild, its children) when none of them was set.
  void Awake();
  void Update();

  static void describe(TypeBuilder<Turret>& b);

 private:
  // The local angles last written to a part, kept so that reading them back
  // gives what was written: an upright part's decomposition folds its z angle
  // into y, and a part stood on end is exactly that case.
  struct Angles {
    Quaternion written;
    Vector3 euler;
    bool valid = false;
    Vector3 read(const Transform& t) const;
    void write(Transform& t, Vector3 angles);
  };
  Angles yawAngles_;
  Angles pitchAngles_;
};

}  // namespace kestrel
