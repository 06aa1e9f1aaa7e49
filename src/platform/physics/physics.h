#pragma once
// Scene queries on the current world's physics: rays, sphere sweeps and
// sphere overlaps.
//
// Queries see the enabled colliders of active objects whose layer is in
// `layerMask` (bit n = layer n, see Layers), with layers read at the time of
// the query. Triggers are hit like any collider unless the query passes
// QueryTriggers::Ignore. A non-finite argument or a negative radius is an
// error line and finds nothing.

#include <cstdint>
#include <vector>

#include "platform/core/layers.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace kestrel {

enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
  Vector3 point;       // world
  Vector3 normal;      // unit, of the surface hit
  float distance = 0;  // along the ray (or the sweep) from its origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any

  // The collider's object.
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
  // The body's object (a parent, for a collider on a child of the body), or
  // the collider's own object when it has no body.
  GameObject* bodyObject() const { return rigidbody ? &rigidbody->gameObject() : gameObject(); }
};

class Physics {
 public:
  static constexpr uint32_t kAll = Layers::kAll;

  // The first collider along the ray within maxDistance. The direction need
  // not be unit length; a zero direction or a maxDistance <= 0 finds nothing.
  static bool raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask = kAll, QueryTriggers triggers = QueryTriggers::Collide);

  // A sphere swept along the ray: the first collider it runs into, with the
  // distance the sphere's centre travelled. Colliders the sphere already
  // overlaps at the origin are skipped (use overlapSphere for those).
  static bool sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit& hit,
                         uint32_t layerMask = kAll, QueryTriggers triggers = QueryTriggers::Collide);

  // Every collider that touches the sphere, replacing the contents of `out`
  // (whose memory is reused). An object with two colliders gives two
  // entries. The order is the order in which the colliders entered the
  // physics world. Returns the count.
  static int overlapSphere(Vector3 centre, float radius, std::vector<Collider*>& out,
                           uint32_t layerMask = kAll, QueryTriggers triggers = QueryTriggers::Collide);

  static Vector3 gravity();
};

}  // namespace kestrel
