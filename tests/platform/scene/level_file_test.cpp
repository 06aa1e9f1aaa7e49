// Level files: units placed from templates with their own settings, paths on
// the ground, scenery scattered by seeded rules, and every bad entry named.

#include "platform/scene/level_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/core/layers.h"
#include "platform/math/mathf.h"
#include "platform/render/environment.h"
#include "platform/render/terrain.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/path_follower.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// A component that exists only for these tests, with one field for each kind of setting they try:
// a number with a lower bound, an integer, a reference and a list of references.
struct Armour : Component {
  KESTREL_COMPONENT(Armour)
  float power = 100;
  // The good level never sets this, so it shows that fields left out of "set" keep their default.
  // A bad entry gives it text to provoke the type error.
  int crew = 2;
  // References are written as paths. "./Turret/Gun" starts at the object that owns the component
  // and "../Landmark" at its parent, so a unit can point at its own parts or at its neighbours in
  // the level.
  Ref<GameObject> aim;
  std::vector<Ref<GameObject>> guns;
  static void describe(TypeBuilder<Armour>& b) {
    // The bound is what turns a setting of -3 into the error "must be at least 0, got -3".
    KESTREL_FIELD(b, power).atLeast(0);
    KESTREL_FIELD(b, crew);
    KESTREL_FIELD(b, aim);
    KESTREL_FIELD(b, guns);
  }
};

// The tests lean on these details. Tank has Armour on both the root and the turret, so a setting
// must reach the right one; only Truck has a PathFollower; and Rock starts at scale 2, so a
// scattered rock shows whether its random scale multiplies the template's own.
const char* kUnitTemplates = R"({ "templates": [
  { "name": "Tank", "components": [ { "type": "Armour", "fields": { "aim": "./Turret/Gun" } } ],
    "children": [ { "name": "Turret", "position": [0, 2, 0],
                    "components": [ { "type": "Armour", "fields": { "power": 5 } } ],
                    "children": [ { "name": "Gun", "position": [0, 0, 2] } ] } ] },
  { "name": "Truck", "components": [ { "type": "Armour" }, { "type": "PathFollower", "fields": { "speed": 6 } } ] },
  { "name": "Tree" },
  { "name": "Rock", "scale": [2, 2, 2] }
] })";

// A terrain with hills away from its flat centre.
const char* kTerrain = R"({"name": "Terrain", "components": [{"type": "Terrain", "fields": {
  "size": 1200, "resolution": 64, "heightScale": 40, "noiseScale": 200, "seed": 3,
  "flatRadius": 20, "blendDistance": 60}}]})";

