// Rays, sphere sweeps and sphere overlaps. Layers, triggers and liveness are
// checked on each candidate, from copies kept in the entry (and in the static
// grid's cells), so the cost over a plain Bullet query is a few loads per
// candidate. Rays and overlaps take the statics Bullet has settled from the
// static grid and walk only Bullet's tree of moving leaves; sweeps walk
// Bullet's whole broadphase.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_state.h"
#include "platform/physics/physics_world.h"

namespace kestrel {
namespace {

using detail::ColliderEntry;
using detail::kTagCollider;

struct Filter {
  uint32_t mask;
  bool ignoreTriggers;

  // Layer and trigger flag: what rules a candidate out before any geometry.
  bool admits(const ColliderEntry& e) const { return admits(e.layerBit, e.trigger); }
  bool admits(uint32_t layerBit, bool trigger) const {
    return !(ignoreTriggers && trigger) && (layerBit & mask);
  }
  // Also not destroyed earlier in this frame (it leaves the world at the
  // frame's end). Checked on hits only: it costs a load of the collider.
  bool accepts(const ColliderEntry& e) const { return admits(e) && e.collider->isActiveAndEnabled(); }
  // A body's compound passes here; its parts are checked one by one.
  bool admits(const btBroadphaseProxy* proxy) const {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->getUserIndex() != kTagCollider ||
           admits(*static_cast<const ColliderEntry*>(o->getUserPointer()));
  }
  // The collider a hit stands for, if it passes.
  const ColliderEntry* hit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) const {
    if (o->getUserIndex() == kTagCollider) {
      const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
      return e->collider->isActiveAndEnabled() ? e : nullptr;  // admitted already
    }
    const ColliderEntry* e = detail::entryOf(o, info ? info->m_triangleIndex : -1);
    return e && accepts(*e) ? e : nullptr;
  }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(Filter f, Vector3 o) : filter(f), origin(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.admits(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const ColliderEntry* e = filter.hit(r.m_collisionObject, r.m_localShapeInfo);
    // A ray that starts inside a collider does not hit it.
    if (!e || detail::solidContains(*e, origin)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    entry = e;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  Filter filter;
  Vector3 origin;
  const ColliderEntry* entry = nullptr;
  // Has no value until a hit is accepted, so read it only when entry is non-null.
  btVector3 normal;
};

// What Bullet's own ray test does with each leaf its tree walk reaches,
// for the leaves the grid does not hold.
struct LeafRay : btDbvt::ICollide {
  LeafRay(RayCallback& c, const btTransform& f, const btTransform& t) : cb(c), from(f), to(t) {}
  void Process(const btDbvtNode* leaf) override {
    if (cb.m_closestHitFraction == 0) return;
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kTagCollider) {
      const auto& e = *static_cast<const ColliderEntry*>(o->getUserPointer());
      // A shot's own box holds the start of its ray: its hit would be thrown away.
      if (e.gridSlot >= 0 || !cb.filter.admits(e) || detail::solidContains(e, cb.origin)) return;
    } else if (!cb.needsCollision(proxy)) {
      return;
    }
    btCollisionWorld::rayTestSingle(from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb);
  }
  RayCallback& cb;
  const btTransform &from, &to;
};

// The same for the grid's statics, with the same box test as Bullet's tree
// walk, so that Bullet's exact test runs on the same colliders.
struct GridRay {
  // Cells are walked up to a little past the nearest hit so far: Bullet's
  // exact test may place a hit slightly before the collider's box.
  float limit() const { return cb.m_closestHitFraction + slack; }
  bool crosses(Vector3 min, Vector3 max) const {
    const btVector3 bounds[2] = {detail::toBt(min), detail::toBt(max)};
    btScalar tmin = 1;
    return btRayAabb2(from.getOrigin(), inverse, signs, bounds, tmin, 0, lambda);
  }
  bool admits(uint32_t layerBit, bool trigger) const { return cb.filter.admits(layerBit, trigger); }
  void visit(ColliderEntry& e) {
    // Admitted by the grid. A hit on a collider the ray starts in is thrown
    // away, so Bullet's exact test is not asked.
    if (cb.m_closestHitFraction == 0 || detail::solidContains(e, cb.origin)) return;
    btCollisionWorld::rayTestSingle(from, to, e.own, e.own->getCollisionShape(), e.own->getWorldTransform(),
                                    cb);
  }
  RayCallback& cb;
  const btTransform &from, &to;
  const btVector3& inverse;
  const unsigned int* signs;
  btScalar lambda;
  float slack;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(Filter f, Vector3 o, float r) : filter(f), origin(o), radius(r) {}

  // Height fields are swept apart (sweepSurface).
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() != kTagCollider) return true;
    const auto& e = *static_cast<const ColliderEntry*>(o->getUserPointer());
    return !e.surface && filter.admits(e);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const ColliderEntry* e = filter.hit(r.m_hitCollisionObject, r.m_localShapeInfo);
    // Colliders the sphere already overlaps at the origin are skipped.
    if (!e || r.m_hitFraction >= m_closestHitFraction || detail::solidTouchesSphere(*e, origin, radius))
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    entry = e;
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  Filter filter;
  Vector3 origin;
  float radius;
  const ColliderEntry* entry = nullptr;
  btVector3 point, normal;
};

struct OverlapCallback : btBroadphaseAabbCallback {
  OverlapCallback(Filter f, Vector3 c, float r, std::vector<std::pair<uint64_t, Collider*>>& out)
      : filter(f), centre(c), radius(r), found(out) {}

