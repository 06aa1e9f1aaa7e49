// Where the radar draws a marked object: in proportion within the radar's
// distance, pinned to the rim and fading beyond it, hidden farther out; the
// player's height and the object's are ignored; the map or the arrow turns.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/ui/ui_layout.h"
#include "radar_fixture.h"

namespace kestrel::test {
namespace {

// One set of radar settings, copied field by field onto the controller before the marker is made.
// The initialisers below are positional, so a member inserted in the middle shifts the values
// after it.
struct Settings {
  float radar, max, scale, minimal;  // radarDistance, maxRadarDistance, scale, minimalOpacity
  bool hide, fade;                   // hideOutOfRadius, useOpacity
};
// The two distances are equal, which leaves no fade zone: past 10 the icon is hidden whether or
// not hideOutOfRadius is set.
const Settings kDefaults{10, 10, 1, 0.3f, true, true};
const Settings kNoHiding{10, 10, 1, 0.3f, false, true};
const Settings kTwice{10, 10, 2, 0.3f, true, true};
// Between 100 and 200 the icon stays on the rim and its opacity falls in proportion: at 150 it is
// (200 - 150) / 100 = 0.5, at 190 it would be 0.1 and is held at the minimum 0.3.
const Settings kFadeZone{100, 200, 1, 0.3f, false, true};
const Settings kFadeZoneOpaque{100, 200, 1, 0.3f, false, false};
const Settings kFadeZoneHidden{100, 200, 1, 0.3f, true, true};
// The scale multiplies both distances, so the zone runs from 200 to 400 and 300 lies halfway, at
// 0.5.
const Settings kFadeZoneTwice{100, 200, 2, 0.3f, false, true};

struct Case {
  const char* what;
  Settings settings;
  Vector3 player;  // the player's position
  Vector3 target;  // the marked object's
  bool shown;
  // The rim is the map radius less half the marker's size, which keeps the whole icon inside the
  // map.
  Vector2 icon;  // UI units from the group's centre (markerSize 10: the rim is 85 out)
  float opacity;
};

// World x becomes icon x and world z becomes icon y; height drops out. For the target {6, 0, 8}
// the distance is 10 of 10, so the icon is the full 85 out, at 85 x 0.6 = 51 and 85 x 0.8 = 68.
// With scale 2 the reach is 20, and 15 ahead gives 85 x 15 / 20 = 63.75.
const Case kCases[] = {
    {"defaults, 10 away: on the rim", kDefaults, {}, {6, 0, 8}, true, {51, 68}, 1},
    {"defaults, 5 ahead: halfway up", kDefaults, {}, {0, 0, 5}, true, {0, 42.5f}, 1},
    {"defaults, 10.5 away: hidden", kDefaults, {}, {0, 0, 10.5f}, false, {}, 0},
    {"defaults without hiding: the maximum is 10 too", kNoHiding, {}, {0, 0, 10.5f}, false, {}, 0},
    {"fade zone, 50 east: in proportion", kFadeZone, {}, {50, 0, 0}, true, {42.5f, 0}, 1},
    {"fade zone, 100 away: on the rim, opaque", kFadeZone, {}, {-60, 0, 80}, true, {-51, 68}, 1},
    {"fade zone, 150 east: rim at 0.5", kFadeZone, {}, {150, 0, 0}, true, {85, 0}, 0.5f},
    {"fade zone, 190 south: rim at the minimum", kFadeZone, {}, {0, 0, -190}, true, {0, -85}, 0.3f},
    {"fade zone, 199 west: the minimum holds", kFadeZone, {}, {-199, 0, 0}, true, {-85, 0}, 0.3f},
    {"fade zone, 201 west: hidden", kFadeZone, {}, {-201, 0, 0}, false, {}, 0},
    {"fade zone without opacity: rim, opaque", kFadeZoneOpaque, {}, {150, 0, 0}, true, {85, 0}, 1},
    {"fade zone with hiding: hidden past 100", kFadeZoneHidden, {}, {150, 0, 0}, false, {}, 0},
    {"scale 2, 15 ahead: three quarters up", kTwice, {}, {0, 0, 15}, true, {0, 63.75f}, 1},
    {"scale 2, 21 ahead: hidden", kTwice, {}, {0, 0, 21}, false, {}, 0},
    {"scale 2, fade zone: 300 on the rim at 0.5", kFadeZoneTwice, {}, {0, 0, 300}, true, {0, 85}, 0.5f},
    {"straight above the player: the centre", kDefaults, {}, {0, 50, 0}, true, {0, 0}, 1},
    {"far below, 10 across: the rim", kDefaults, {}, {6, -400, 8}, true, {51, 68}, 1},
    {"player away from the origin, high up", kDefaults, {100, 80, 100}, {103, 0, 104}, true, {25.5f, 34}, 1},
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class MapPlacementTest : public RadarTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MapPlacementTest, DrawsTheMarkerWhereItsDistanceSays) {
  const Case& c = GetParam();
  build();
  map->radarDistance = c.settings.radar;
  map->maxRadarDistance = c.settings.max;
  map->scale = c.settings.scale;
  map->minimalOpacity = c.settings.minimal;
  map->hideOutOfRadius = c.settings.hide;
  map->useOpacity = c.settings.fade;
  // The expected positions rest on this radius. Stopping here keeps a changed fixture layout from
  // looking like a placement error in case after case.
  ASSERT_FLOAT_EQ(map->innerMapRadius, kRadius);
  placePlayer(c.player);
  MapMarker& m = mark(c.target);
  step();
  ASSERT_TRUE(m.markerImage);
  EXPECT_EQ(m.isVisible(), c.shown);
  // Hidden cases carry zeros for position and opacity as fillers, so these are compared just for
  // icons that show.
  if (c.shown) {
    EXPECT_NEAR(iconPos(m).x, c.icon.x, 1e-3f);
    EXPECT_NEAR(iconPos(m).y, c.icon.y, 1e-3f);
    EXPECT_NEAR(opacity(m), c.opacity, 1e-5f);
    EXPECT_TRUE(m.markerImage->gameObject().activeInHierarchy());
  }
  EXPECT_EQ(log.errors(), 0) << errorLines();
}

INSTANTIATE_TEST_SUITE_P(Cases, MapPlacementTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names may hold no spaces or punctuation, so the index is used
                           // and the readable text is left to PrintTo.
                           return "case" + std::to_string(info.index);
                         });

using MapControllerTest = RadarTest;

TEST_F(MapControllerTest, DistanceToThePlayerIsMeasuredAcrossTheGround) {
  build();
  placePlayer({1, 100, 2});
  // The offsets are 3 in x and 4 in z, so 5; the 150 of height between the points does not count.
  EXPECT_FLOAT_EQ(map->distanceToPlayer({4, -50, 6}), 5);
  EXPECT_FLOAT_EQ(map->distanceToPlayer({1, 0, 2}), 0);
}

TEST_F(MapControllerTest, TheInnerMapRadiusIsHalfTheSmallerSideInUiUnitsAtEveryWindowSize) {
  build();
  UIRect& r = *innerMap->InnerMapRect();
  // Anchored to a single point, the rectangle keeps its own size of 200 x 160 whatever its parent
  // measures, so the radius is 160 / 2 = 80. The window size changes the pixels but not these UI
  // units.
  r.setAnchor({0.5f, 0.5f});
  r.size = {200, 160};
  for (auto [w, h] : {std::pair{1280, 720}, {2560, 1080}, {800, 600}}) {
    Screen::setSize(w, h);
    EXPECT_FLOAT_EQ(innerMap->getMapRadius(), 80) << w << "x" << h;
  }
  // Stretched over a 200 x 200 panel less 10 on every side.
  r.stretch(10);
  Screen::setSize(2560, 1080);
  EXPECT_FLOAT_EQ(innerMap->getMapRadius(), 90);
  // Measured from the pivot: off centre, the nearer of the left and bottom edges.
  r.pivot = {0.25f, 0.5f};
  // The stretched map is 180 wide and high: the pivot lies 0.25 x 180 = 45 from the left edge and
  // 90 from the bottom, and the smaller one counts.
  EXPECT_FLOAT_EQ(innerMap->getMapRadius(), 45);
}

float screenTurn(const GameObject& o) {
  // fmod keeps the sign of its first argument, so a negative turn is moved up into 0 to 360.
  float a = std::fmod(placeUi(o).rotation, 360.0f);
  return a < 0 ? a + 360 : a;
}
// Angles equal on the circle.
::testing::AssertionResult sameTurn(float a, float b) {
  // remainder gives the shortest way round, so 359.9999 and 0 count as equal where a plain
  // subtraction would see almost a full turn.
  const float d = std::fabs(std::remainder(a - b, 360.0f));
  if (d < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not " << b << " (mod 360)";
}
Vector2 centreOf(const GameObject& o) {
  // Corners 0 and 2 are opposite, so their midpoint is the centre whatever the pivot or rotation.
  const auto c = placeUi(o).corners();
  return (c[0] + c[2]) * 0.5f;
}

TEST_F(MapControllerTest, NorthUpTheArrowShowsTheHeading) {
  build();
  MapMarker& east = mark({5, 0, 0});
  for (float yaw : {0.0f, 90.0f, 135.0f, -45.0f, 180.0f}) {
    placePlayer({}, yaw);
    step();
    SCOPED_TRACE("yaw " + std::to_string(yaw));
    // For yaw 90 screenTurn returns 270 while -90 is expected; sameTurn takes the two as one
    // angle.
    EXPECT_TRUE(sameTurn(screenTurn(arrow->gameObject()), -yaw)) << "clockwise as the nose turns right";
    EXPECT_TRUE(sameTurn(screenTurn(*panel), 0)) << "the map stays north-up";
    // East stays to the right of the map's centre whatever the heading.
    const Vector2 icon = centreOf(east.markerImage->gameObject()), mid = centreOf(*panel);
    // 5 of 10 away is half of the 85 to the rim. The looser tolerance allows for float rounding in
    // corner positions on the screen.
    EXPECT_NEAR(icon.x - mid.x, 42.5f, 1e-2f);
    EXPECT_NEAR(icon.y - mid.y, 0, 1e-2f);
  }
}

TEST_F(MapControllerTest, ATurningMapKeepsTheNoseUpAndTheIconsUpright) {
  build();
  map->rotateMap = true;
  MapMarker& east = mark({5, 0, 0});
  for (float yaw : {0.0f, 90.0f, 210.0f, -30.0f}) {
    placePlayer({}, yaw);
    step(2);
    SCOPED_TRACE("yaw " + std::to_string(yaw));
    EXPECT_TRUE(sameTurn(screenTurn(*panel), yaw));
    // The arrow and the icon sit below the panel and inherit its turn, so standing at 0 on screen
    // means they have been turned back by the same yaw.
    EXPECT_TRUE(sameTurn(screenTurn(arrow->gameObject()), 0)) << "the arrow points up";
    EXPECT_TRUE(sameTurn(screenTurn(east.markerImage->gameObject()), 0)) << "the icon stays upright";
  }
  // Facing east, the object east of the player is straight ahead: above the centre on screen.
  placePlayer({}, 90);
  step(2);
  const Vector2 icon = centreOf(east.markerImage->gameObject()), mid = centreOf(*panel);
  // On the unturned map this icon is 42.5 to the right of the centre; the panel's turn of 90
  // carries it to straight above.
  EXPECT_NEAR(icon.x - mid.x, 0, 1e-2f);
  EXPECT_NEAR(icon.y - mid.y, -42.5f, 1e-2f) << "screen y grows downwards";
}

TEST_F(MapControllerTest, WithoutAPlayerNothingTurnsAndNothingShows) {
  build({.player = false});
  // Made once more with the hub's player missing (its start has long run).
  MapCanvasController& again = world.createObject("Radar2").addComponent<MapCanvasController>();
  EXPECT_EQ(log.count("You must specify the player transform"), 1);
  EXPECT_FALSE(again.playerTransform);
  // Well within the default distance of 10, so it is the missing player that keeps the icon
  // hidden. The image itself is still made.
  MapMarker& m = mark({1, 0, 1});
  step(3);
  ASSERT_TRUE(m.markerImage);
  EXPECT_FALSE(m.isVisible());
  EXPECT_TRUE(sameTurn(screenTurn(arrow->gameObject()), 0));
}

TEST_F(MapControllerTest, MissingChildrenAreNamed) {
  build({.children = false});
  MapCanvasController& bare = world.createObject("Bare").addComponent<MapCanvasController>();
  EXPECT_FALSE(bare.innerMap);
  for (const char* line :
       {"InnerMap component is missing from children", "MapArrow component is missing from children",
        "MerkerGroup component is missing. It must be a child of InnerMap"})
    EXPECT_EQ(log.count(line), 1) << line;
}

TEST_F(MapControllerTest, AnArrowWithoutARectangleSaysSo) {
  build();
  GameObject& loose = world.createObject("LooseArrow");
  MapArrow& a = loose.addComponent<MapArrow>();
  // Without a UIRect there is nothing to turn: the call must log one error and return, not follow
  // a null rectangle.
  a.rotate(Quaternion::euler(0, 0, 30));
  EXPECT_EQ(log.count("MapArrow must be attached to an image", true), 1);
  EXPECT_EQ(a.ArrowRect(), nullptr);
}

TEST_F(MapControllerTest, InstanceIsTheSingleListedControllerAndFindsANewOneWhenItIsGone) {
  build();
  EXPECT_EQ(MapCanvasController::Instance(), map);
  world.destroy(*panel);
  // The controller goes with its panel, and the step lets the destruction finish before the stored
  // instance is checked.
  step();
  EXPECT_FALSE(MapCanvasController::_instance);
  MapCanvasController* next = nullptr;
  {
    // The batch delays the controller's start until its children exist, so that it finds its
    // marker group and logs no error.
    World::CreationBatch batch(world);
    GameObject& second = world.createObject("Radar", &playPanel->transform());
    second.addComponent<UIRect>();
    next = &second.addComponent<MapCanvasController>();
    addChildren(second);
  }
  gm->mapCanvasController = {next};
  EXPECT_EQ(MapCanvasController::Instance(), next);
  EXPECT_TRUE(next->markerGroup);
  // With the hub's list empty, Instance() can still answer from the stored reference; the list
  // matters when that reference is gone.
  gm->mapCanvasController.clear();
  EXPECT_EQ(MapCanvasController::Instance(), next) << "kept while it lives";
  EXPECT_EQ(log.errors(), 0) << errorLines();
}

}  // namespace
}  // namespace kestrel::test
