// Rays and overlaps over settled scenery (found through the static grid)
// against Bullet's own walk over its whole tree with the same rules (rays) or
// a plain search (overlaps), before and after each kind of change to a
// static collider.

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/layers.h"
#include "platform/math/random.h"
#include "platform/physics/physics_state.h"
#include "platform/physics/physics_world.h"

namespace kestrel::test {
namespace {

struct Expected {
  Collider* collider = nullptr;
  float distance = 0;
  Vector3 normal;
};

// The queries' rules applied to every hit of Bullet's own ray test over the
// whole world (all of Bullet's tree, no grid): the answer rays gave before
// the grid.
struct FullWalk : btCollisionWorld::RayResultCallback {
  FullWalk(uint32_t m, QueryTriggers t, Vector3 o) : mask(m), ignore(t == QueryTriggers::Ignore), origin(o) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const detail::ColliderEntry* e =
        detail::entryOf(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!e) return m_closestHitFraction;
    Collider& c = *e->collider;
    if (!c.isActiveAndEnabled() || !(Layers::maskOf(c.gameObject().layer()) & mask) ||
        (ignore && c.isTrigger()) || c.worldBox().sqrDistance(origin) <= 0)
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    found = &c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  uint32_t mask;
  bool ignore;
  Vector3 origin;
  Collider* found = nullptr;
  btVector3 normal;
};

Expected fullWalk(World& world, Vector3 origin, Vector3 unit, float maxDistance, uint32_t mask,
                  QueryTriggers triggers) {
  FullWalk cb(mask, triggers, origin);
  const Vector3 end = origin + unit * maxDistance;
  world.service<PhysicsWorld>().bulletWorld()->rayTest(detail::toBt(origin), detail::toBt(end), cb);
  Expected e;
  if (!cb.found) return e;
  e.collider = cb.found;
  e.distance = cb.m_closestHitFraction * maxDistance;
  e.normal = detail::vectorFromBt(cb.normal).normalized();
  return e;
}

// Boxes on a 5 x 5 lattice 20 apart, turned about y, one of them on the
// "enemy" layer, and a kinematic body among them.
class StaticGridTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    for (int i = 0; i < 25; ++i) {
      const float x = static_cast<float>(i % 5) * 20, z = static_cast<float>(i / 5) * 20;
      BoxCollider& c = box("box" + std::to_string(i), {x, 2, z},
                           {2.0f + static_cast<float>(i % 3) * 3, 4, 2.0f + static_cast<float>(i % 4) * 2});
      c.gameObject().transform().setEulerAngles({0, static_cast<float>(i) * 17.0f, 0});
      boxes.push_back(&c);
    }
    GameObject& mover = world.createObject("mover");
    mover.transform().setPosition({50, 2, -15});
    body(mover).setKinematic(true);
    boxes.push_back(&box("hull", {50, 2, -15}, {3, 3, 3}, &mover.transform()));
    physicsSteps(3);  // the statics settle
  }

