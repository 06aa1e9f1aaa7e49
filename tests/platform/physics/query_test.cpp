/*
 * Tests raycasts, sphere casts and sphere overlaps against a small fixed scene, where the expected
 * hits follow from box positions and half sizes. Queries go through static Physics functions that
 * take a layer mask and a trigger setting, and write their result into a hit or a list supplied by
 * the caller. Many tests change a layer, an enabled flag or a transform and query again without
 * stepping, since queries must reflect the scene as it is at that moment. The later tests cover
 * colliders that have been at rest for a while, and arguments that must be refused.
 */
#include <gtest/gtest.h>

#include <limits>

#include "physics_fixture.h"
#include "platform/core/layers.h"

namespace kestrel::test {
namespace {

// Ground (layer Ground) with its top at y = 0, a crate ahead along +z, an
// enemy body along +x whose collider sits on a child object, and a trigger
// zone behind along -z.
class QueryTest : public PhysicsTest {
 protected:
  // Boxes are placed by their centre: the ground's top is at -0.5 + 0.5 = 0, and the crate's near
  // face is at 10 - 1 = 9. The hull and the zone are also 2 units wide and 10 away, which gives
  // the same distance of 9 along their axes.
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = &box("ground", {0, -0.5f, 0}, {100, 1, 100});
    ground->gameObject().setLayer(Layers::nameToLayer("Ground"));
    crate = &box("crate", {0, 1, 10}, {2, 2, 2});
    GameObject& enemy = world.createObject("enemy");
    enemy.transform().setPosition({10, 1, 0});
    enemy.setLayer(Layers::nameToLayer("enemy"));
    enemyBody = &body(enemy);
    // Kinematic, so gravity does not pull the enemy away from its place during tests that step the
    // world.
    enemyBody->setKinematic(true);
    hull = &box("hull", {10, 1, 0}, {2, 2, 2}, &enemy.transform());
    // Queries go by the layer of the collider's own object, so setting it on the parent is not
    // enough.
    hull->gameObject().setLayer(Layers::nameToLayer("enemy"));
    zone = &box("zone", {0, 1, -10}, {2, 2, 2});
    zone->setTrigger(true);
  }

