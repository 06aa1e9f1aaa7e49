/*
 * Exercises rigid bodies through the running world: forces and torques, drag, gravity, attaching
 * to colliders, kinematic motion and the refusal of bad values. Most tests take a lone box high
 * above the origin, set it in motion, advance the world by fixed 0.02 s steps and compare the
 * velocity or position with a formula. Forces have to be added before the step that should use
 * them. Destroyed objects and components are released at the end of a frame, so tests that reuse
 * the same spot run one more frame first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "physics_fixture.h"
#include "platform/physics/physics_world.h"

namespace kestrel::test {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  // A free body away from everything, turned so its forward (+z) points along +x.
  Rigidbody& freeBody(float mass, bool gravity = false) {
    // Each call uses the same position, so two bodies alive at once start inside each other unless
    // the caller moves one. The 90 degree yaw makes a local force differ from a world one, and
    // gravity is off by default so that only the test's own input changes the velocity. The world
    // owns the object; the returned reference lasts until it is destroyed.
    GameObject& g = world.createObject("free");
    g.transform().setPosition({0, 100, 0});
    g.transform().setEulerAngles({0, 90, 0});
    g.addComponent<BoxCollider>();
    return body(g, mass, gravity);
  }
};

TEST_F(BodyTest, RelativeForceScaledByMassGivesTheSameAcceleration) {
  const float accel = 5;
  for (float mass : {1.0f, 50.0f}) {
    SCOPED_TRACE(mass);
    Rigidbody& rb = freeBody(mass);
    // The force is added again before each step because it acts for one step only. The mass
    // cancels out: 5 * 0.02 * 10 gives 1 m/s for both the 1 and the 50 unit body.
    for (int i = 0; i < 10; ++i) {
      rb.addRelativeForce({0, 0, accel * mass});
      physicsSteps();
    }
    // 10 steps of 0.02 s; forward is world +x.
    EXPECT_TRUE(approxEqual(rb.velocity(), {accel * 0.2f, 0, 0}, 1e-4f));
    physicsSteps(5);  // forces last one step only
    EXPECT_TRUE(approxEqual(rb.velocity(), {accel * 0.2f, 0, 0}, 1e-4f));
    world.destroy(rb.gameObject());
    // A frame of zero length completes the destruction without advancing the physics, so the next
    // body does not start inside this one.
    step(1, 0.0f);  // freed at the end of a frame
  }
}

TEST_F(BodyTest, ForceModes) {
  const float mass = 4;
  const Vector3 push(8, 0, 0);
  struct Case {
    ForceMode mode;
    Vector3 velocityAtOnce;  // before any step
    Vector3 velocityAfterStep;
  };
  // With a push of 8 on a mass of 4, one step gives 8 / 4 * 0.02 = 0.04 for Force, 8 * 0.02 = 0.16
  // for Acceleration, 8 / 4 = 2 for Impulse and 8 for VelocityChange. The last two show in
  // velocity() before any step.
  const Case cases[] = {
      {ForceMode::Force, {}, push / mass * kStep},
      {ForceMode::Acceleration, {}, push * kStep},
      {ForceMode::Impulse, push / mass, push / mass},
      {ForceMode::VelocityChange, push, push},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody& rb = freeBody(mass);
    rb.addForce(push, c.mode);
    EXPECT_TRUE(approxEqual(rb.velocity(), c.velocityAtOnce, 1e-5f));
    physicsSteps();
    EXPECT_TRUE(approxEqual(rb.velocity(), c.velocityAfterStep, 1e-5f));
    // Torque in the same mode about world y, in radians per second.
    rb.addTorque({0, 2, 0}, c.mode);
    physicsSteps();
    // These two modes ignore the moment of inertia, so the spin can be predicted exactly. For the
    // other two it depends on the box's inertia, and only the direction is checked.
    if (c.mode == ForceMode::Acceleration || c.mode == ForceMode::VelocityChange) {
      const float expected = c.mode == ForceMode::Acceleration ? 2 * kStep : 2;
      // Drag applies within the same step: for VelocityChange, 2 / 1.001 is about 1.998.
      EXPECT_NEAR(rb.angularVelocity().y, expected * (1 / (1 + 0.05f * kStep)),
                  1e-4f);  // default angularDrag
    } else {
      EXPECT_GT(rb.angularVelocity().y, 0);
    }
    world.destroy(rb.gameObject());
    step(1, 0.0f);  // freed at the end of a frame
  }
}

TEST_F(BodyTest, DragSlowsEachStepByOneOverOnePlusDragTimesStep) {
  Rigidbody& rb = freeBody(3);
  rb.setDrag(2);
  rb.setAngularDrag(0.5f);
  rb.setVelocity({10, 0, 0});
  rb.setAngularVelocity({0, 4, 0});
  physicsSteps();
  // 10 / 1.04 is about 9.615, and below 4 / 1.01 is about 3.960. The mass of 3 plays no part.
  EXPECT_NEAR(rb.velocity().x, 10 / (1 + 2 * kStep), 1e-4f);
  EXPECT_NEAR(rb.angularVelocity().y, 4 / (1 + 0.5f * kStep), 1e-4f);
  run(3.0f);
  EXPECT_LT(rb.velocity().magnitude(), 10 * 0.005f);  // about 10 / 1.04^150
}

TEST_F(BodyTest, GravityPullsAtTheSameRateWhateverTheMass) {
  Rigidbody& light = freeBody(1, true);
  Rigidbody& heavy = freeBody(200, true);
  // Both bodies were created at the same point; they are separated before the first step so that
  // no contact disturbs the fall.
  heavy.transform().setPosition({50, 100, 0});
  physicsSteps(50);
  // 50 steps of 0.02 s make one second, hence the factor 1.0. The constant carries its sign,
  // negative for down.
  EXPECT_NEAR(light.velocity().y, PhysicsWorld::kGravity * 1.0f, 1e-3f);
  EXPECT_NEAR(heavy.velocity().y, light.velocity().y, 1e-5f);
  EXPECT_LT(light.transform().position().y, 100 - 4.5f);  // about g t^2 / 2
}

TEST_F(BodyTest, BodyAddedAtRunTimeTakesOverTheCollidersAndFalls) {
  box("ground", {0, 0, 0}, {20, 1, 20});
  GameObject& wreck = world.createObject("wreck");
  wreck.transform().setPosition({0, 5, 0});
  BoxCollider& hull = wreck.addComponent<BoxCollider>();
  // The position is in world space even with a parent, so the turret sits 1 unit above the wreck's
  // centre.
  BoxCollider& turret = box("turret", {0, 6, 0}, {0.5f, 0.5f, 0.5f}, &wreck.transform());
  physicsSteps(10);
  EXPECT_EQ(wreck.transform().position().y, 5);  // static so far
  EXPECT_EQ(hull.attachedRigidbody(), nullptr);

  // Added directly rather than through body(), so gravity comes from the component's own default.
  // Both colliders must report the body at once, before any step.
  Rigidbody& rb = wreck.addComponent<Rigidbody>();
  rb.setMass(200);
  EXPECT_EQ(hull.attachedRigidbody(), &rb);
  EXPECT_EQ(turret.attachedRigidbody(), &rb);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 20, 0}, {0, -1, 0}, 50, hit));
  // The turret's top at 6.25 is met before the hull's at 5.5; the hit names the turret but its
  // body object is the wreck.
  EXPECT_EQ(hit.collider, &turret);
  EXPECT_EQ(hit.bodyObject(), &wreck);

  run(2.0f);
  // Resting on the ground: its 1-unit hull on the top at 0.5.
  EXPECT_NEAR(wreck.transform().position().y, 1.0f, 0.05f);
  EXPECT_NEAR(turret.transform().position().y, 2.0f, 0.05f);  // carried along
  ASSERT_TRUE(Physics::raycast({0, 20, 0}, {0, -1, 0}, 50, hit));
  EXPECT_NEAR(hit.point.y, 2.25f, 0.06f);  // the turret's top, where it is now

  // Without its body the colliders are static again, where they fell.
  world.destroy(rb);
  step();
  EXPECT_EQ(hull.attachedRigidbody(), nullptr);
  // Taken after the frame that removed the body, so the exact comparison below shows that nothing
  // moves it any more.
  const float y = wreck.transform().position().y;
  physicsSteps(10);
  EXPECT_EQ(wreck.transform().position().y, y);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  GameObject& ram = world.createObject("ram");
  ram.addComponent<BoxCollider>().setSize({1, 2, 2});
  Rigidbody& ramBody = body(ram, 1, false);
  ramBody.setKinematic(true);
  Rigidbody& crate = freeBody(1);
  // The crate's near face is at 1.5 and the ram's front at 0.5, so at 0.1 per step contact comes
  // after about 10 steps.
  crate.transform().setPosition({2, 0, 0});
  crate.transform().setRotation(Quaternion::identity());
  for (int i = 0; i < 50; ++i) {
    ram.transform().setPosition({0.1f * i, 0, 0});  // 5 m/s
    physicsSteps();
  }
  EXPECT_NEAR(ram.transform().position().x, 4.9f, 1e-4f);  // not moved by the world
  // Centres of two boxes 1 unit wide are 1 apart when touching; 0.9 allows slight penetration.
  EXPECT_GT(crate.transform().position().x, ram.transform().position().x + 0.9f);
  EXPECT_GT(crate.velocity().x, 2.0f);
}

TEST_F(BodyTest, BadValuesAreRefusedWithOneErrorLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Rigidbody& rb = freeBody(2);
  BoxCollider& shape = *rb.gameObject().getComponent<BoxCollider>();
  // A valid velocity set first gives the refused calls something to preserve.
  rb.setVelocity({1, 0, 0});
  const std::function<void()> cases[] = {
      [&] {
        rb.addForce({nan, 0, 0});
      },
      [&] {
        rb.addRelativeForce({0, inf, 0}, ForceMode::Impulse);
      },
      [&] {
        rb.addTorque({0, 0, nan});
      },
      [&] {
        rb.addRelativeTorque({inf, 0, 0});
      },
      [&] {
        rb.setVelocity({nan, 0, 0});
      },
      [&] {
        rb.setAngularVelocity({0, -inf, 0});
      },
      [&] { rb.setMass(0); },
      [&] { rb.setMass(-3); },
      [&] { rb.setMass(nan); },
      [&] { rb.setDrag(-1); },
      [&] { rb.setAngularDrag(nan); },
      [&] {
        shape.setSize({1, nan, 1});
      },
      [&] {
        shape.setCenter({inf, 0, 0});
      },
      [&] {
        rb.transform().setPosition({nan, 0, 0});
      },
      [&] {
        rb.transform().setRotation({nan, 0, 0, 1});
      },
  };
  int i = 0;
  for (const auto& bad : cases) {
    SCOPED_TRACE(i++);
    // Cleared per case, so the count below belongs to this call alone.
    log.clear();
    bad();
    EXPECT_EQ(log.errors(), 1);
  }
  EXPECT_EQ(rb.mass(), 2);
  EXPECT_EQ(rb.drag(), 0);
  EXPECT_EQ(shape.size(), Vector3::one());
  EXPECT_EQ(rb.velocity(), Vector3(1, 0, 0));
  // A value that slipped through would show up in the next step; instead the body moves by 1 *
  // 0.02 as before.
  physicsSteps();
  EXPECT_TRUE(approxEqual(rb.transform().position(), {0.02f, 100, 0}, 1e-4f));
}

TEST_F(BodyTest, BadSceneValuesAreReplacedOnEntering) {
  // Scene files write the fields directly; the first enable puts them right.
  GameObject& g = world.createTemplate("crate");
  g.addComponent<BoxCollider>();
  Rigidbody& proto = g.addComponent<Rigidbody>();
  // Writing through the type information bypasses setMass, which would refuse a negative value.
  const FieldInfo* mass = proto.type().field("mass");
  ASSERT_NE(mass, nullptr);
  *static_cast<float*>(mass->address(&proto)) = -5;
  // The bad mass stays unreported on the template; instantiating it brings a live copy into the
  // world, which gets mass 1 and logs the single error.
  GameObject& copy = world.instantiate(g);
  EXPECT_EQ(copy.getComponent<Rigidbody>()->mass(), 1);
  EXPECT_EQ(log.errors(), 1);
}

}  // namespace
}  // namespace kestrel::test
