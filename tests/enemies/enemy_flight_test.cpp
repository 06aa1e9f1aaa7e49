// Enemy aircraft: waypoints, chase and circle, the obstacle ray, pauses, the end.

#include <gtest/gtest.h>

#include <string>

#include "enemies/enemy_heli_or_fighter_jet_movement.h"
#include "helicopter/helicopter_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "unit_fixture.h"

namespace kestrel::test {
namespace {

using Flight = EnemyHeliOrFighterJetMovement;

class FlightTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    counters().tanks += 1;  // a counted target stays: destroying an aircraft never completes the mission
  }
  Vector3 playerAt() { return heli().transform().position(); }
  // An aircraft unit `offset` from the player, facing `facing`; it enters play with the next frame.
  Flight& aircraft(Vector3 offset, Quaternion facing = Quaternion::identity()) {
    EnemyAIScript& u = unit(Enemy::Helicopter, playerAt() + offset, 100, "Gunship");
    u.transform().setRotation(facing);
    u.gameObject().getComponent<BoxCollider>()->setCenter(Vector3::zero());  // the box round its middle
    return u.gameObject().addComponent<Flight>();
  }
  // Held still: no forward speed, no turning; only its ray and waypoint logic run.
  Flight& hovering(Vector3 offset, Quaternion facing = Quaternion::identity()) {
    Flight& f = aircraft(offset, facing);
    f.FinalSpeed = 0;
    f.homingSensitivity = 0;
    return f;
  }
  GameObject& box(Vector3 at, const char* tag, float size = 4) {
    GameObject& g = world.createObject(std::string("Box ") + tag);
    g.setTag(tag);
    g.transform().setPosition(at);
    g.addComponent<BoxCollider>().setSize(Vector3(size, size, size));
    return g;
  }
  int waypoints() {
    int n = 0;
    for (GameObject* g : world.roots()) n += g->name().rfind("EnemyWaypoint (", 0) == 0;
    return n;
  }
  Vector3 waypoint(const Flight& f) { return f.target->transform().position(); }
};

TEST_F(FlightTest, AtStartItTakesThePlayerScalesDownAndDrawsItsFirstWaypoint) {
  Flight& f = aircraft(Vector3(0, 0, 40));
  const Vector3 scale = f.transform().localScale();
  step();
  EXPECT_EQ(f.Player, gm->MyPlayer);
  EXPECT_EQ(f.heliController.get(), &heli());
  EXPECT_EQ(f.enemyTankAI.get(), f.gameObject().getComponent<EnemyAIScript>());
  EXPECT_EQ(f.OrgRayLenght, 20);
  EXPECT_EQ(f.HeliMaxHeight, 150);
  EXPECT_TRUE(approxEqual(f.transform().localScale(), scale * 0.7f));
  ASSERT_TRUE(f.target);
  EXPECT_EQ(f.target->name(), "EnemyWaypoint (2)") << "the first draw, then one more for the name";
  EXPECT_EQ(f.target->transform().parent(), nullptr);
}

TEST_F(FlightTest, EachNewWaypointIsAtLeast30FromTheLastInsideTheBoxOnThePlayer) {
  Flight& f = hovering(Vector3(0, 0, 30));
  step();
  const Vector3 centre = heli().ForRay(f.LimitDistanceMax.x * 0.5f);
  Vector3 last = waypoint(f);
  int draws = f.WPIndex;
  for (int i = 0; i < 300; ++i) {
    f.CreateNextTargetPoint();
    const Vector3 now = waypoint(f);
    ASSERT_GE(distance(now, last), 30) << "draw " << i;
    const Vector3 off = now - centre;
    ASSERT_TRUE(off.x >= -40 && off.x <= 40 && off.y >= -20 && off.y <= 20 && off.z >= -40 && off.z <= 40)
        << "draw " << i;
    ASSERT_GT(f.WPIndex, draws);
    draws = f.WPIndex;
    last = now;
  }
  EXPECT_EQ(waypoints(), 1) << "one waypoint object, moved";

  // A box that holds no point 30 away: the waypoint stays put rather than drawing forever.
  f.LimitDistanceMax = Vector3(5, 5, 5);
  f.LimitDistanceMin = Vector3(-5, -5, -5);
  f.target->transform().setPosition(heli().ForRay(2.5f));
  const Vector3 kept = waypoint(f);
  f.CreateNextTargetPoint();
  EXPECT_EQ(waypoint(f), kept);
  EXPECT_EQ(f.WPIndex, draws + Flight::kMaxDraws);
}

TEST_F(FlightTest, FarAwayItChasesThePlayerNearItCirclesOnRandomWaypoints) {
  Flight& far = aircraft(Vector3(150, 0, 150));
  step();
  for (int i = 0; i < 30; ++i) {
    heli().transform().setPosition(kHeliAt +
                                   Vector3(0.5f * static_cast<float>(i), 0, 0));  // the player moves
    step();
    // On the player after a frame with a physics step, where it was a frame ago otherwise.
    EXPECT_LT(distance(waypoint(far), playerAt()), 0.51f) << "frame " << i;
  }
  world.destroy(far.gameObject());

  Flight& near = aircraft(Vector3(0, 0, 30));
  step(3);
  EXPECT_FALSE(near.TogglingTheTarget);
  EXPECT_GT(distance(waypoint(near), playerAt()), 1) << "a waypoint of the box, not the player";

  // A physics step that finds the chase within 10 of the player ends it with a
  // fresh waypoint (a long frame: two steps before the frame's update).
  near.TogglingTheTarget = true;
  near.target->transform().setPosition(playerAt());
  near.transform().setPosition(playerAt() + Vector3(0, 0, 8));
  step(1, 0.04f);
  EXPECT_FALSE(near.TogglingTheTarget);
  EXPECT_GT(distance(waypoint(near), playerAt()), 1);
}