// Tests write files into a temporary content folder, load a scene that refers to them, then
// inspect the world and the log. The fixture's world serves a test's main load, and tests that
// load repeatedly make a World of their own for each.
class LevelFileTest : public WorldTest {
 protected:
  LevelFileTest() : loader(dir.path(), registry) {
    // Another test of this program may have set the game's own checks; these levels are not the game's.
    scene::clearLevelChecks();
    // Registration comes before any load, because templates and level sections refer to these
    // classes by name.
    registry.add<Armour>();
    registry.add<PathFollower>();
    registry.add<Terrain>();
    registry.add<Environment>();
    write("templates/units.json", kUnitTemplates);
  }
  void write(const std::string& name, const std::string& text) {
    // An ofstream does not create missing folders, and names such as levels/test.json contain one.
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << text;
  }
  // A scene of a terrain (unless `withTerrain` is false) and the level object "Level" built from `level`.
  SceneLoadResult loadLevel(World& w, const std::string& level, bool withTerrain = true) {
    // The same file is overwritten by each call, so a test can load several levels in turn, given
    // a separate world for each.
    write("levels/test.json", level);
    // Without terrain a plain object takes its place, so the scene keeps its shape and the only
    // difference is that there is no ground to stand on.
    std::string scene = std::string(R"({"objects": [)") + (withTerrain ? kTerrain : R"({"name": "Flat"})") +
                        R"(, {"name": "Level", "level": "levels/test.json"}]})";
    return loader.loadText(w, scene, "test.json");
  }
  bool hasError(std::initializer_list<const char*> parts) const {
    for (const auto& line : log.lines()) {
      // All parts must be found in one error line, in any order; parts spread over several lines
      // do not match.
      bool all = line.level == LogLevel::Error;
      for (const char* p : parts) all = all && line.text.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  // Used in failure messages, to show what was logged when the expected error was not.
  std::string firstError() const {
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Error) return line.text;
    return "(no error)";
  }
  // Reads the fixture's own world and dereferences the result at once, so it is only for tests
  // that loaded an active terrain into that world.
  float ground(float x, float z) { return world.findObjectOfType<Terrain>()->heightAt(x, z); }

  // The loader is constructed from the folder and the registry, and members are built in the order
  // declared, so it must come last.
  TempDir dir{"kestrel-level"};
  ComponentRegistry registry;
  SceneLoader loader;
};

// Shared by the tests of good levels, which rely on its numbers. The units become Tank1, Tank2,
// Boss and Truck1, the truck's path doubles as the road that the forest keeps 10 away from, and
// weights of 3 to 1 make about a quarter of the 80 scattered objects rocks.
const char* kLevel = R"({
  "include": ["templates/units.json"],
  "objects": [ { "name": "Landmark", "position": [5, 0, 5] } ],
  "units": [
    { "place": "Tank", "at": [10, 0, 20], "heading": 90,
      "set": { "Armour.power": 300, "Turret/Armour.power": 7, "Armour.guns": ["./Turret/Gun", "../Landmark"] } },
    { "place": "Tank", "at": [-10, 0, 20] },
    { "place": "Tank", "name": "Boss", "at": [300, 1.5, 300], "ground": true, "scale": 2,
      "set": { "Armour.enabled": false } },
    { "place": "Truck", "at": [0, 0, 100], "ground": true, "set": { "PathFollower.loop": true },
      "path": [[0, 100], [0, 300], [200, 300]] }
  ],
  "scatter": [
    { "group": "Forest", "seed": 7, "templates": { "Tree": 3, "Rock": 1 }, "count": 80,
      "area": { "min": [-500, -500], "max": [500, 500] }, "spacing": 5, "ground": true, "scale": [0.5, 1.5],
      "keepOut": [ { "at": [0, 0], "radius": 80 }, { "paths": 10 } ] }
  ]
})";

