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

}  // namespace
}  // namespace kestrel::test