  void take(const ColliderEntry& e) {
    // Geometry first: it reads only the entry, the filter reads the object and the collider.
    if (detail::solidTouchesSphere(e, centre, radius) && filter.accepts(e))
      found.emplace_back(e.serial, e.collider);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kTagCollider) {
      take(*static_cast<const ColliderEntry*>(o->getUserPointer()));
    } else {
      for (const ColliderEntry* e : static_cast<const detail::BodyEntry*>(o->getUserPointer())->solid)
        take(*e);
    }
    return true;
  }

  Filter filter;
  Vector3 centre;
  float radius;
  std::vector<std::pair<uint64_t, Collider*>>& found;
};

// Bullet's box query over its moving leaves, for the leaves the grid does not hold.
struct LeafOverlap : btDbvt::ICollide {
  explicit LeafOverlap(OverlapCallback& c) : cb(c) {}
  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kTagCollider &&
        static_cast<const ColliderEntry*>(o->getUserPointer())->gridSlot >= 0)
      return;
    cb.process(proxy);
  }
  OverlapCallback& cb;
};

// The grid's statics, with the same box test as Bullet's tree.
struct GridOverlap {
  bool admits(uint32_t layerBit, bool trigger) const { return cb.filter.admits(layerBit, trigger); }
  bool touches(Vector3 min, Vector3 max) const {
    return Intersect(btDbvtVolume::FromMM(detail::toBt(min), detail::toBt(max)), bounds);
  }
  void visit(ColliderEntry& e) { cb.take(e); }
  OverlapCallback& cb;
  const btDbvtVolume& bounds;
};

