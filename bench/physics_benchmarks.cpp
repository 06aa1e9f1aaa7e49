/*
 * Times raycasts, sphere sweeps and sphere overlaps made through Physics, and the same queries
 * made directly on the Bullet world of the same scene. The run template fetches the scene for the
 * benchmark's box count, feeds the query one input index per iteration and reports the share that
 * hit. Fetching the scene also makes its world current, which matters because the Physics calls
 * take no world argument. Both sides start at input 0 and walk the same list, so their times and
 * hit rates can be compared.
 */
#include "physics_benchmarks.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "physics_scene.h"
#include "platform/physics/physics.h"

namespace kestrel::bench {
namespace {

btVector3 bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }

// Walks the inputs in a fixed order, wrapping around.
struct Cursor {
  size_t i = 0;
  // The mask works as a modulo only while kQueryInputs is a power of two: with 4096 inputs, index
  // 4095 is followed by 4096 & 4095 = 0.
  size_t next() { return i++ & (kQueryInputs - 1); }
};

template <class Query>
void run(benchmark::State& state, Query&& query) {
  // Fetched before the timed loop, so building the scene on first use is not measured.
  PhysicsScene& scene = PhysicsScene::of(static_cast<int>(state.range(0)));
  Cursor cursor;
  int64_t hits = 0;
  // Each query returns 0 or 1, which makes hits / iterations a fraction between 0 and 1.
  for (auto _ : state) hits += query(scene, cursor.next());
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// ---- rays ------------------------------------------------------------------------

int oursRay(PhysicsScene& scene, size_t i, float length) {
  const Ray& r = scene.rays()[i];
  RaycastHit hit;
  const bool found = Physics::raycast(r.origin, r.direction, length, hit);
  benchmark::DoNotOptimize(hit);
  return found;
}

int bulletRay(PhysicsScene& scene, size_t i, float length) {
  const Ray& r = scene.rays()[i];
  // Bullet takes two end points instead of a direction and a length. The direction is unit length,
  // so a length of 5 puts the end exactly 5 units from the origin.
  const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * length);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  scene.bullet().rayTest(from, to, cb);
  benchmark::DoNotOptimize(cb.m_hitPointWorld);
  return cb.hasHit();
}

void shortRayOurs(benchmark::State& s) {
  run(s, [](PhysicsScene& sc, size_t i) { return oursRay(sc, i, kShortRay); });
}
void shortRayBullet(benchmark::State& s) {
  run(s, [](PhysicsScene& sc, size_t i) { return bulletRay(sc, i, kShortRay); });
}
void longRayOurs(benchmark::State& s) {
  run(s, [](PhysicsScene& sc, size_t i) { return oursRay(sc, i, kLongRay); });
}
void longRayBullet(benchmark::State& s) {
  run(s, [](PhysicsScene& sc, size_t i) { return bulletRay(sc, i, kLongRay); });
}

// A frame's worth of projectiles, each looking 5 units ahead.
void projectileFrame(benchmark::State& state) {
  PhysicsScene& scene = PhysicsScene::of(static_cast<int>(state.range(0)));
  Cursor cursor;
  // One iteration is a whole frame of 1,000 rays. The cursor runs on between frames, so the fifth
  // frame starts at input 4000 and wraps to 0 after 96 rays.
  for (auto _ : state)
    for (int p = 0; p < kProjectiles; ++p) benchmark::DoNotOptimize(oursRay(scene, cursor.next(), kShortRay));
}

// ---- sphere sweep ----------------------------------------------------------------

int oursSweep(PhysicsScene& scene, size_t i) {
  const Ray& r = scene.rays()[i];
  RaycastHit hit;
  const bool found = Physics::sphereCast(r.origin, kSweepRadius, r.direction, kSweepLength, hit);
  benchmark::DoNotOptimize(hit);
  return found;
}

int bulletSweep(PhysicsScene& scene, size_t i) {
  const Ray& r = scene.rays()[i];
  const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * kSweepLength);
  // The shape and the callback are built for each query, so their cost is part of the Bullet
  // figure.
  btSphereShape sphere(kSweepRadius);
  const btQuaternion none(0, 0, 0, 1);
  btCollisionWorld::ClosestConvexResultCallback cb(from, to);
  scene.bullet().convexSweepTest(&sphere, btTransform(none, from), btTransform(none, to), cb);
  benchmark::DoNotOptimize(cb.m_hitPointWorld);
  return cb.hasHit();
}

