// A marked object's icon: made when it enters play, shown and hidden as the
// object comes and goes, frozen once its unit is destroyed, removed with it;
// and what a marker does when the scene has no usable radar.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/type_info.h"
#include "radar_fixture.h"

namespace kestrel::test {
namespace {

using MarkerTest = RadarTest;

TEST_F(MarkerTest, TheIconIsMadeInTheGroupWithTheMarkersPictureAndSize) {
  build();
  MapMarker& m = mark({0, 0, 5}, 12);
  // Set before the first step, in which the icon is made, so the icon takes this picture and not
  // the mission's.
  m.markerSprite = testPicture("Own");
  step();
  ASSERT_TRUE(m.MarkerImage());
  GameObject& icon = m.markerImage->gameObject();
  EXPECT_EQ(icon.name(), "Marker");
  EXPECT_EQ(icon.transform().parent(), &group->transform());
  EXPECT_EQ(m.markerImage->picture.get()->name, "Own");
  EXPECT_EQ(iconRect(m).size, (Vector2{12, 12}));
  // A unit that enters play after its marker sizes it 15: the icon follows.
  m.markerSize = 15;
  step();
  EXPECT_EQ(iconRect(m).size, (Vector2{15, 15}));
  // The marker is 5 of 10 away, so halfway to the rim, and the rim itself has moved in from
  // kRadius - 6 to kRadius - 7.5 with the new size.
  EXPECT_NEAR(iconPos(m).y, 0.5f * (kRadius - 7.5f), 1e-4f);
}

TEST_F(MarkerTest, WithoutAPictureTheMissionsSpriteMarkerIsTaken) {
  build();
  MapMarker& m = mark({0, 0, 1});
  step();
  EXPECT_EQ(m.markerSprite.get()->name, "SpriteMarker");
  EXPECT_EQ(m.markerImage->picture.get()->name, "SpriteMarker");
  EXPECT_EQ(log.errors(), 0) << errorLines();

  // The first marker has already taken the sprite into its own field, so emptying the hub's
  // affects markers made from here on.
  gm->SpriteMarker = {};
  MapMarker& bare = mark({0, 0, 1});
  step();
  EXPECT_EQ(log.count(" Please, specify the marker sprite."), 1);
  ASSERT_TRUE(bare.markerImage) << "shown all the same, without a picture";
  EXPECT_TRUE(bare.isVisible());
}

TEST_F(MarkerTest, HiddenAndShownAsTheObjectComesAndGoes) {
  build();
  MapMarker& m = mark({0, 0, 5});
  struct Step {
    const char* what;
    Vector3 player;
    bool active;
    bool shown;
  };
  // The rows run in order on one marker, each starting from the state the last one left. The
  // marker is at 5, so a player at 40 is 35 away and out of reach, and one at 2 is 3 away.
  const Step steps[] = {
      {"in reach", {}, true, true},
      {"the player flies off", {0, 0, 40}, true, false},
      {"and back", {0, 0, 2}, true, true},
      {"marker switched off", {0, 0, 2}, false, false},
      {"and on again", {0, 0, 2}, true, true},
  };
  for (const Step& s : steps) {
    placePlayer(s.player);
    // This is the marker's own switch, not setEnabled: the component goes on updating, which is
    // how it can show the icon again.
    m.isActive = s.active;
    step();
    EXPECT_EQ(m.isVisible(), s.shown) << s.what;
  }
  EXPECT_NEAR(iconPos(m).y, 3.0f / 10 * (kRadius - 5), 1e-4f) << "placed anew when shown again";
}

TEST_F(MarkerTest, ADestroyedUnitsIconIsHiddenAtOnceAndNeverUpdatedAgain) {
  build();
  MapMarker& m = mark({0, 0, 5});
  step();
  ASSERT_TRUE(m.isVisible());
  const Vector2 before = iconPos(m);
  // What an enemy unit does as it is destroyed.
  m.setEnabled(false);
  m.hide();
  m.markerSize = 0;
  EXPECT_FALSE(m.isVisible());
  // All three places are within 10 of the marker, at distances 1, 3 and 8, so a marker still
  // updating would show its icon and move it.
  for (Vector3 at : {Vector3{0, 0, 4}, Vector3{3, 0, 5}, Vector3{0, 0, -3}}) {
    placePlayer(at);
    step();
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(iconPos(m), before);
  }
}

TEST_F(MarkerTest, TheIconGoesWithTheMarkedObject) {
  build();
  MapMarker& m = mark({0, 0, 5});
  step();
  // The icon hangs under the radar's group, not under the marked object, so destroying the object
  // does not take it along by parentage; the marker has to remove it.
  const Ref<GameObject> icon = m.markerImage->gameObject();
  world.destroy(m.gameObject());
  step();
  EXPECT_FALSE(icon);
  EXPECT_EQ(log.errors(), 0) << errorLines();
}

TEST_F(MarkerTest, AMarkerReachesTheRadarBeforeItsPanelIsFirstShown) {
  // The radar's panel starts inactive. The icon must still be made under the group, and it is
  // inactive in the hierarchy through its parent until the panel is shown.
  build({.panelShown = false});
  MapMarker& m = mark({0, 0, 5});
  step();
  ASSERT_TRUE(m.markerImage);
  EXPECT_EQ(m.markerImage->transform().parent(), &group->transform());
  EXPECT_FALSE(m.markerImage->gameObject().activeInHierarchy());
  playPanel->setActive(true);
  step();
  EXPECT_TRUE(m.markerImage->gameObject().activeInHierarchy());
  EXPECT_NEAR(iconPos(m).y, 0.5f * (kRadius - 5), 1e-4f);
  EXPECT_EQ(log.errors(), 0) << errorLines();
}

TEST_F(MarkerTest, WithoutOneListedRadarTheMarkedObjectLeavesTheScene) {
  struct Case {
    const char* what;
    int listed;  // how many controllers the hub lists
    const char* error;
  };
  const Case cases[] = {
      {"none listed", 0, "You have to add the map to the canvas"},
      {"two listed", 2, "You have more than one MapCanvasController in the scene."},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // Instance() keeps returning a stored controller while that lives, so without this reset the
    // hub's list would not be consulted.
    MapCanvasController::_instance.reset();
    // Lists the same controller zero or two times; it is the number of entries that decides, not
    // whether they differ.
    gm->mapCanvasController.assign(c.listed, map);
    MapMarker& m = mark({0, 0, 5});
    const Ref<GameObject> marked = m.gameObject();
    step();
    EXPECT_FALSE(marked);
    EXPECT_EQ(log.count(c.error, true), 1);
    // Icons are named "Marker", so a search by that name finds one that was made before the marked
    // object left.
    EXPECT_EQ(world.find("Marker"), nullptr) << "no icon left behind";
  }
}

TEST(RadarFields, EveryFieldIsSetByName) {
  struct Case {
    const TypeInfo& type;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {TypeInfo::of<MapCanvasController>(),
       {"playerTransform", "radarDistance", "hideOutOfRadius", "useOpacity", "maxRadarDistance", "rotateMap",
        "scale", "minimalOpacity", "mapRect", "innerMap", "mapArrow", "markerGroup", "innerMapRadius"}},
      {TypeInfo::of<MapMarker>(), {"markerSprite", "markerSize", "isActive", "markerImage"}},
      {TypeInfo::of<InnerMap>(), {"_innerMapRect"}},
      {TypeInfo::of<MapArrow>(), {"_arrowRect"}},
      {TypeInfo::of<MarkerGroup>(), {"_groupRect"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const FieldInfo& f : c.type.fields) names.push_back(f.name);
    // Names and order must both match, so a field added or renamed on one of these types has to be
    // entered here as well.
    EXPECT_EQ(names, c.fields) << c.type.name;
  }
}

}  // namespace
}  // namespace kestrel::test