// A sphere swept against a height field in short legs, nearest first. Bullet
// would test every triangle under the whole sweep's box (thousands, for a
// long one); a leg that stays above the highest ground under it costs none.
bool sweepSurface(const ColliderEntry& e, const btSphereShape& sphere, Vector3 origin, Vector3 unit,
                  float length, float radius, float& distance, btVector3& point, btVector3& normal) {
  const HeightGrid& g = detail::gridOf(e);
  const Vector3 centre = detail::gridCentre(e, g);
  const float leg = std::max(g.cellSize * 2, radius * 2);
  const btQuaternion none(0, 0, 0, 1);
  for (float t = 0; t < length; t += leg) {
    const float t1 = std::min(length, t + leg);
    const Vector3 a = origin + unit * t - centre, b = origin + unit * t1 - centre;
    const float top = g.highestIn(std::min(a.x, b.x) - radius, std::min(a.z, b.z) - radius,
                                  std::max(a.x, b.x) + radius, std::max(a.z, b.z) + radius);
    if (std::min(a.y, b.y) - radius > top) continue;
    const btVector3 from = detail::toBt(origin + unit * t), to = detail::toBt(origin + unit * t1);
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    btCollisionWorld::objectQuerySingle(&sphere, btTransform(none, from), btTransform(none, to), e.own,
                                        e.own->getCollisionShape(), e.own->getWorldTransform(), cb, 0);
    if (!cb.hasHit()) continue;
    distance = t + cb.m_closestHitFraction * (t1 - t);
    point = cb.m_hitPointWorld;
    normal = cb.m_hitNormalWorld;
    return true;
  }
  return false;
}

// Directions read off transforms are unit already (a shot's forward axis):
// only other ones pay for the square root and the division.
Vector3 unitOf(Vector3 d) {
  const float sq = d.sqrMagnitude();
  // A squared length within 1e-6 of 1 means a length off by about 5e-7, which over 1000 units
  // shifts the end point by about 0.0005.
  return std::fabs(sq - 1) <= 1e-6f ? d : d.normalized();
}

// Returns true when the argument is refused, so a caller's || chain stops at the first bad
// argument and logs one message.
bool refuse(bool ok, const char* query, const char* what) {
  if (ok) return false;
  Log::error(std::string("Physics.") + query + ": refused " + what);
  return true;
}

void fill(RaycastHit& hit, const ColliderEntry& e, Vector3 point, Vector3 normal, float distance) {
  hit.point = point;
  hit.normal = normal.normalized();
  hit.distance = distance;
  hit.collider = e.collider;
  hit.rigidbody = e.body ? e.body->rb : nullptr;
}

}  // namespace

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, QueryTriggers triggers) {
  if (refuse(mathf::isFinite(origin), "raycast", "a non-finite origin") ||
      refuse(mathf::isFinite(direction), "raycast", "a non-finite direction") ||
      refuse(mathf::isFinite(maxDistance), "raycast", "a non-finite maxDistance"))
    return false;
  const Vector3 unit = unitOf(direction);
  if (maxDistance <= 0 || unit == Vector3::zero()) return false;
  detail::syncForQuery(*state_);
  const Vector3 end = origin + unit * maxDistance;
  RayCallback cb({layerMask, triggers == QueryTriggers::Ignore}, origin);
  const btVector3 from = detail::toBt(origin), to = detail::toBt(end);
  const btTransform fromPose(btQuaternion(0, 0, 0, 1), from), toPose(btQuaternion(0, 0, 0, 1), to);
  // Bullet's moving leaves as its own ray test walks them (the same inverse
  // direction and length), then the settled statics from the grid.
  const btVector3 dir = (to - from).normalized();
  auto inverse = [](btScalar v) { return v == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / v; };
  const btVector3 inv(inverse(dir.x()), inverse(dir.y()), inverse(dir.z()));
  unsigned int signs[3] = {inv.x() < 0, inv.y() < 0, inv.z() < 0};
  const btScalar lambda = dir.dot(to - from);
  const btVector3 none(0, 0, 0);
  thread_local btAlignedObjectArray<const btDbvtNode*> stack;
  LeafRay leaves(cb, fromPose, toPose);
  detail::PhysicsState& s = *state_;
  s.broadphase->m_sets[0].rayTestInternal(s.broadphase->m_sets[0].m_root, from, to, inv, signs, lambda, none,
                                          none, stack, leaves);
  if (s.movingSettled)
    s.broadphase->m_sets[1].rayTestInternal(s.broadphase->m_sets[1].m_root, from, to, inv, signs, lambda,
                                            none, none, stack, leaves);
  GridRay grid{cb, fromPose, toPose, inv, signs, lambda, 1 / maxDistance};
  s.statics.raycast(origin, end, grid);
  if (!cb.entry) return false;
  const float f = cb.m_closestHitFraction;
  fill(hit, *cb.entry, origin + (end - origin) * f, detail::vectorFromBt(cb.normal), f * maxDistance);
  return true;
}