TEST_F(LevelFileTest, PlacesUnitsWithTheirOwnSettingsUnderTheLevel) {
  SceneLoadResult r = loadLevel(world, kLevel);
  ASSERT_TRUE(r.ok) << r.errors.front();

  GameObject* tank = world.findByPath("Level/Tank1");
  ASSERT_NE(tank, nullptr) << "named after the template, counted from 1";
  EXPECT_TRUE(approxEqual(tank->transform().position(), Vector3(10, 0, 20)));
  EXPECT_NEAR(tank->transform().eulerAngles().y, 90, 1e-3f);
  Armour* a = tank->getComponent<Armour>();
  EXPECT_EQ(a->power, 300);
  EXPECT_EQ(a->crew, 2) << "only what is set differs";
  // The template gives the turret 5 and the unit gives the root 300, so 7 can only come from the
  // setting addressed to "Turret/Armour".
  EXPECT_EQ(tank->transform().find("Turret")->gameObject().getComponent<Armour>()->power, 7);
  ASSERT_EQ(a->aim.get(), &tank->transform().find("Turret/Gun")->gameObject())
      << "its own gun, not the template's";
  // Must stop the test on failure, since the next line indexes the second entry.
  ASSERT_EQ(a->guns.size(), 2u);
  EXPECT_EQ(a->guns[1].get(), world.findByPath("Level/Landmark"));
  // The turret turned with the tank: 2 forward of it is now 2 to its right.
  EXPECT_TRUE(approxEqual(a->aim->transform().position(), Vector3(12, 2, 20)));

  GameObject* second = world.findByPath("Level/Tank2");
  ASSERT_NE(second, nullptr);
  // The default of 100 shows that the first tank's settings went to that unit and not into the
  // template both are made from.
  EXPECT_EQ(second->getComponent<Armour>()->power, 100);

  GameObject* boss = world.findByPath("Level/Boss");
  ASSERT_NE(boss, nullptr);
  // On flat ground at height 0 the next check would pass even if "ground" were ignored, because
  // the height would be 1.5 either way.
  EXPECT_NE(ground(300, 300), 0) << "a spot in the hills";
  // For a unit on the ground, the y in "at" is a height above the terrain and not a world height.
  EXPECT_NEAR(boss->transform().position().y, ground(300, 300) + 1.5f, 1e-4f)
      << "stands 1.5 above the ground";
  EXPECT_TRUE(approxEqual(boss->transform().localScale(), Vector3(2, 2, 2)));
  EXPECT_FALSE(boss->getComponent<Armour>()->enabled());
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(LevelFileTest, APathOnTheGroundFollowsTheHillsAndClosesItsLoop) {
  ASSERT_TRUE(loadLevel(world, kLevel).ok);
  GameObject* truck = world.findByPath("Level/Truck1");
  ASSERT_NE(truck, nullptr);
  auto* f = truck->getComponent<PathFollower>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->loop);
  EXPECT_EQ(f->speed, 6);
  // Legs of 200, 200 and 283 (the way back) with a point about every 8 units.
  ASSERT_GE(f->points.size(), 80u);
  // The path gives only x and z, so the height of each point has to come from the terrain.
  EXPECT_TRUE(approxEqual(f->points.front(), Vector3(0, ground(0, 100), 100)));
  float longest = 0;
  for (size_t i = 0; i < f->points.size(); ++i) {
    // The remainder pairs the last point with the first, so the leg that closes the loop is
    // measured too. The three legs come to about 683 units, or some 85 points at 8 units apart,
    // which is why 80 is a fair lower bound.
    const Vector3 p = f->points[i], q = f->points[(i + 1) % f->points.size()];
    EXPECT_NEAR(p.y, ground(p.x, p.z), 1e-4f) << i;
    // Length is taken over x and z only, so a steep slope does not count as a long step.
    longest = std::max(longest, std::hypot(q.x - p.x, q.z - p.z));
  }
  EXPECT_LE(longest, 9.0f) << "no long leg through a hill, the way back included";
}

TEST_F(LevelFileTest, ScatteredSceneryKeepsOutOfTheZonesAndStandsOnTheGround) {
  ASSERT_TRUE(loadLevel(world, kLevel).ok);
  GameObject* forest = world.findByPath("Level/Forest");
  ASSERT_NE(forest, nullptr);
  Transform& t = forest->transform();
  ASSERT_EQ(t.childCount(), 80);
  // A reference into the truck's component, valid as long as that truck exists; nothing in this
  // test may reload or destroy it.
  const auto& road = world.findByPath("Level/Truck1")->getComponent<PathFollower>()->points;
  int rocks = 0;
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& g = t.getChild(i).gameObject();
    const Vector3 p = g.transform().position();
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix:
    // "Rock3" passes and "BigRock" does not.
    const bool rock = g.name().rfind("Rock", 0) == 0;
    rocks += rock;
    EXPECT_TRUE(rock || g.name().rfind("Tree", 0) == 0) << g.name();
    EXPECT_GT(std::hypot(p.x, p.z), 80) << g.name() << " on the helipad";
    // Measures to the sampled points of the path. These are at most 9 apart, so a tree standing on
    // the road between two of them would still be caught.
    for (const Vector3& q : road)
      EXPECT_GT(std::hypot(p.x - q.x, p.z - q.z), 10) << g.name() << " on the road";
    EXPECT_NEAR(p.y, ground(p.x, p.z), 1e-4f) << g.name();
    // The drawn scale multiplies the template's own, so a rock ends up between 1 and 3. Dividing
    // by 2 brings it back to the rule's range of 0.5 to 1.5.
    const float s = g.transform().localScale().x / (rock ? 2 : 1);  // a rock's template is twice the size
    EXPECT_GE(s, 0.5f);
    EXPECT_LE(s, 1.5f);
  }
  // A quarter of 80 is 20. The bounds are wide because the test is about the weights having an
  // effect, not about one exact draw.
  EXPECT_GT(rocks, 5);
  EXPECT_LT(rocks, 40);
  ASSERT_NE(world.findByPath("Level/Forest/Tree1"), nullptr);
}

