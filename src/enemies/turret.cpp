/*
 * Steers a mount's joints toward the target each frame, yaw before pitch. The velocity fields and
 * the two Angles caches carry the smoothing from one frame to the next, so both must persist
 * between updates. Awake can supply the parts; without a yaw part or a target, Update does
 * nothing.
 */
#include "enemies/turret.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"

namespace kestrel {

Vector3 Turret::Angles::read(const Transform& t) const {
  const Quaternion now = t.localRotation();
  // The stored angles count only while the rotation is exactly the one write left; if anything
  // else has turned the part, they are derived anew.
  return valid && now == written ? euler : now.eulerAngles();
}

void Turret::Angles::write(Transform& t, Vector3 angles) {
  t.setLocalEulerAngles(angles);
  // Read back from the transform, so that the comparison in read uses the value the transform
  // really holds.
  written = t.localRotation();
  euler = angles;
  valid = true;
}

void Turret::Awake() {
  if (pivot.wasSet() || yaw.wasSet() || !pitch.empty()) return;
  Transform& self = transform();
  // A different shape ends the search and leaves the remaining parts unset.
  if (self.childCount() != 1) return;
  Transform& p = self.getChild(0);
  pivot = p.gameObject();
  if (p.childCount() != 1) return;
  Transform& y = p.getChild(0);
  yaw = y.gameObject();
  for (int i = 0; i < y.childCount(); ++i) pitch.emplace_back(y.getChild(i).gameObject());
}

void Turret::Update() {
  GameObject* aim = target.get();
  GameObject* yawPart = yaw.get();
  if (!aim || !yawPart) return;
  const float dt = Time::deltaTime();
  const Vector3 goal = aim->transform().position();

  if (enableYaw) {
    Transform& t = yawPart->transform();
    const float desired = Quaternion::lookRotation(goal - t.position()).eulerAngles().y;
    const Vector3 now = yawAngles_.read(t);
    // Angles wrap, so going from 350 to 10 degrees is a turn of 20, not 340.
    const float angle = mathf::smoothDampAngle(now.z, desired, yawVelocity, dampSpeed, dt, yawSpeed);
    yawAngles_.write(t, Vector3(now.x, now.y, angle));
  }

  if (enablePitch && !pitch.empty()) {
    // Only the first part is measured and smoothed; the others copy its angles below.
    Transform& first = pitch.front()->transform();
    const float desired = Quaternion::lookRotation(goal - first.position()).eulerAngles().x;
    const Vector3 now = pitchAngles_.read(first);
    const float angle = mathf::smoothDampAngle(now.x, desired, pitchVelocity, dampSpeed, dt, pitchSpeed);
    const Vector3 angles(angle, now.y, now.z);
    pitchAngles_.write(first, angles);
    for (size_t i = 1; i < pitch.size(); ++i) pitch[i]->transform().setLocalEulerAngles(angles);
  }
}

void Turret::describe(TypeBuilder<Turret>& b) {
  KESTREL_FIELD(b, target);
  KESTREL_FIELD(b, pivot);
  KESTREL_FIELD(b, yaw);
  KESTREL_FIELD(b, pitch);
  KESTREL_FIELD(b, enablePitch);
  KESTREL_FIELD(b, enableYaw);
  KESTREL_FIELD(b, yawSpeed);
  KESTREL_FIELD(b, pitchSpeed);
  KESTREL_FIELD(b, dampSpeed);
  KESTREL_FIELD(b, yawVelocity);
  KESTREL_FIELD(b, pitchVelocity);
}

}  // namespace kestrel
