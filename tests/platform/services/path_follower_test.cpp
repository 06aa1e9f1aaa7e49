/*
 * Moves a PathFollower along a path in fixed frames and checks where it stands, whether it counts
 * as moving and which way it faces. The table of journeys uses plain points and plays timed events
 * such as a pause or a stop between the frames. The later tests follow other objects as waypoints
 * and load a path from scene text.
 */
#include "platform/services/path_follower.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/math/math_test_util.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/animator.h"
#include "platform/services/service_components.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// A square of side 10 (a lap is 40 units): the follower starts on the first corner.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};

enum class Action { Pause1s, Stop, Disable, Enable };

struct Event {
  float at;  // seconds from the start
  Action action;
};

// The position and moving flag are what is expected once the given seconds have run. The frame
// length is set only where the size of a step matters.
struct Case {
  std::string name;
  bool loop;
  std::vector<Event> events;
  float seconds;
  Vector3 position;
  bool moving;
  float frame = 1.0f / 60.0f;
};
// GoogleTest finds this by its name and uses it to print the parameter in failure messages;
// without it the struct would be dumped as bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PathCase : public WorldTest, public ::testing::WithParamInterface<Case> {};

// Speed 10: every second is 10 units along the path.
TEST_P(PathCase, EndsWhereTheTimeTakesIt) {
  const Case& c = GetParam();
  GameObject& g = world.createObject("walker");
  auto& p = g.addComponent<PathFollower>();
  p.points = kSquare;
  p.speed = 10;
  p.loop = c.loop;
  float t = 0;
  auto runTo = [&](float until) {
    // Adding a half before the cast rounds to the nearest whole frame, so 0.5 seconds at 60 a
    // second gives 30 even if the division lands just under. The time is then moved on by the
    // frames really run, which keeps rounding from building up.
    int frames = static_cast<int>((until - t) / c.frame + 0.5f);
    step(frames, c.frame);
    t += frames * c.frame;
  };
  // Events must be listed in time order, as time cannot run backwards to an earlier one.
  for (const Event& e : c.events) {
    runTo(e.at);
    switch (e.action) {
      case Action::Pause1s: p.pause(1); break;
      case Action::Stop: p.stop(); break;
      case Action::Disable: p.setEnabled(false); break;
      case Action::Enable: p.setEnabled(true); break;
    }
  }
  runTo(c.seconds);
  EXPECT_THAT(g.transform().position(), ApproxEq(c.position, 1e-3f));
  EXPECT_EQ(p.isMoving(), c.moving);
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, PathCase,
    ::testing::Values(
        Case{"ReachesTheEndAndStops", false, {}, 5.0f, {10, 0, 0}, false},
        Case{"LoopsBackToTheFirstPoint", true, {}, 4.75f, {0, 0, 7.5f}, true},
        Case{"PausesThenGoesOn", false, {{0.5f, Action::Pause1s}}, 2.25f, {2.5f, 0, 10}, true},
        Case{"StaysPausedForTheWait", false, {{0.5f, Action::Pause1s}}, 1.25f, {0, 0, 5}, false},
        Case{"StopIsForGood", false, {{0.5f, Action::Stop}, {1.0f, Action::Pause1s}}, 3.0f, {0, 0, 5}, false},
        Case{"DisabledHoldsStill", false, {{0.5f, Action::Disable}}, 2.0f, {0, 0, 5}, false},
        Case{"EnabledAgainGoesOn",
             false,
             {{0.5f, Action::Disable}, {1.5f, Action::Enable}},
             2.25f,
             {2.5f, 0, 10},
             true},
        // 3 units a frame: the fourth frame crosses the corner at 10 and goes 2 on.
        Case{"CarriesDistanceOverACorner", false, {}, 1.2f, {2, 0, 10}, true, 0.3f}),
    [](const auto& info) { return info.param.name; });

using PathFollowerTest = WorldTest;

TEST_F(PathFollowerTest, FollowsWaypointObjectsAndFacesTheWay) {
  GameObject& a = world.createObject("a");
  GameObject& b = world.createObject("b");
  a.transform().setPosition({0, 0, 10});
  b.transform().setPosition({10, 0, 10});
  GameObject& g = world.createObject("walker");
  auto& p = g.addComponent<PathFollower>();
  p.waypoints = {a, nullptr, b};
  p.speed = 10;
  p.faceDirection = true;
  step();  // Start: the unset waypoint is reported once
  EXPECT_EQ(log.errors(), 1);
  run(0.5f);
  EXPECT_THAT(g.transform().forward(), ApproxEq(Vector3::forward(), 1e-4f));
  // Moved while the walker is still on its way to the first waypoint. Two seconds in total cover
  // 20 units, 10 to each waypoint, so it ends at the new place, facing left.
  b.transform().setPosition({-10, 0, 10});  // waypoints are followed where they are now
  run(1.5f);
  EXPECT_THAT(g.transform().position(), ApproxEq(Vector3(-10, 0, 10), 1e-3f));
  EXPECT_THAT(g.transform().forward(), ApproxEq(Vector3::left(), 1e-4f));
  EXPECT_FALSE(p.isMoving());
}

TEST_F(PathFollowerTest, SceneFilesSetThePath) {
  ComponentRegistry registry;
  registerServiceComponents(registry);
  SceneLoader loader(KESTREL_CONTENT_DIR, registry);
  SceneLoadResult r = loader.loadText(world, R"({"objects": [
      {"name": "Gate", "position": [0, 0, 4]},
      {"name": "Truck", "components": [
        {"type": "PathFollower", "fields": {"waypoints": ["Gate"], "speed": 2, "faceDirection": true}},
        {"type": "Animator"}]}]})",
                                      "test.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // One second at speed 2 is half the way to the gate 4 units off, so the name in the file was
  // resolved to the object and the speed was read.
  run(1);
  EXPECT_THAT(world.find("Truck")->transform().position(), ApproxEq(Vector3(0, 0, 2), 1e-3f));
  EXPECT_NE(world.find("Truck")->getComponent<Animator>(), nullptr);
}

}  // namespace
}  // namespace kestrel::test
