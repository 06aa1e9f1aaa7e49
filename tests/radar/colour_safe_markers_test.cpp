// With the colour-safe setting on, the radar's icons take a shape by the
// unit's kind; off, each icon has its own picture back.

#include "radar/colour_safe_markers.h"

#include <gtest/gtest.h>

#include "enemies/enemy_ai_script.h"
#include "platform/prefs/settings_store.h"
#include "radar_fixture.h"

namespace kestrel::test {
namespace {

class ColourSafeTest : public RadarTest {
 protected:
  ColourSafeTest() { SettingsStore::setCurrent(&settings); }
  ~ColourSafeTest() override { SettingsStore::setCurrent(nullptr); }

  MapMarker& unit(EnemyAIScript::Enemy kind, Vector3 at) {
    MapMarker& m = mark(at);
    // Only its kind is read; the unit itself takes no part.
    EnemyAIScript& ai = m.gameObject().addComponent<EnemyAIScript>();
    ai.setEnabled(false);
    ai.CurrentEnemy = kind;
    return m;
  }
  static std::string shown(const MapMarker& m) { return m.markerImage->picture.get()->name; }

  SettingsStore settings;
};

TEST_F(ColourSafeTest, ShapesFollowTheKindAndTheSetting) {
  build();
  ColourSafeMarkers& safe = world.createObject("ColourSafe").addComponent<ColourSafeMarkers>();
  safe.airMarker = testPicture("Air");
  safe.seaMarker = testPicture("Sea");
  safe.groundMarker = testPicture("Ground");
  using E = EnemyAIScript::Enemy;
  const struct {
    E kind;
    const char* shape;
  } cases[] = {{E::Helicopter, "Air"},         {E::PatrolBoat, "Sea"},
               {E::BigWarship, "Sea"},         {E::Tank, "Ground"},
               {E::Truck, "Ground"},           {E::Soldier, "SpriteMarker"},
               {E::WatchTower, "SpriteMarker"}};
  std::vector<MapMarker*> markers;
  for (const auto& c : cases) markers.push_back(&unit(c.kind, {0, 0, 3}));
  step();
  for (MapMarker* m : markers) EXPECT_EQ(shown(*m), "SpriteMarker") << "off by default";

  settings.setFlag("hud.colourSafeMarkers", true);
  step();
  for (std::size_t i = 0; i < markers.size(); ++i) EXPECT_EQ(shown(*markers[i]), cases[i].shape) << i;

  // A unit that comes later gets its shape at the next look.
  MapMarker& late = unit(E::Helicopter, {0, 0, 4});
  run(0.6f);
  EXPECT_EQ(shown(late), "Air");

  settings.setFlag("hud.colourSafeMarkers", false);
  step();
  for (MapMarker* m : markers) EXPECT_EQ(shown(*m), "SpriteMarker");
}

}  // namespace
}  // namespace kestrel::test