void sweepOurs(benchmark::State& s) { run(s, oursSweep); }
void sweepBullet(benchmark::State& s) { run(s, bulletSweep); }

// ---- overlap sphere --------------------------------------------------------------

void overlapOurs(benchmark::State& s) {
  // Declared outside the query so that its storage can be reused from one iteration to the next.
  std::vector<Collider*> found;
  run(s, [&](PhysicsScene& sc, size_t i) {
    return Physics::overlapSphere(sc.centres()[i], kOverlapRadius, found) > 0;
  });
}

// The broadphase's box query and an exact sphere-versus-box test, on Bullet's own data.
struct AabbOverlap : btBroadphaseAabbCallback {
  btVector3 centre;
  btScalar radius;
  std::vector<const btCollisionObject*>* out;
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The cast is unchecked: it holds only while every collider in the scene is a box. Another
    // shape would need its own distance test here.
    const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
    const btVector3 local = o->getWorldTransform().invXform(centre);
    const btVector3 half = box->getHalfExtentsWithMargin();
    // Clamping the centre, in the box's own frame, to the half extents gives the box's nearest
    // point. With half extents of 2 and a local centre of (5, 0, 0) that point is (2, 0, 0), and
    // the squared distance 9 is compared with the squared radius, 2500 for a radius of 50.
    btVector3 nearest = local;
    nearest.setMax(-half);
    nearest.setMin(half);
    if ((local - nearest).length2() <= radius * radius) out->push_back(o);
    return true;
  }
};

void overlapBullet(benchmark::State& s) {
  std::vector<const btCollisionObject*> found;
  run(s, [&](PhysicsScene& sc, size_t i) {
    found.clear();
    AabbOverlap cb;
    cb.centre = bt(sc.centres()[i]);
    cb.radius = kOverlapRadius;
    cb.out = &found;
    const btVector3 r(kOverlapRadius, kOverlapRadius, kOverlapRadius);
    // The query box encloses the sphere, so it can return boxes that only reach its corners;
    // process() drops those.
    sc.bullet().getBroadphase()->aabbTest(cb.centre - r, cb.centre + r, cb);
    return !found.empty();
  });
}

struct ContactCollector : btCollisionWorld::ContactResultCallback {
  std::vector<const btCollisionObject*>* out;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // The probe has no user pointer, so the side that has one is the scene's box, whichever order
    // Bullet passes the pair in.
    const btCollisionObject* other =
        a->getCollisionObject()->getUserPointer() ? a->getCollisionObject() : b->getCollisionObject();
    // One box can report several contact points. Comparing with the last entry drops only
    // consecutive repeats, which is enough here because the caller just asks whether the list is
    // empty.
    if (out->empty() || out->back() != other) out->push_back(other);
    return 0;
  }
};

void overlapContactTest(benchmark::State& s) {
  std::vector<const btCollisionObject*> found;
  btSphereShape sphere(kOverlapRadius);
  // The probe is never added to the world; only its transform changes between queries.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  run(s, [&](PhysicsScene& sc, size_t i) {
    found.clear();
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), bt(sc.centres()[i])));
    ContactCollector cb;
    cb.out = &found;
    sc.bullet().contactTest(&probe, cb);
    return !found.empty();
  });
}

// Each Arg becomes part of the result's name, as in "short_ray_ours/1000", and the summary looks
// results up by that name.
void both(const char* name, void (*fn)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, fn)->Arg(kSmallScene)->Arg(kLargeScene)->Unit(benchmark::kMicrosecond);
}

}  // namespace

void registerPhysicsBenchmarks() {
  both(kShortRayOurs, shortRayOurs);
  both(kShortRayBullet, shortRayBullet);
  both(kLongRayOurs, longRayOurs);
  both(kLongRayBullet, longRayBullet);
  both(kSweepOurs, sweepOurs);
  both(kSweepBullet, sweepBullet);
  both(kOverlapOurs, overlapOurs);
  both(kOverlapBullet, overlapBullet);
  both(kOverlapContactTest, overlapContactTest);
  both(kProjectileFrame, projectileFrame);
}

}  // namespace kestrel::bench