  // Rays from a few places aimed at every box's centre, and at points beside
  // it, with and without the enemy layer and triggers; all must agree.
  void expectAgreement(const char* when) {
    SCOPED_TRACE(when);
    const Vector3 origins[] = {{-30, 1, -30}, {130, 2, 50}, {40, 40, 40}, {50, 2, 50}};
    const Vector3 offsets[] = {{0, 0, 0}, {1.5f, 0, 0}, {0, 1.5f, -1}};
    const uint32_t masks[] = {Physics::kAll, ~Layers::mask({"enemy"})};
    int hits = 0;
    for (const BoxCollider* target : boxes) {
      for (Vector3 origin : origins) {
        for (Vector3 offset : offsets) {
          const Vector3 unit = (target->worldBox().center + offset - origin).normalized();
          for (uint32_t mask : masks) {
            for (QueryTriggers triggers : {QueryTriggers::Collide, QueryTriggers::Ignore}) {
              RaycastHit hit;
              const bool found = Physics::raycast(origin, unit, 200, hit, mask, triggers);
              const Expected e = fullWalk(world, origin, unit, 200, mask, triggers);
              ASSERT_EQ(found, e.collider != nullptr) << target->gameObject().name();
              if (!found) continue;
              ++hits;
              ASSERT_EQ(hit.collider, e.collider) << "aimed at " << target->gameObject().name();
              EXPECT_FLOAT_EQ(hit.distance, e.distance);
              EXPECT_TRUE(approxEqual(hit.normal, e.normal, 1e-5f));
            }
          }
        }
      }
    }
    EXPECT_GT(hits, 0);

    // Overlaps: the exact test is plain geometry, so a plain search over the
    // colliders is the answer.
    std::vector<Collider*> found;
    for (const BoxCollider* target : boxes) {
      for (float radius : {3.0f, 12.0f}) {
        for (uint32_t mask : masks) {
          for (QueryTriggers triggers : {QueryTriggers::Collide, QueryTriggers::Ignore}) {
            const Vector3 centre = target->worldBox().center + Vector3(radius * 0.5f, 0, 0);
            std::vector<Collider*> expected;
            for (BoxCollider* c : boxes)
              if (c->isActiveAndEnabled() && (Layers::maskOf(c->gameObject().layer()) & mask) &&
                  !(triggers == QueryTriggers::Ignore && c->isTrigger()) &&
                  c->worldBox().touchesSphere(centre, radius))
                expected.push_back(c);
            Physics::overlapSphere(centre, radius, found, mask, triggers);
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(found, expected) << "around " << target->gameObject().name() << ", radius " << radius;
          }
        }
      }
    }
  }

  std::vector<BoxCollider*> boxes;
  BoxCollider* gone = nullptr;
};

TEST_F(StaticGridTest, RaysAgreeWithAPlainSearchAfterEachChange) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"moved",
       [this] {
         boxes[6]->gameObject().transform().setPosition({45, 2, 70});
       }},
      {"moved off the lattice",
       [this] {
         boxes[12]->gameObject().transform().setPosition({400, 2, -300});
       }},
      {"turned",
       [this] {
         boxes[7]->gameObject().transform().setEulerAngles({30, 0, 45});
       }},
      {"grown",
       [this] {
         boxes[8]->setSize({30, 4, 3});
       }},
      {"disabled", [this] { boxes[11]->setEnabled(false); }},
      {"object deactivated", [this] { boxes[13]->gameObject().setActive(false); }},
      {"destroyed",
       [this] {
         gone = boxes[17];
         world.destroy(gone->gameObject());
       }},
      {"layer changed", [this] { boxes[16]->gameObject().setLayer(Layers::nameToLayer("enemy")); }},
      {"layer changed back", [this] { boxes[16]->gameObject().setLayer(Layers::kDefault); }},
      {"body part's layer changed",
       [this] { boxes.back()->gameObject().setLayer(Layers::nameToLayer("enemy")); }},
      {"made a trigger", [this] { boxes[18]->setTrigger(true); }},
      {"added",
       [this] {
         boxes.push_back(&box("late", {30, 2, 30}, {4, 4, 4}));
       }},
  };
  expectAgreement("settled");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    expectAgreement("right after the change");
    if (gone) {
      step();  // the object is gone at the frame's end
      std::erase(boxes, gone);
      gone = nullptr;
    }
    physicsSteps(3);
    expectAgreement("settled again");
  }
  EXPECT_EQ(log.errors(), 0);
}

