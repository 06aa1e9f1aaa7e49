/*
 * Moves an object along a list of points by a distance per frame. Update() uses up any wait, turns
 * the remaining frame time into a distance and hands it to advance(), which goes from point to
 * point until that distance is spent or the path ends. next_ carries the current target from one
 * frame to the next.
 */
#include "platform/services/path_follower.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/quaternion.h"

namespace kestrel {

void PathFollower::describe(TypeBuilder<PathFollower>& b) {
  KESTREL_FIELD(b, points);
  KESTREL_FIELD(b, waypoints);
  KESTREL_FIELD(b, speed).atLeast(0);
  KESTREL_FIELD(b, loop);
  KESTREL_FIELD(b, faceDirection);
  KESTREL_METHOD(b, stop);
}

void PathFollower::Start() {
  const std::string who = "PathFollower on '" + gameObject().name() + "': ";
  if (!std::isfinite(speed)) Log::error(who + "speed is not a number; it will not move");
  if (points.empty())
    for (size_t i = 0; i < waypoints.size(); ++i)
      if (!waypoints[i]) Log::error(who + "waypoint " + std::to_string(i) + " is not set; it is skipped");
}

void PathFollower::stop() { stopped_ = true; }

void PathFollower::pause(float seconds) {
  if (!std::isfinite(seconds)) {
    Log::error("PathFollower on '" + gameObject().name() + "': pause needs a number of seconds");
    return;
  }
  waitLeft_ = seconds;
}

bool PathFollower::isMoving() const {
  return isActiveAndEnabled() && !stopped_ && !finished_ && waitLeft_ <= 0 && pointCount() > 0 &&
         std::isfinite(speed) && speed > 0;
}

int PathFollower::pointCount() const {
  return static_cast<int>(points.empty() ? waypoints.size() : points.size());
}

// Expects 0 <= index < pointCount(); advance() ensures this before each call.
bool PathFollower::pointAt(int index, Vector3& out) const {
  if (!points.empty()) {
    out = points[index];
    return true;
  }
  GameObject* g = waypoints[index].get();
  if (!g) return false;
  out = g->transform().position();
  return true;
}

void PathFollower::Update() {
  if (stopped_ || finished_) return;
  float dt = Time::deltaTime();
  if (waitLeft_ > 0) {
    waitLeft_ -= dt;
    if (waitLeft_ > 0) return;
    // With 0.1 s left to wait and a 0.25 s frame, waitLeft_ becomes -0.15, so 0.15 s of movement
    // remains.
    dt = -waitLeft_;  // the part of this frame after the wait ended
    waitLeft_ = 0;
  }
  if (std::isfinite(speed) && speed > 0 && dt > 0) advance(speed * dt);
}

void PathFollower::advance(float distance) {
  const int n = pointCount();
  if (n == 0) return;
  Transform& t = transform();
  Vector3 pos = t.position();
  Vector3 heading;
  // Points that take no travel (repeated, missing) are passed in one go;
  // a lap of them with no distance ends the frame instead of spinning.
  int idleHops = 0;
  while (idleHops <= n) {
    if (next_ >= n) next_ = 0;  // the list shrank
    Vector3 target;
    float gap = 0;
    if (pointAt(next_, target)) {
      Vector3 to = target - pos;
      gap = to.magnitude();
      if (gap > 0) heading = to / gap;
      // With 5 units to spend and the target 8 away, the object moves 5 and stops short; with the
      // target 3 away, it lands there and carries 2 into the next segment.
      if (gap > distance) {
        pos += heading * distance;
        break;
      }
      pos = target;
      distance -= gap;
    }
    // Travel resets the count, so only n + 1 hops in a row without it end the loop.
    idleHops = gap > 0 ? 0 : idleHops + 1;
    if (next_ + 1 < n) {
      ++next_;
    } else if (loop) {
      next_ = 0;
    } else {
      finished_ = true;
      break;
    }
  }
  t.setPosition(pos);
  // heading belongs to the last segment that had any length; it stays zero when there was none,
  // and the rotation is then left alone.
  if (faceDirection && heading.sqrMagnitude() > 0) t.setRotation(Quaternion::lookRotation(heading));
}

}  // namespace kestrel