TEST_F(LevelFileTest, TheScatterIsTheSameForTheSameSeedAndOtherForAnother) {
  // Each call loads into its own world and returns positions in child order, so comparing two
  // results checks the order of placement as well as the places.
  auto places = [&](const std::string& level) {
    World w;
    SceneLoadResult r = loadLevel(w, level);
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    std::vector<Vector3> at;
    GameObject* forest = w.findByPath("Level/Forest");
    // A missing forest yields an empty list instead of a crash, and the size checks below then
    // fail. ASSERT macros cannot be used here because the lambda returns a value.
    for (int i = 0; forest && i < forest->transform().childCount(); ++i)
      at.push_back(forest->transform().getChild(i).position());
    return at;
  };
  const std::string level = kLevel;
  const auto a = places(level), b = places(level);
  ASSERT_EQ(a.size(), 80u);
  EXPECT_EQ(a, b);
  std::string reseeded = level;
  // The text searched for is 9 characters long, as is its replacement. If the seed in kLevel were
  // changed, find would return npos and replace would throw.
  reseeded.replace(reseeded.find("\"seed\": 7"), 9, "\"seed\": 9");
  const auto c = places(reseeded);
  // Checked first because lists of different lengths would count as different whatever the seed
  // did.
  ASSERT_EQ(c.size(), 80u);
  EXPECT_NE(a, c);
}

TEST_F(LevelFileTest, TemplateFilesAreMadeOnceWhenTheSceneAndTheLevelBothAskForThem) {
  // Scene and level both include the same file. A clean result together with Tree1 shows that the
  // second request neither fails nor leaves the level without its templates.
  write("levels/test.json",
        R"({"include": ["templates/units.json"], "units": [{"place": "Tree", "at": [0, 0, 0]}]})");
  SceneLoadResult r = loader.loadText(world, R"({"include": ["templates/units.json"],
      "objects": [{"name": "Level", "level": "levels/test.json"}]})",
                                      "test.json");
  EXPECT_TRUE(r.ok) << r.errors.front();
  EXPECT_NE(world.findByPath("Level/Tree1"), nullptr);
}