// Shots' trigger boxes moved every frame (most by a short step, some far,
// some turned off, destroyed or new), bodies, one of them wide, and settled
// scenery: every ray gives the answer of Bullet's own walk over its whole
// tree, the rays that start inside a shot's box included.
TEST_F(PhysicsTest, RaysAmongMovingShotsAgreeWithBulletsWalk) {
  Random random(99);
  std::vector<BoxCollider*> scenery, shots;
  for (int i = 0; i < 40; ++i)
    scenery.push_back(
        &box("rock" + std::to_string(i),
             {random.range(-60.0f, 60.0f), random.range(0.0f, 10.0f), random.range(-60.0f, 60.0f)},
             {random.range(1.0f, 8.0f), random.range(1.0f, 8.0f), random.range(1.0f, 8.0f)}));
  for (int i = 0; i < 3; ++i) {
    GameObject& tank = world.createObject("tank" + std::to_string(i));
    tank.transform().setPosition({static_cast<float>(i) * 20 - 20, 2, 10});
    body(tank).setKinematic(true);
    box("hull" + std::to_string(i), tank.transform().position(), {4, 2, 6}, &tank.transform());
    box("sensor" + std::to_string(i), tank.transform().position(), {8, 4, 8}, &tank.transform())
        .setTrigger(true);
  }
  GameObject& carrier = world.createObject("carrier");
  carrier.transform().setPosition({0, 5, -40});
  body(carrier).setKinematic(true);
  box("deck", carrier.transform().position(), {140, 4, 20}, &carrier.transform());
  auto addShot = [&] {
    BoxCollider& c =
        box("shot", {random.range(-50.0f, 50.0f), random.range(1.0f, 20.0f), random.range(-50.0f, 50.0f)},
            {0.2f, 0.2f, random.range(0.5f, 2.0f)});
    c.setTrigger(true);
    if (random.range(0.0f, 1.0f) < 0.3f) c.gameObject().setLayer(Layers::nameToLayer("enemy"));
    shots.push_back(&c);
  };
  for (int i = 0; i < 150; ++i) addShot();
  physicsSteps(3);  // the scenery settles

  const uint32_t masks[] = {Physics::kAll, ~Layers::mask({"enemy"})};
  int hits = 0, rays = 0;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (BoxCollider* shot : shots) {
      Transform& t = shot->gameObject().transform();
      const float roll = random.range(0.0f, 1.0f);
      if (roll < 0.05f)  // far away
        t.setPosition(
            {random.range(-300.0f, 300.0f), random.range(1.0f, 50.0f), random.range(-300.0f, 300.0f)});
      else
        t.setPosition(t.position() + Vector3(random.range(-4.0f, 4.0f), random.range(-1.0f, 1.0f),
                                             random.range(-4.0f, 4.0f)));
      t.setEulerAngles({0, random.range(0.0f, 360.0f), 0});
    }
    carrier.transform().setPosition(carrier.transform().position() + Vector3(0, 0, 1.5f));
    // Some go, some are turned off or on, some come.
    for (int k = 0; k < 3; ++k) {
      const size_t i = static_cast<size_t>(random.range(0, static_cast<int>(shots.size())));
      if (k == 0) {
        world.destroy(shots[i]->gameObject());
        shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        shots[i]->setEnabled(!shots[i]->enabled());
      }
      addShot();
    }
    for (int r = 0; r < 60; ++r) {
      // From a shot's own box along its way, or from near another shot at it.
      const bool fromShot = r % 2 == 0;
      auto anyShot = [&]() -> const BoxCollider& {
        return *shots[static_cast<size_t>(random.range(0, static_cast<int>(shots.size())))];
      };
      const Vector3 at = anyShot().worldBox().center + random.onUnitSphere() * 0.15f;
      const Vector3 origin =
          fromShot ? anyShot().worldBox().center : at + random.onUnitSphere() * random.range(2.0f, 30.0f);
      const Vector3 unit = fromShot ? random.onUnitSphere() : (at - origin).normalized();
      const float length = r % 5 == 4 ? 400.0f : random.range(2.0f, 40.0f);
      for (uint32_t mask : masks) {
        RaycastHit hit;
        const bool found = Physics::raycast(origin, unit, length, hit, mask, QueryTriggers::Collide);
        const Expected e = fullWalk(world, origin, unit, length, mask, QueryTriggers::Collide);
        ++rays;
        ASSERT_EQ(found, e.collider != nullptr) << "ray " << r;
        if (!found) continue;
        ++hits;
        ASSERT_EQ(hit.collider, e.collider) << "ray " << r;
        EXPECT_FLOAT_EQ(hit.distance, e.distance);
      }
    }
    step(1, kStep / 2);  // a frame, with a physics step every other one
  }
  EXPECT_GT(hits, 150) << "of " << rays;
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
}  // namespace kestrel::test
