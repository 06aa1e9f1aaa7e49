#pragma once
// PathFollower: moves its object at a fixed speed (units per second of game
// time) along authored points: `points` in world space, or, when that is
// empty, the current positions of the `waypoints` objects. From wherever the
// object is, it heads for the first point, then the next; after the last it
// goes back to the first when `loop` is set, else it stops there. Distance
// left over at a corner carries on along the next segment in the same frame.
//
// stop() ends the journey for good; pause(s) waits s seconds of game time
// and goes on; a disabled follower holds still until enabled again.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector3.h"

namespace kestrel {

class PathFollower : public Component {
  KESTREL_COMPONENT(PathFollower)
 public:
  std::vector<Vector3> points;
  std::vector<Ref<GameObject>> waypoints;  // used when points is empty
  float speed = 10;                        // units per second; 0 or less does not move
  bool loop = false;
  bool faceDirection = false;  // turn the object's forward axis along the way it goes

  void stop();
  // Waits `seconds` of game time from now (replacing any wait still running).
  void pause(float seconds);
  // Going somewhere this frame: active and enabled, not stopped, finished or waiting.
  bool isMoving() const;
  bool finished() const { return finished_; }
  int nextPoint() const { return next_; }  // index of the point it is heading for

  void Start();
  void Update();

  static void describe(TypeBuilder<PathFollower>& b);

 private:
  int pointCount() const;
  bool pointAt(int index, Vector3& out) const;  // false for a missing waypoint
  void advance(float distance);

  int next_ = 0;
  bool stopped_ = false;
  bool finished_ = false;
  float waitLeft_ = 0;  // seconds of game time
};

}  // namespace kestrel