// Each bad entry is an error naming the file and the entry; the good unit
// beside it and the rest of the level are still built.
TEST_F(LevelFileTest, BadEntriesAreNamedAndTheRestStillLoads) {
  struct Case {
    const char* what;   // "units", "scatter" or "file": where `entry` goes
    const char* entry;  // a unit, a rule, or the top level's extra keys
    // Pieces that must all appear in one error line: usually where the entry is, then what is
    // wrong with it.
    std::vector<const char*> expect;
    // Rows leave this out unless they need a scene without ground, as the two "no terrain" rows
    // do.
    bool withTerrain = true;
  };
  // A bad unit follows the good one and is units[1], while a bad rule stands alone as scatter[0].
  // Errors in "set", "path" or "scale" also carry the object's path, such as Level/Tank1. In the
  // spacing row the circle is only 18 across, so no two trees can stand 20 apart and just 1 of 50
  // is placed.
  const Case cases[] = {
      {"units",
       R"({"place": "Tnak", "at": [0, 0, 0]})",
       {"levels/test.json: units[1] (Tnak): place", "no template named \"Tnak\""}},
      {"units", R"({"at": [0, 0, 0]})", {"units[1]: place", "expected the name of a template"}},
      {"units", R"({"place": "Tank"})", {"units[1] (Tank): at", "a unit needs a place"}},
      {"units", R"({"place": "Tank", "at": [0, 0]})", {"units[1] (Tank): at", "3 numbers"}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "headin": 90})",
       {"units[1]", "unknown key \"headin\""}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "heading": "east"})",
       {"units[1] (Tank): heading", "expected degrees"}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "set": {"Armour.powr": 3}})",
       {"levels/test.json: Level/Tank1 (units[1]): set \"Armour.powr\"", "no such field"}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "set": {"Armour.power": -3}})",
       {"Level/Tank1 (units[1]): set \"Armour.power\"", "must be at least 0, got -3"}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "set": {"Armour.crew": "two"}})",
       {"set \"Armour.crew\"", "expected an integer"}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "set": {"Armor.power": 3}})",
       {"set \"Armor.power\"", "unknown component class \"Armor\""}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "set": {"PathFollower.speed": 3}})",
       {"set \"PathFollower.speed\"", "\"Tank1\" has no PathFollower to set"}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "set": {"Hatch/Armour.power": 3}})",
       {"set \"Hatch/Armour.power\"", "no child \"Hatch\""}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "set": {"power": 3}})",
       {"set \"power\"", "expected \"Class.field\""}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "set": {"Armour.aim": "Nowhere"}})",
       {"set \"Armour.aim\"", "no object at \"Nowhere\""}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "path": [[0, 0], [5, 5]]})",
       {"Level/Tank1 (units[1]): path", "no PathFollower"}},
      {"units",
       R"({"place": "Truck", "at": [0, 0, 0], "path": [[0, 0], [5]]})",
       {"Level/Truck1 (units[1]): path[1]", "expected a point [x, z]"}},
      {"units",
       R"({"place": "Tank", "at": [0, 0, 0], "ground": true})",
       {"units[1] (Tank): ground", "no terrain"},
       false},
      {"units",
       R"({"place": "Tank", "name": "Good", "at": [0, 0, 0]})",
       {"units[1] (Tank): name", "another object of this level is named \"Good\""}},
      {"units", R"({"place": "Tank", "at": [0, 0, 0], "scale": 0})", {"(units[1]): scale", "above 0"}},
      {"units", "7", {"levels/test.json: units[1]", "expected an object"}},
      {"scatter",
       R"({"templates": {"Tree": 1}, "count": 3, "area": {"center": [0, 0], "radius": 9}})",
       {"levels/test.json: scatter[0]: seed", "a rule needs a seed"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Bush": 1}, "count": 3, "area": {"center": [0, 0], "radius": 9}})",
       {"scatter[0]: templates", "no template named \"Bush\""}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 0}, "count": 3, "area": {"center": [0, 0], "radius": 9}})",
       {"scatter[0]: templates", "weight of \"Tree\" must be a number above 0"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "area": {"center": [0, 0], "radius": 9}})",
       {"scatter[0]: count", "either a count or a density"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "density": 1, "area": {"center": [0, 0], "radius": 9}})",
       {"scatter[0]: count", "either a count or a density"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 9000, "area": {"center": [0, 0], "radius": 9}})",
       {"scatter[0]: count", "from 0 to 5000"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "density": 900, "area": {"min": [-500, -500], "max": [500, 500]}})",
       {"scatter[0]: density", "more than 5000"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "area": {"center": [0, 0], "radius": -9}})",
       {"scatter[0]: area", "r above 0"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "area": {"min": [5, 5], "max": [0, 0]}})",
       {"scatter[0]: area", "min lies beyond max"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "area": {"center": [0, 0], "radius": 9}, "keepOut": [{"at": [0, 0]}]})",
       {"scatter[0]: keepOut[0]", "a zone is"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "area": {"center": [0, 0], "radius": 9}, "keepOut": [{"from": [0, 0], "to": [1], "width": 3}]})",
       {"scatter[0]: keepOut[0]", "expected a point [x, z]"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "area": {"center": [0, 0], "radius": 9}, "altitude": [0, 9]})",
       {"scatter[0]: altitude", "only a rule on the ground"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "area": {"center": [0, 0], "radius": 9}, "scale": [2, 1]})",
       {"scatter[0]: scale", "runs backwards"}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "area": {"center": [0, 0], "radius": 9}, "ground": true})",
       {"scatter[0]: ground", "no terrain"},
       false},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 3, "area": {"center": [0, 0], "radius": 9}, "sead": 2})",
       {"scatter[0]", "unknown key \"sead\""}},
      {"scatter",
       R"({"seed": 1, "templates": {"Tree": 1}, "count": 50, "area": {"center": [0, 0], "radius": 9}, "spacing": 20})",
       {"scatter[0]", "placed 1 of 50"}},
      {"file", R"("unitz": [])", {"levels/test.json", "unknown key \"unitz\""}},
      {"file", R"("scatter": {})", {"levels/test.json: scatter", "expected an array"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    log.clear();
    World w;
    const std::string what = c.what;
    // Naming this unit keeps it from using up a number, so the bad tank beside it is still Tank1
    // in the expected errors. The name also gives the duplicate-name row something to clash with.
    const std::string good = R"({"place": "Tank", "name": "Good", "at": [1, 0, 1]})";
    // The include opens the JSON object and each branch below closes it. The good unit is in all
    // three forms, so its survival can be checked for every row.
    std::string text = R"({"include": ["templates/units.json"], )";
    if (what == "units")
      text += R"("units": [)" + good + ", " + c.entry + "]}";
    else if (what == "scatter")
      text += R"("units": [)" + good + R"(], "scatter": [)" + c.entry + "]}";
    else
      text += R"("units": [)" + good + "], " + c.entry + "}";
    SceneLoadResult r = loadLevel(w, text, c.withTerrain);
    EXPECT_FALSE(r.ok);
    bool found = false;
    // The same match as hasError, written out because that takes an initializer_list and the row
    // holds a vector.
    for (const auto& line : log.lines()) {
      bool all = line.level == LogLevel::Error;
      for (const char* p : c.expect) all = all && line.text.find(p) != std::string::npos;
      found |= all;
    }
    EXPECT_TRUE(found) << "got: " << firstError();
    EXPECT_NE(w.findByPath("Level/Good"), nullptr) << "the good unit is still placed";
  }
}

