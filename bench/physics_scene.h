#pragma once
// The physics benchmark's scene: a world of static box colliders scattered
// over a 2,000 x 2,000 area, and seeded query inputs for it.

#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/math/vector3.h"

class btCollisionWorld;

namespace kestrel {
class PhysicsWorld;
}

namespace kestrel::bench {

inline constexpr int kQueryInputs = 4096;  // a power of two: inputs are picked by index & (n - 1)
inline constexpr float kShortRay = 5;      // a projectile's look-ahead
inline constexpr float kLongRay = 900;
inline constexpr float kSweepRadius = 3;
inline constexpr float kSweepLength = 300;
inline constexpr float kOverlapRadius = 50;

struct Ray {
  Vector3 origin, direction;  // direction is unit length
};

class PhysicsScene {
 public:
  // Boxes of random sizes 1 to 20 and random rotations at heights 0 to 50,
  // then a few frames, as a loaded level would have run.
  explicit PhysicsScene(int boxes);
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  World& world() { return *world_; }
  PhysicsWorld& physics() { return *physics_; }
  btCollisionWorld& bullet() { return *bullet_; }
  int boxes() const { return boxes_; }

  // Same seed for every scene size, so inputs differ only by the world.
  const std::vector<Ray>& rays() const { return rays_; }            // among the boxes
  const std::vector<Vector3>& centres() const { return centres_; }  // for overlaps

  // The one scene of each size (built on first use).
  static PhysicsScene& of(int boxes);
  // Frees them; before main returns, while the engine's own statics live.
  static void releaseAll();

 private:
  std::unique_ptr<World> world_;
  PhysicsWorld* physics_ = nullptr;
  btCollisionWorld* bullet_ = nullptr;
  int boxes_;
  std::vector<Ray> rays_;
  std::vector<Vector3> centres_;
};

}  // namespace kestrel::bench
