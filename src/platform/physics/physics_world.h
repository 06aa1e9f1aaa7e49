#pragma once
// The physics of one World: a service made on first use
// (world.service<PhysicsWorld>()), stepped once per physics step of the
// world's frame, after every FixedUpdate.
//
// Poses. After each step the pose of every dynamic body is written to its
// object's Transform. Whatever else moves a collider or a body (game code
// setting a Transform) is picked up by comparing Transform::poseVersion():
// before every step, at the first query after a step or in a new frame, and
// at every query for colliders and bodies that were seen moving lately or
// were added lately. A collider that has been still for a while and is then
// moved is seen by the next step, or the first query of the next frame.
//
// Contacts. After each step the touching pairs of colliders are compared with
// the previous step's. New pairs send OnCollisionEnter, or OnTriggerEnter when
// either collider is a trigger; pairs that stopped touching send the Exit
// message. Messages go to the components of each collider's object and, when
// the collider belongs to a body on another object (a parent), to the body's
// object too. They are sent after the step, ends before begins, pairs in the
// order the colliders entered the world. Contact messages need a dynamic
// body on one side; trigger messages need a body (dynamic or kinematic) on
// one side.
//
// A collider that leaves the world (disabled, its object deactivated or
// destroyed) ends its pairs at once: each pair whose Enter was sent gets its
// Exit, to both sides, while the leaving collider still exists. Handlers may
// destroy or disable anything, or toggle triggers: the world's own state is
// never changed while Bullet's is being read.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/world_service.h"
#include "platform/physics/physics.h"

class btCollisionWorld;

namespace kestrel {

namespace detail {
struct PhysicsState;
}

class PhysicsWorld : public WorldService {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void physicsStep(float step) override;
  void objectDestroyed(GameObject& object) override;

  bool raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
               QueryTriggers triggers);
  bool sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit& hit,
                  uint32_t layerMask, QueryTriggers triggers);
  int overlapSphere(Vector3 centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                    QueryTriggers triggers);

  static constexpr float kGravity = -9.81f;  // along y

  // Bullet's world itself, for benchmarks and tools that compare with it.
  // Poses in it are up to date after syncPoses().
  btCollisionWorld* bulletWorld();
  // Picks up every moved Transform now.
  void syncPoses();

  detail::PhysicsState& state() { return *state_; }

 private:
  std::unique_ptr<detail::PhysicsState> state_;
};

}  // namespace kestrel