TEST_F(LevelFileTest, ALevelFileThatIsMissingBrokenOrBuiltTwiceIsNamed) {
  SceneLoadResult r = loader.loadText(world, R"({"objects": [{"name": "Level", "level": "levels/none.json"},
      {"name": "After"}]})",
                                      "test.json");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(hasError({"test.json: Level: level", "\"levels/none.json\" does not exist"})) << firstError();
  // The object after the failed one must exist, so a missing level file does not end the load of
  // the scene.
  EXPECT_NE(world.findByPath("After"), nullptr);

  // The text breaks off inside an array, so the parser fails before any entry is read.
  write("levels/broken.json", R"({"units": [)");
  // Cleared between the steps, so that each check sees only the errors of its own load.
  log.clear();
  loader.loadText(world, R"({"objects": [{"name": "L", "level": "levels/broken.json"}]})", "test.json");
  EXPECT_TRUE(hasError({"levels/broken.json", "is not valid JSON"})) << firstError();

  write("levels/one.json",
        R"({"include": ["templates/units.json"], "units": [{"place": "Tree", "at": [0, 0, 0]}]})");
  log.clear();
  World w;
  loader.loadText(
      w,
      R"({"objects": [{"name": "A", "level": "levels/one.json"}, {"name": "B", "level": "levels/one.json"}]})",
      "test.json");
  // The error goes to the second user of the file, and A keeps the tree it was given.
  EXPECT_TRUE(hasError({"test.json: B: level", "already built"})) << firstError();
  EXPECT_NE(w.findByPath("A/Tree1"), nullptr);

  log.clear();
  // The level file exists and has already loaded once, so the refusal can only be about a template
  // holding it.
  loader.loadText(w, R"({"templates": [{"name": "T", "level": "levels/one.json"}]})", "test.json");
  EXPECT_TRUE(hasError({"test.json: T: level", "a template cannot hold a level"})) << firstError();
}