  // The world owns these objects; a pointer must not be used once its object has been destroyed
  // and the frame has ended.
  BoxCollider *ground = nullptr, *crate = nullptr, *hull = nullptr, *zone = nullptr;
  Rigidbody* enemyBody = nullptr;
};

// For an expected miss the distance and the normal are not looked at.
struct RayCase {
  const char* name;
  Vector3 origin, direction;
  float maxDistance;
  uint32_t mask;
  QueryTriggers triggers;
  const char* expected;  // object hit, or nullptr for a miss
  float distance;
  Vector3 normal;
};

TEST_F(QueryTest, RaycastFindsTheFirstColliderAlongTheRay) {
  const uint32_t all = Physics::kAll;
  // Inverting a mask selects each layer except the ones named.
  const uint32_t notEnemy = ~Layers::mask({"enemy"});
  const RayCase cases[] = {
      {"crate ahead", {0, 1, 0}, {0, 0, 1}, 100, all, QueryTriggers::Collide, "crate", 9, {0, 0, -1}},
      {"direction not unit", {0, 1, 0}, {0, 0, 7}, 100, all, QueryTriggers::Collide, "crate", 9, {0, 0, -1}},
      {"too short", {0, 1, 0}, {0, 0, 1}, 8.9f, all, QueryTriggers::Collide, nullptr, 0, {}},
      {"ground below", {3, 5, 3}, {0, -1, 0}, 100, all, QueryTriggers::Collide, "ground", 5, {0, 1, 0}},
      {"ground masked out",
       {3, 5, 3},
       {0, -1, 0},
       100,
       ~Layers::mask({"Ground"}),
       QueryTriggers::Collide,
       nullptr,
       0,
       {}},
      {"enemy's child collider",
       {0, 1, 0},
       {1, 0, 0},
       100,
       all,
       QueryTriggers::Collide,
       "hull",
       9,
       {-1, 0, 0}},
      {"enemy masked out", {0, 1, 0}, {1, 0, 0}, 100, notEnemy, QueryTriggers::Collide, nullptr, 0, {}},
      {"trigger hit", {0, 1, 0}, {0, 0, -1}, 100, all, QueryTriggers::Collide, "zone", 9, {0, 0, 1}},
      {"trigger ignored", {0, 1, 0}, {0, 0, -1}, 100, all, QueryTriggers::Ignore, nullptr, 0, {}},
      {"zero direction", {0, 1, 0}, {0, 0, 0}, 100, all, QueryTriggers::Collide, nullptr, 0, {}},
      {"starting inside the crate", {0, 1, 10}, {0, 0, 1}, 100, all, QueryTriggers::Collide, nullptr, 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool found = Physics::raycast(c.origin, c.direction, c.maxDistance, hit, c.mask, c.triggers);
    // The contents of hit are checked only after a reported hit.
    if (!c.expected) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The direction is normalized here because distance is in world units: (0, 0, 7) must still
    // give 9, not 9 / 7, and without this the expected point would be 63 units away.
    EXPECT_TRUE(approxEqual(hit.point, c.origin + c.direction.normalized() * c.distance, 1e-3f));
    EXPECT_TRUE(approxEqual(hit.normal, c.normal, 1e-3f));
  }
  // A zero direction counts as an ordinary miss, without an error line, unlike the non-finite
  // arguments tested further down.
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(QueryTest, HitOnABodysChildNamesTheColliderAndTheBody) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 1, 0}, {1, 0, 0}, 100, hit));
  EXPECT_EQ(hit.collider, hull);
  EXPECT_EQ(hit.rigidbody, enemyBody);
  EXPECT_EQ(hit.gameObject(), &hull->gameObject());
  EXPECT_EQ(hit.bodyObject(), &enemyBody->gameObject());
  EXPECT_EQ(hull->attachedRigidbody(), enemyBody);

  // The same hit object is reused on purpose: the enemy's body from the first ray must be replaced
  // by null. Without a body, bodyObject() falls back to the collider's own object.
  ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.bodyObject(), &crate->gameObject());
}

TEST_F(QueryTest, LayerIsReadAtQueryTime) {
  const uint32_t enemies = Layers::mask({"enemy"});
  RaycastHit hit;
  EXPECT_TRUE(Physics::raycast({0, 1, 0}, {1, 0, 0}, 100, hit, enemies));
  // A destroyed enemy turns into scenery.
  hull->gameObject().setLayer(Layers::kDefault);
  EXPECT_FALSE(Physics::raycast({0, 1, 0}, {1, 0, 0}, 100, hit, enemies));
  EXPECT_TRUE(Physics::raycast({0, 1, 0}, {1, 0, 0}, 100, hit, Layers::mask({"Default"})));
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::overlapSphere({10, 1, 0}, 0.5f, found, enemies), 0);
}

