// The real mission scene with the colour-safe setting on: its ships' radar
// icons turn into diamonds while its watch towers keep the round marker.

#include <gtest/gtest.h>

#include "mission/mission_fixture.h"
#include "platform/prefs/settings_store.h"
#include "radar/map_marker.h"

namespace kestrel::test {
namespace {

class ColourSafeMissionTest : public MissionTest {
 protected:
  ColourSafeMissionTest() { SettingsStore::setCurrent(&settings); }
  ~ColourSafeMissionTest() override { SettingsStore::setCurrent(nullptr); }
  SettingsStore settings;
};

TEST_F(ColourSafeMissionTest, ShipsShowADiamondAndTowersTheRoundMarker) {
  settings.setFlag("hud.colourSafeMarkers", true);
  levelUnits = true;
  enter(3);  // patrol boats in the bay, watch towers on the shore
  play();
  run(0.2f);
  int sea = 0, round = 0;
  for (MapMarker* m : world.findObjectsOfType<MapMarker>()) {
    if (!m->markerImage || !m->markerImage->picture) continue;
    const std::string& name = m->markerImage->picture.get()->name;
    sea += name == "RadarMarkerSea";
    round += name == "RadarMarker";
  }
  EXPECT_GE(sea, 1);
  EXPECT_GE(round, 1);
}

}  // namespace
}  // namespace kestrel::test