TEST_F(LevelFileTest, AnInactiveLevelWakesNothingUntilItIsActivated) {
  write("levels/test.json",
        R"({"include": ["templates/units.json"], "units": [{"place": "Tank", "at": [0, 0, 0]}]})");
  SceneLoadResult r = loader.loadText(world, R"({"objects": [{"name": "Level", "active": false,
      "level": "levels/test.json"}]})",
                                      "test.json");
  ASSERT_TRUE(r.ok) << r.errors.front();
  // The tank is built although its level is inactive; only its waking waits.
  GameObject* tank = world.findByPath("Level/Tank1");
  ASSERT_NE(tank, nullptr);
  EXPECT_FALSE(tank->activeInHierarchy());
  // Only the parent is switched. The tank becomes active through the hierarchy, which shows that
  // its own flag was not turned off during loading.
  world.findByPath("Level")->setActive(true);
  EXPECT_TRUE(tank->activeInHierarchy());
}

// Two levels of one scene, each with its own ground and sky, as the mission holds them.
TEST_F(LevelFileTest, EachLevelStandsOnItsOwnTerrainAndOnlyTheActiveOnesSettingIsFound) {
  write("levels/hills.json", R"({"include": ["templates/units.json"],
    "environment": {"fogColor": [0.9, 0.6, 0.4], "fogEnd": 900},
    "terrain": {"size": 1200, "resolution": 64, "heightScale": 60, "noiseScale": 200, "seed": 5,
                "flatRadius": 20, "blendDistance": 60},
    "units": [{"place": "Tank", "at": [300, 0, 300], "ground": true}]})");
  // The flat radius of 5000 reaches far past a terrain 1200 wide, so the ground is level
  // everywhere and any spot should read -12.
  write("levels/sea.json", R"({"include": ["templates/units.json"],
    "terrain": {"height": -12, "size": 1200, "resolution": 8, "flatRadius": 5000, "waterLevel": 9},
    "units": [{"place": "Tank", "at": [300, 0, 300], "ground": true}]})");
  // Both levels start inactive, so neither terrain is visible to a search of the world while units
  // are placed. Each tank can stand correctly only if its height comes from the terrain of its own
  // level.
  SceneLoadResult r = loader.loadText(world, R"({"objects": [
      {"name": "Hills", "active": false, "level": "levels/hills.json"},
      {"name": "Sea", "active": false, "level": "levels/sea.json"}]})",
                                      "test.json");
  ASSERT_TRUE(r.ok) << r.errors.front();
  GameObject* hills = world.findByPath("Hills/Terrain");
  GameObject* sea = world.findByPath("Sea/Terrain");
  ASSERT_TRUE(hills && sea);
  const Terrain& hillGround = *hills->getComponent<Terrain>();
  EXPECT_EQ(hillGround.seed, 5);
  EXPECT_NEAR(world.findByPath("Hills/Tank1")->transform().position().y, hillGround.heightAt(300, 300),
              1e-4f);
  // Adding 12 is the distance from -12. Without a clear difference here, the hill tank's height
  // would also fit if it had been placed on the sea floor.
  EXPECT_GT(std::abs(hillGround.heightAt(300, 300) + 12), 1) << "the hills are not the sea floor";
  EXPECT_NEAR(world.findByPath("Sea/Tank1")->transform().position().y, -12, 1e-4f) << "on the flat sea floor";
  EXPECT_NEAR(sea->getComponent<Terrain>()->heightAt(0, 0), -12, 1e-4f);
  ASSERT_NE(world.findByPath("Hills/Environment"), nullptr);
  EXPECT_FLOAT_EQ(world.findByPath("Hills/Environment")->getComponent<Environment>()->fogEnd, 900);

  // The renderer's lookups see only the level in play.
  EXPECT_EQ(world.findObjectOfType<Terrain>(), nullptr);
  EXPECT_EQ(Environment::find(world), nullptr);
  world.findByPath("Sea")->setActive(true);
  EXPECT_EQ(world.findObjectOfType<Terrain>(), sea->getComponent<Terrain>());
  EXPECT_EQ(Environment::find(world), nullptr) << "the sea level has no sky of its own";
  // Switched off before the hills come on, so that two terrains are never active together and the
  // search has one possible answer.
  world.findByPath("Sea")->setActive(false);
  world.findByPath("Hills")->setActive(true);
  EXPECT_EQ(world.findObjectOfType<Terrain>(), &hillGround);
  EXPECT_NE(Environment::find(world), nullptr);
}