TEST_F(QueryTest, SphereCastSweepsTheWholeSphere) {
  struct Case {
    const char* name;
    Vector3 origin;
    float radius;
    const char* expected;
    float distance;
  };
  // The distance is how far the sphere's centre travels: face on it stops one radius before the
  // crate, 9 - 0.5 = 8.5. The clear case passes the edge by 0.6, more than the radius, and the
  // inside case already reaches z = 9.3 at its start.
  const Case cases[] = {
      {"face on", {0, 1, 0}, 0.5f, "crate", 8.5f},
      // Passes the crate's edge at x = 1 by 0.4: touches it at z = 9 - 0.3
      // (Bullet rounds box edges by its 4 cm margin: 8.727).
      {"grazing the edge", {1.4f, 1, 0}, 0.5f, "crate", 8.7f},
      {"clear of the edge", {1.6f, 1, 0}, 0.5f, nullptr, 0},
      // Already overlapping the crate at the start: skipped.
      {"starting inside", {0, 1, 8.8f}, 0.5f, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool found =
        Physics::sphereCast(c.origin, c.radius, {0, 0, 1}, 300, hit, ~Layers::mask({"Ground"}));
    if (!c.expected) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    // Wide enough for the rounded edge, where 8.727 differs from the ideal 8.7 by 0.027.
    EXPECT_NEAR(hit.distance, c.distance, 0.03f);
  }
}

TEST_F(QueryTest, OverlapSphereReportsEveryColliderTouching) {
  // Two colliders on one object, in the order they were added.
  GameObject& pair = world.createObject("pair");
  pair.transform().setPosition({30, 3, 30});
  BoxCollider& first = pair.addComponent<BoxCollider>();
  BoxCollider& second = pair.addComponent<BoxCollider>();
  // The second box spans z from 31 to 32, so its near face is exactly one radius from the sphere's
  // centre; touching counts as overlapping.
  second.setCenter({0, 0, 1.5f});
  // Its bounds overlap the sphere's, the box itself does not reach it:
  // the nearest corner is 1.27 from the centre.
  box("near", {31.4f, 4.4f, 30}, Vector3::one());

  std::vector<Collider*> found;
  EXPECT_EQ(Physics::overlapSphere({30, 3, 30}, 1.0f, found), 2);
  EXPECT_EQ(found, (std::vector<Collider*>{&first, &second}));

  // A rotated box: its corner reaches a sphere its faces do not.
  BoxCollider& turned = box("turned", {0, 1, 40}, {2, 2, 2});
  turned.transform().setEulerAngles({0, 45, 0});
  // The sphere reaches in to x = 1.3, past the corner at 1.414 but short of the unturned box's
  // face at x = 1. From 1.8 it reaches only 1.5 and misses.
  EXPECT_EQ(Physics::overlapSphere({1.6f, 1, 40}, 0.3f, found), 1);  // corner at x = 1.414
  EXPECT_EQ(Physics::overlapSphere({1.8f, 1, 40}, 0.3f, found), 0);

  EXPECT_EQ(Physics::overlapSphere({0, 1, -10}, 0.5f, found, Physics::kAll, QueryTriggers::Ignore), 0);
  EXPECT_EQ(Physics::overlapSphere({0, 1, -10}, 0.5f, found), 1);
  // The list held other colliders earlier, so finding the zone at index 0 shows that each query
  // replaces the contents instead of appending. Triggers are included by default.
  EXPECT_EQ(found[0], zone);
}

TEST_F(QueryTest, DisabledAndDestroyedCollidersAreNotFound) {
  RaycastHit hit;
  // No frame runs between these changes and the queries; switching the collider or its object off
  // and on must take effect at once.
  crate->setEnabled(false);
  EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
  crate->setEnabled(true);
  EXPECT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
  crate->gameObject().setActive(false);
  EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
  crate->gameObject().setActive(true);
  // Destroyed: gone for queries at once, though freed at the end of the frame.
  world.destroy(crate->gameObject());
  EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
  // Completes the destruction, so the last query runs with the collider actually gone.
  step();
  EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
}

TEST_F(QueryTest, StaticColliderMovedByItsTransformIsFoundWhereItIsNow) {
  RaycastHit hit;
  const Vector3 there(40, 1, 0);
  // The ray starts 5 units before the given point and is 10 long, so it only finds a crate near
  // that point. The hit is read only if the ray reported one, and any other collider counts as a
  // failure.
  auto hitsCrateAt = [&](Vector3 at) {
    return Physics::raycast(at - Vector3(0, 0, 5), {0, 0, 1}, 10, hit) && hit.collider == crate;
  };
  ASSERT_TRUE(hitsCrateAt({0, 1, 10}));
  crate->transform().setPosition(there);  // just added: every query checks it
  EXPECT_TRUE(hitsCrateAt(there));
  EXPECT_FALSE(hitsCrateAt({0, 1, 10}));

  // After a while at rest it is no longer checked at every query, but the
  // first query of a frame still sees where it went.
  physicsSteps(10);
  crate->transform().setPosition({0, 1, 10});
  EXPECT_TRUE(hitsCrateAt({0, 1, 10}));
  // Parent moves count too.
  GameObject& rig = world.createObject("rig");
  // The rig is still at the origin, so parenting leaves the crate where it was; moving the rig by
  // 50 later takes it from z = 10 to 60.
  crate->transform().setParent(&rig.transform());
  physicsSteps(10);
  rig.transform().setPosition({0, 0, 50});
  EXPECT_TRUE(hitsCrateAt({0, 1, 60}));
}

TEST_F(QueryTest, ColliderLongAtRestMovedBetweenTwoQueriesOfAFrameIsFoundWhereItIsNow) {
  RaycastHit hit;
  auto hitsCrateAt = [&](Vector3 at) {
    return Physics::raycast(at - Vector3(0, 0, 5), {0, 0, 1}, 10, hit) && hit.collider == crate;
  };
  GameObject& rig = world.createObject("rig");
  crate->transform().setParent(&rig.transform());
  physicsSteps(10);
  // Uses up the check made by a frame's first query, so the moves below must be noticed in some
  // other way.
  ASSERT_TRUE(hitsCrateAt({0, 1, 10}));  // the frame's first query
  crate->transform().setPosition({40, 1, 0});
  EXPECT_TRUE(hitsCrateAt({40, 1, 0}));
  EXPECT_FALSE(hitsCrateAt({0, 1, 10}));
  // No step has run since the crate itself moved; both moves add up to (40, 1, 0) + (0, 0, 50).
  rig.transform().setPosition({0, 0, 50});
  EXPECT_TRUE(hitsCrateAt({40, 1, 50}));
}

TEST_F(QueryTest, NonFiniteArgumentsAreRefusedWithOneErrorLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  RaycastHit hit;
  // A marker value: a refused query must leave the caller's hit as it was.
  hit.distance = 123;
  // Starts with an entry because the list is treated differently from the hit: a refused overlap
  // must empty it.
  std::vector<Collider*> found{crate};
  struct Case {
    const char* name;
    std::function<bool()> query;
  };
  const Case cases[] = {
      {"ray origin",
       [&] {
         return Physics::raycast({nan, 0, 0}, {0, 0, 1}, 10, hit);
       }},
      {"ray direction",
       [&] {
         return Physics::raycast({0, 1, 0}, {0, 0, inf}, 10, hit);
       }},
      {"ray distance",
       [&] {
         return Physics::raycast({0, 1, 0}, {0, 0, 1}, inf, hit);
       }},
      {"sweep radius",
       [&] {
         return Physics::sphereCast({0, 1, 0}, nan, {0, 0, 1}, 10, hit);
       }},
      {"sweep negative radius",
       [&] {
         // Finite, but a negative radius is refused in the same way.
         return Physics::sphereCast({0, 1, 0}, -1, {0, 0, 1}, 10, hit);
       }},
      {"sweep distance",
       [&] {
         return Physics::sphereCast({0, 1, 0}, 1, {0, 0, 1}, nan, hit);
       }},
      {"overlap centre",
       [&] {
         return Physics::overlapSphere({0, inf, 0}, 1, found) != 0;
       }},
      {"overlap radius",
       [&] {
         // The centre lies inside the crate, so an empty result comes from the refused radius and
         // not from a lack of colliders.
         return Physics::overlapSphere({0, 1, 10}, nan, found) != 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the count below cover this query only.
    log.clear();
    EXPECT_FALSE(c.query());
    EXPECT_EQ(log.errors(), 1);
  }
  EXPECT_EQ(hit.distance, 123);  // untouched
  EXPECT_TRUE(found.empty());
  // The world still answers.
  EXPECT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
}

}  // namespace
}  // namespace kestrel::test