TEST_F(FlightTest, TheObstacleRayLiftsTheWaypointAndLooksFurtherAfterOtherThings) {
  Flight& f = hovering(Vector3(30, 0, 0));
  step();
  const Vector3 origin = f.transform().position() + Vector3(1, 0, 4);
  // A box whose near face is `ahead` along the ray.
  auto ahead = [&](float d, const char* tag) { return &box(origin + Vector3(0, 0, d + 2), tag); };
  struct Case {
    const char* name;
    float face;       // 0: nothing ahead
    const char* tag;  // of the box
    float rayAfter;
    bool lifted;
  } cases[] = {
      {"another tagged thing", 10, "Finish", 35, false},
      {"nothing", 0, "", 35, false},
      {"scenery beyond 25 but within 35", 27, "Untagged", 20, false},
      {"nothing, once more", 0, "", 20, false},
      {"tagged, far: beyond the shorter ray", 27, "Finish", 20, false},
      {"scenery close", 12, "Untagged", 20, true},
      {"another enemy aircraft close", 12, "enemyheli", 20, true},
  };
  for (const Case& c : cases) {
    GameObject* obstacle = c.face > 0 ? ahead(c.face, c.tag) : nullptr;
    f.target->transform().setPosition(playerAt() + Vector3(-20, 5, 10));
    const Vector3 before = waypoint(f);
    step();
    EXPECT_EQ(f.RaycastLength, c.rayAfter) << c.name;
    if (c.lifted) {
      const Vector3 hit = origin + Vector3(0, 0, c.face);
      EXPECT_TRUE(
          approxEqual(waypoint(f), Vector3(hit.x, hit.y + 10, obstacle->transform().position().z), 1e-3f))
          << c.name;
    } else {
      EXPECT_EQ(waypoint(f), before) << c.name;
    }
    if (obstacle) world.destroy(*obstacle);
    step();
  }

  // A collider of a body counts by the body's tag.
  GameObject& other = world.createObject("OtherGunship");
  other.setTag("enemyheli");
  other.transform().setPosition(origin + Vector3(0, 0, 14));
  other.addComponent<Rigidbody>().setKinematic(true);
  GameObject& part = world.createObject("Hull", &other.transform());
  part.setTag("Finish");
  part.addComponent<BoxCollider>().setSize(Vector3(4, 4, 4));
  f.RaycastLength = 35;
  step();
  EXPECT_EQ(f.RaycastLength, 20);
  EXPECT_NEAR(waypoint(f).y, origin.y + 10, 1e-3f);
}

TEST_F(FlightTest, ItsOwnCollidersAreNoObstacle) {
  // Turned round, the ray's origin (world +z of it) lies behind it and the ray runs through its own box.
  Flight& f = hovering(Vector3(30, 0, 0), Quaternion::euler(0, 180, 0));
  step();
  f.RaycastLength = 35;
  const Vector3 before = waypoint(f);
  step(3);
  EXPECT_EQ(f.RaycastLength, 35);
  EXPECT_EQ(waypoint(f), before);
}

TEST_F(FlightTest, OutOfPlayItNeitherMovesNorTurns) {
  Flight& f = aircraft(Vector3(20, 0, 40), Quaternion::euler(0, 90, 0));
  step(5);
  for (State s : {State::GamePause, State::GameFail, State::GameComplete}) {
    gm->CurrentGameState = s;
    const Vector3 at = f.transform().position();
    const Quaternion facing = f.transform().rotation();
    step(30);
    EXPECT_EQ(f.transform().position(), at) << GameManager::stateName(s);
    EXPECT_EQ(f.transform().rotation(), facing) << GameManager::stateName(s);
  }
  gm->CurrentGameState = State::GamePlay;
  const Vector3 at = f.transform().position();
  step();
  EXPECT_NEAR(distance(f.transform().position(), at), 15.0f / 60, 1e-4f) << "FinalSpeed along its nose";
}

TEST_F(FlightTest, ADestroyedAircraftTakesItsWaypointAlongAndFlightStops) {
  Flight& f = aircraft(Vector3(0, 0, 30));
  step(3);
  ASSERT_EQ(waypoints(), 1);
  f.gameObject().getComponent<EnemyAIScript>()->TakeDamage(1000);
  step();
  EXPECT_FALSE(f.enabled());
  EXPECT_FALSE(f.target);
  step();
  EXPECT_EQ(waypoints(), 0) << "none left behind";
  EXPECT_NE(f.gameObject().getComponent<Rigidbody>(), nullptr) << "it falls instead";
}

TEST_F(FlightTest, ChangeDirectionOnAttackClimbsOrDivesAhead) {
  struct Case {
    float height;
    float maxHeight;
    float dy;
  } cases[] = {{50, 150, 30}, {100, 150, 30}, {160, 150, -30}, {60, 50, 30}, {80, 50, -30}};
  Flight& f = hovering(Vector3(0, 0, 40));
  step();
  for (const Case& c : cases) {
    f.transform().setPosition(Vector3(5, c.height, 7));
    f.HeliMaxHeight = c.maxHeight;
    f.ChangeDirectionOnAttack();
    EXPECT_EQ(waypoint(f), Vector3(5, c.height + c.dy, 37)) << c.height << " under " << c.maxHeight;
    EXPECT_EQ(f.ray.direction, Vector3(0, 0, 1));
  }
}

}  // namespace
}  // namespace kestrel::test