// A bad field of the component is reported at the object, as in "Level/Terrain: Terrain.size". The
// key "height" is reported against the file's section instead, and is accepted for the terrain
// alone.
TEST_F(LevelFileTest, BadSettingsAreNamedWithTheFileAndSection) {
  const struct {
    const char* level;
    const char* error;
  } cases[] = {
      {R"({"terrain": {"size": -5}})", "levels/test.json: Level/Terrain: Terrain.size"},
      {R"({"terrain": {"hills": 5}})", "hills"},
      {R"({"terrain": {"height": "low"}})", "levels/test.json: terrain: height"},
      {R"({"environment": {"height": 3}})", "only the terrain has a height"},
      {R"({"environment": {"fogEnd": "far"}})", "fogEnd"},
      {R"({"environment": [1, 2]})", "levels/test.json: environment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // A new world for each row, so objects left by one bad level cannot affect the next.
    World w;
    log.clear();
    SceneLoadResult r = loadLevel(w, c.level);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(hasError({c.error})) << firstError();
  }
}

TEST_F(LevelFileTest, ALevelCheckNamesTheFileOfALevelThatFailsIt) {
  // A check is given the root object of the built level and returns an empty string to pass, or
  // the complaint to fail it. Checks are held outside the loader and the world, so one set here
  // would outlive this test.
  scene::setLevelCheck("trees", [](const GameObject& level) {
    return level.transform().find("Tree1") ? "" : std::string("no tree to hide behind");
  });
  SceneLoadResult bare = loadLevel(world, R"({"include": ["templates/units.json"],
      "units": [{"place": "Rock", "at": [0, 0, 0]}]})");
  // The first world already holds a "Level", so the second load gets its own and the two results
  // stay independent.
  World w;
  log.clear();
  SceneLoadResult wooded = loadLevel(w, R"({"include": ["templates/units.json"],
      "units": [{"place": "Tree", "at": [0, 0, 0]}]})");
  // Removed before the expectations, because a failed ASSERT returns at once and would leave the
  // check in force for later tests in the same program.
  scene::setLevelCheck("trees", nullptr);
  EXPECT_FALSE(bare.ok);
  ASSERT_FALSE(bare.errors.empty());
  // The whole string is compared: the level file's name is put in front of the text that the check
  // returned.
  EXPECT_EQ(bare.errors.front(), "levels/test.json: no tree to hide behind");
  EXPECT_TRUE(wooded.ok) << wooded.errors.front();
}

}  // namespace
}  // namespace kestrel::test
