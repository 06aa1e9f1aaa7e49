/*
 * Forwards each scene query unchanged to the PhysicsWorld service of the current world, so the
 * same call can answer differently once another world is current.
 */
#include "platform/physics/physics.h"

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace kestrel {

bool Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask, QueryTriggers triggers) {
  return World::current().service<PhysicsWorld>().raycast(origin, direction, maxDistance, hit, layerMask,
                                                          triggers);
}

bool Physics::sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit& hit,
                         uint32_t layerMask, QueryTriggers triggers) {
  return World::current().service<PhysicsWorld>().sphereCast(origin, radius, direction, maxDistance, hit,
                                                             layerMask, triggers);
}

int Physics::overlapSphere(Vector3 centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                           QueryTriggers triggers) {
  return World::current().service<PhysicsWorld>().overlapSphere(centre, radius, out, layerMask, triggers);
}

// Needs no current world, unlike the queries. It is the same constant that updateMass in
// physics_entries.cpp gives to bodies that fall.
Vector3 Physics::gravity() { return Vector3(0, PhysicsWorld::kGravity, 0); }

}  // namespace kestrel