bool PhysicsWorld::sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) {
  if (refuse(mathf::isFinite(origin), "sphereCast", "a non-finite origin") ||
      refuse(mathf::isFinite(radius) && radius >= 0, "sphereCast",
             "a radius that is not a finite number >= 0") ||
      refuse(mathf::isFinite(direction), "sphereCast", "a non-finite direction") ||
      refuse(mathf::isFinite(maxDistance), "sphereCast", "a non-finite maxDistance"))
    return false;
  if (radius == 0) return raycast(origin, direction, maxDistance, hit, layerMask, triggers);
  const Vector3 unit = unitOf(direction);
  if (maxDistance <= 0 || unit == Vector3::zero()) return false;
  detail::syncForQuery(*state_);
  const Vector3 end = origin + unit * maxDistance;
  btSphereShape sphere(radius);
  const btQuaternion none(0, 0, 0, 1);
  const Filter filter{layerMask, triggers == QueryTriggers::Ignore};
  SweepCallback cb(filter, origin, radius);
  state_->dynamics->convexSweepTest(&sphere, btTransform(none, detail::toBt(origin)),
                                    btTransform(none, detail::toBt(end)), cb);
  const ColliderEntry* entry = cb.entry;
  float best = entry ? cb.m_closestHitFraction * maxDistance : maxDistance;
  for (const ColliderEntry* e : state_->surfaces) {
    // The same rules as Bullet's candidates: the filter, and none the sphere starts in.
    if (!filter.accepts(*e) || detail::solidTouchesSphere(*e, origin, radius)) continue;
    float distance;
    btVector3 point, normal;
    if (sweepSurface(*e, sphere, origin, unit, best, radius, distance, point, normal) && distance < best) {
      best = distance;
      entry = e;
      cb.point = point;
      cb.normal = normal;
    }
  }
  if (!entry) return false;
  fill(hit, *entry, detail::vectorFromBt(cb.point), detail::vectorFromBt(cb.normal), best);
  return true;
}

int PhysicsWorld::overlapSphere(Vector3 centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                QueryTriggers triggers) {
  out.clear();
  if (refuse(mathf::isFinite(centre), "overlapSphere", "a non-finite centre") ||
      refuse(mathf::isFinite(radius) && radius >= 0, "overlapSphere",
             "a radius that is not a finite number >= 0"))
    return 0;
  detail::syncForQuery(*state_);
  std::vector<std::pair<uint64_t, Collider*>>& found = state_->found;
  found.clear();
  OverlapCallback cb({layerMask, triggers == QueryTriggers::Ignore}, centre, radius, found);
  const Vector3 r(radius, radius, radius);
  // As Bullet's aabbTest, with the settled statics from the grid.
  detail::PhysicsState& s = *state_;
  const btDbvtVolume bounds = btDbvtVolume::FromMM(detail::toBt(centre - r), detail::toBt(centre + r));
  LeafOverlap leaves(cb);
  s.broadphase->m_sets[0].collideTV(s.broadphase->m_sets[0].m_root, bounds, leaves);
  if (s.movingSettled) s.broadphase->m_sets[1].collideTV(s.broadphase->m_sets[1].m_root, bounds, leaves);
  GridOverlap grid{cb, bounds};
  s.statics.overlap(centre - r, centre + r, grid);
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& f : found) out.push_back(f.second);
  return static_cast<int>(out.size());
}

}  // namespace kestrel
