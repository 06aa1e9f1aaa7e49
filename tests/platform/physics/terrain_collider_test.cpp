// The terrain's solid ground: queries and bodies meet the surface the terrain
// draws and Terrain::heightAt reports.

#include "platform/physics/terrain_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "physics_fixture.h"
#include "platform/core/layers.h"
#include "platform/math/random.h"
#include "platform/physics/height_grid.h"
#include "platform/physics/physics_components.h"
#include "platform/render/terrain.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "support/temp_dir.h"

namespace kestrel::test {
namespace {

// Hills around a flat centre, a little raised, on layer Terrain. Coarse cells
// (10 m) make the diagonal of each cell matter.
class TerrainColliderTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    hills = &makeHills("hills");
  }
  GameObject& makeHills(const std::string& name, Transform* parent = nullptr) {
    GameObject& g = world.createObject(name, parent);
    g.transform().setPosition({30, 2, -20});
    g.setLayer(Layers::nameToLayer("Terrain"));
    Terrain& t = g.addComponent<Terrain>();
    t.size = 400;
    t.resolution = 40;
    t.heightScale = 60;
    t.noiseScale = 90;
    t.seed = 11;
    t.flatRadius = 30;
    t.blendDistance = 50;
    g.addComponent<TerrainCollider>();
    return g;
  }
  const Terrain& terrain() const { return *hills->getComponent<Terrain>(); }
  float ground(Vector3 p) const { return terrain().heightAt(p.x, p.z); }

  // The first point along the ray at or under the surface, found by small
  // steps over heightAt and refined by halving: the reference the collider
  // must agree with. Only points over the field count.
  std::optional<float> march(Vector3 origin, Vector3 dir, float length) const {
    const float half = terrain().size * 0.5f;
    const Vector3 c = hills->transform().position();
    auto under = [&](float t) {
      const Vector3 p = origin + dir * t;
      return std::fabs(p.x - c.x) <= half && std::fabs(p.z - c.z) <= half && p.y <= ground(p);
    };
    if (under(0)) return std::nullopt;  // starts in the ground
    const float stepLength = 0.05f;
    for (float t = stepLength; t <= length; t += stepLength) {
      if (!under(t)) continue;
      float lo = t - stepLength, hi = t;
      for (int i = 0; i < 30; ++i) ((under((lo + hi) / 2)) ? hi : lo) = (lo + hi) / 2;
      return hi;
    }
    return std::nullopt;
  }

  GameObject* hills = nullptr;
};

TEST_F(TerrainColliderTest, DownRaysLandOnTheDrawnSurfaceEverywhere) {
  // Seeded points all over the field, both halves of many cells: a field cut
  // along the other diagonal, shifted or turned, misses by metres on hills.
  Random random(5);
  const Vector3 c = hills->transform().position();
  float worst = 0;
  for (int k = 0; k < 300; ++k) {
    const Vector3 top(c.x + random.range(-199.0f, 199.0f), 200, c.z + random.range(-199.0f, 199.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(top, {0, -1, 0}, 400, hit)) << top.x << ", " << top.z;
    worst = std::max(worst, std::fabs(hit.point.y - ground(top)));
    EXPECT_NEAR(hit.distance, top.y - hit.point.y, 1e-3f);
    EXPECT_GT(hit.normal.y, 0) << "the upper face";
    EXPECT_EQ(hit.gameObject(), hills);
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
  EXPECT_LT(worst, 2e-3f);
}

struct TerrainRay {
  const char* name;
  Vector3 from, direction;  // from: relative to the terrain's centre, at its height
  bool hits;                // what the case is meant to show
};

TEST_F(TerrainColliderTest, RaysMeetTheHillsWhereTheHeightsSayTheyDo) {
  const Vector3 c = hills->transform().position();
  // The surface is flat between its vertices: the highest one is the peak.
  const float cell = terrain().cellSize(), half = terrain().size / 2;
  Vector3 peak(0, -1e9f, 0);
  for (int i = 0; i <= terrain().cells(); ++i)
    for (int j = 0; j <= terrain().cells(); ++j)
      if (c.y + terrain().gridHeight(i, j) > peak.y)
        peak = Vector3(c.x - half + i * cell, c.y + terrain().gridHeight(i, j), c.z - half + j * cell);
  // A point on the peak's slope, towards the centre.
  const Vector3 towardCentre = Vector3(c.x - peak.x, 0, c.z - peak.z).normalized();
  Vector3 slope = peak + towardCentre * 12;
  slope.y = ground(slope);
  // A valley: the lowest line through the field along x at some z, found from the heights.
  float valleyZ = 0, valleyTop = 1e9f;
  for (float z = -150; z <= 150; z += 5) {
    float top = -1e9f;
    for (float x = -199; x <= 199; x += 2) top = std::max(top, ground(c + Vector3(x, 0, z)));
    if (top < valleyTop) valleyTop = top, valleyZ = z;
  }
  const Vector3 aboveSlope = slope + Vector3(-15, 25, 10);
  const Vector3 level((c.x + peak.x) / 2, (c.y + peak.y) / 2, (c.z + peak.z) / 2);
  const TerrainRay cases[] = {
      {"down onto a slope", aboveSlope - c, slope - aboveSlope, true},
      {"sideways into the peak's hillside", Vector3(0, level.y - c.y, 0),
       Vector3(peak.x - c.x, 0, peak.z - c.z), true},
      {"along a valley, over its floor", {-199, valleyTop - c.y + 3, valleyZ}, {1, 0, 0}, false},
      {"from below, up through the ground", {100, -30, 100}, {0, 1, 0}, false},
      {"over every hill", {-199, peak.y - c.y + 1, 0}, {1, 0, 0.2f}, false},
  };
  for (const TerrainRay& tc : cases) {
    SCOPED_TRACE(tc.name);
    const Vector3 origin = c + tc.from;
    const Vector3 dir = tc.direction.normalized();
    const std::optional<float> expected = march(origin, dir, 450);
    ASSERT_EQ(expected.has_value(), tc.hits) << "the case does not show what it says";
    RaycastHit hit;
    const bool got = Physics::raycast(origin, dir, 450, hit);
    ASSERT_EQ(got, tc.hits);
    if (!got) continue;
    EXPECT_NEAR(hit.distance, *expected, 0.01f);
    EXPECT_NEAR(hit.point.y, ground(hit.point), 2e-3f);
    EXPECT_LT(dot(hit.normal, dir), 0) << "the face toward the ray";
    EXPECT_EQ(hit.collider->gameObject().layer(), Layers::nameToLayer("Terrain"));
    // Masks see the layer like any other.
    EXPECT_FALSE(Physics::raycast(origin, dir, 450, hit, ~Layers::mask({"Terrain"})));
  }
}

// Levels as the mission holds them: each built inactive from its file, its
// terrain made solid by the loader; only the level in play is there.
TEST_F(TerrainColliderTest, OnlyTheActiveLevelsGroundIsThere) {
  world.destroy(*hills);
  step(1, 0);
  TempDir dir("kestrel-terrain");
  auto write = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir.path() / name).parent_path());
    std::ofstream(dir.path() / name) << text;
  };
  const char* hillsFields = R"("size": 400, "resolution": 40, "heightScale": 60, "noiseScale": 90, "seed": 11,
      "flatRadius": 30, "blendDistance": 50)";
  write("levels/hills.json", std::string(R"({"terrain": {"height": 2, )") + hillsFields + "}}");
  write("levels/sea.json",
        R"({"terrain": {"height": -12, "size": 400, "resolution": 4, "flatRadius": 5000}})");
  ComponentRegistry registry;
  registry.add<Terrain>();
  registerPhysicsComponents(registry);
  SceneLoadResult r = SceneLoader(dir.path(), registry)
                          .loadText(world, R"({"objects": [
      {"name": "Hills", "active": false, "level": "levels/hills.json"},
      {"name": "Sea", "active": false, "level": "levels/sea.json"}]})",
                                    "test.json");
  ASSERT_TRUE(r.ok) << r.errors.front();
  GameObject* land = world.findByPath("Hills/Terrain");
  ASSERT_NE(land, nullptr);
  EXPECT_NE(land->getComponent<TerrainCollider>(), nullptr);
  EXPECT_EQ(land->layer(), Layers::nameToLayer("Terrain"));
  const Terrain& t = *land->getComponent<Terrain>();

  const Vector3 top(120, 200, 120);
  auto groundFound = [&]() -> std::optional<float> {
    RaycastHit hit;
    if (!Physics::raycast(top, {0, -1, 0}, 400, hit)) return std::nullopt;
    return hit.point.y;
  };
  ASSERT_GT(std::fabs(t.heightAt(top.x, top.z) + 12), 1) << "the hill is not the sea floor";
  EXPECT_FALSE(groundFound()) << "no level in play";
  world.findByPath("Hills")->setActive(true);
  ASSERT_TRUE(groundFound());
  EXPECT_NEAR(*groundFound(), t.heightAt(top.x, top.z), 2e-3f);
  world.findByPath("Hills")->setActive(false);
  world.findByPath("Sea")->setActive(true);
  ASSERT_TRUE(groundFound());
  EXPECT_NEAR(*groundFound(), -12, 2e-3f) << "the sea floor, not the hill of the level before";
}

TEST_F(TerrainColliderTest, AReshapedTerrainIsMetWhereItNowIs) {
  const Vector3 top = hills->transform().position() + Vector3(150, 300, -120);
  const float before = ground(top);
  hills->getComponent<Terrain>()->heightScale = 150;
  hills->transform().setPosition(hills->transform().position() + Vector3(0, 5, 0));
  physicsSteps();
  ASSERT_GT(std::fabs(ground(top) - before), 1) << "the change moves this point";
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(top, {0, -1, 0}, 600, hit));
  EXPECT_NEAR(hit.point.y, ground(top), 2e-3f);
}

// The peak: the highest vertex of the field.
Vector3 peakOf(const Terrain& t) {
  const Vector3 c = t.transform().position();
  const float cell = t.cellSize(), half = t.size / 2;
  Vector3 peak(0, -1e9f, 0);
  for (int i = 0; i <= t.cells(); ++i)
    for (int j = 0; j <= t.cells(); ++j)
      if (c.y + t.gridHeight(i, j) > peak.y)
        peak = Vector3(c.x - half + i * cell, c.y + t.gridHeight(i, j), c.z - half + j * cell);
  return peak;
}

// A body driven into the ground keeps out of it, as a helicopter pushed by
// its engine would: level at a hillside, or straight down onto a slope.
TEST_F(TerrainColliderTest, ABodyDrivenIntoTheHillsideIsStopped) {
  const Vector3 c = hills->transform().position();
  const Vector3 peak = peakOf(terrain());
  const Vector3 towardPeak = Vector3(peak.x - c.x, 0, peak.z - c.z).normalized();
  Vector3 slope = peak - towardPeak * 12;
  slope.y = ground(slope);
  Vector3 before = peak - towardPeak * 60;  // where the run at the hill starts
  before.y = std::max(ground(before) + 3, (c.y + peak.y) / 2);
  ASSERT_LT(before.y, peak.y - 3) << "the run meets the hill";
  struct Drive {
    const char* name;
    Vector3 start, push;  // push: an acceleration
  } drives[] = {
      {"level at the peak", before, towardPeak * 40},
      {"down onto the slope", slope + Vector3(0, 8, 0), {0, -40, 0}},
  };
  for (const Drive& d : drives) {
    SCOPED_TRACE(d.name);
    messages().clear();
    GameObject& craft = world.createObject("craft");
    craft.transform().setPosition(d.start);
    craft.addComponent<BoxCollider>().setSize({2, 2, 2});
    Rigidbody& rb = body(craft, 900, false);
    rb.setDrag(1.4f);  // a helicopter's: the push's top speed is about 29 m/s
    rb.setAngularDrag(8);
    craft.addComponent<Probe>();
    for (int i = 0; i < 250; ++i) {  // 5 s: the run to the hill takes under 3
      rb.addForce(d.push, ForceMode::Acceleration);
      physicsSteps();
      const Vector3 p = craft.transform().position();
      // Half a metre of its 1 m half size: the box's centre is never in the ground.
      ASSERT_GT(p.y, ground(p) + 0.5f) << "into the ground after " << i << " steps";
    }
    EXPECT_EQ(count("craft CollisionEnter hills"), 1);
    EXPECT_EQ(craft.getComponent<Probe>()->lastEnter.rigidbody, nullptr) << "the ground is static";
    world.destroy(craft);
    step(1, 0);
  }
}

TEST_F(TerrainColliderTest, ABodyLetGoOverASlopeComesToRestOnIt) {
  const Vector3 c = hills->transform().position();
  const Vector3 peak = peakOf(terrain());
  const Vector3 slope = peak - Vector3(peak.x - c.x, 0, peak.z - c.z).normalized() * 12;
  GameObject& crate = world.createObject("crate");
  crate.transform().setPosition(Vector3(slope.x, ground(slope) + 8, slope.z));
  crate.addComponent<BoxCollider>().setSize({2, 2, 2});
  // Held first, as a kinematic body the ground does not pair with; then let go.
  Rigidbody& rb = body(crate, 50);
  rb.setKinematic(true);
  physicsSteps(5);
  rb.setKinematic(false);
  run(5);
  const Vector3 rest = crate.transform().position();
  EXPECT_GT(rest.y, ground(rest) + 0.5f);
  EXPECT_LT(rest.y, ground(rest) + 2) << "on the ground, not hovering";
}

// A 45 degree ramp: heights rise 1 m for every metre along x. Along the slope
// the perpendicular distance is the vertical drop / sqrt(2), so an exact test
// and a straight-down test tell apart.
TEST(HeightGridTest, ASphereTouchesTheGroundExactly) {
  HeightGrid ramp;
  ramp.cells = 4;
  ramp.cellSize = 10;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) ramp.heights.push_back(static_cast<float>(i) * 10 - 20);
  ramp.minHeight = -20;
  ramp.maxHeight = 20;
  const Vector3 up(-1, 1, 0);  // the ramp's normal, not unit
  const Vector3 onRamp(0, 0, 0);
  const float d = 3;
  const Vector3 offRamp = onRamp + up.normalized() * d;
  struct Case {
    const char* name;
    Vector3 centre;
    float radius;
    bool touches;
  } cases[] = {
      {"just short of the slope", offRamp, d * 0.95f, false},
      {"just reaching the slope, though the drop is longer", offRamp, d * 1.05f, true},
      {"under the surface", {5, -10, 5}, 0.5f, true},
      {"over the field's edge, out of reach", {-24, -20, 0}, 3.5f, false},
      {"beside the field's edge, within reach", {-23, -20, 0}, 3.5f, true},
      {"above the highest point", {18, 25, 0}, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ramp.touchesSphere(c.centre, c.radius), c.touches);
  }
  EXPECT_FALSE(ramp.contains(offRamp));
  EXPECT_TRUE(ramp.contains({0, -0.01f, 3}));
}

TEST_F(TerrainColliderTest, SpheresNearTheSurface) {
  const Vector3 c = hills->transform().position();
  const int terrainLayer = Layers::nameToLayer("Terrain");
  std::vector<Collider*> touching;
  struct Overlap {
    const char* name;
    Vector3 at;  // relative to the surface point below
    float radius;
    bool touches;
  } overlaps[] = {
      {"over the flat centre, in reach", {0, 1.5f, 0}, 2, true},
      {"over the flat centre, out of reach", {0, 2.5f, 0}, 2, false},
      {"in the ground", {0, -4, 0}, 0.5f, true},
  };
  for (const Overlap& o : overlaps) {
    SCOPED_TRACE(o.name);
    const Vector3 centre = Vector3(c.x, c.y, c.z) + o.at;
    EXPECT_EQ(Physics::overlapSphere(centre, o.radius, touching), o.touches ? 1 : 0);
    if (o.touches) {
      EXPECT_EQ(touching.front()->gameObject().layer(), terrainLayer);
    }
  }

  // Swept down onto the flat centre, the sphere stops with its bottom on the ground.
  RaycastHit hit;
  ASSERT_TRUE(Physics::sphereCast(c + Vector3(0, 20, 0), 2, {0, -1, 0}, 50, hit));
  EXPECT_NEAR(hit.distance, 18, 0.02f);
  EXPECT_EQ(hit.gameObject(), hills);

  // Sweeps short and long, down and level, against the sphere stepped along
  // them: where it first touches the solid ground is where the sweep stops.
  const HeightGrid& grid = hills->getComponent<TerrainCollider>()->grid();
  auto firstTouch = [&](Vector3 from, Vector3 dir, float radius, float length) -> std::optional<float> {
    auto touches = [&](float t) { return grid.touchesSphere(from + dir * t - c, radius); };
    for (float t = 0.02f; t <= length; t += 0.02f) {
      if (!touches(t)) continue;
      float lo = t - 0.02f, hi = t;
      for (int i = 0; i < 20; ++i) ((touches((lo + hi) / 2)) ? hi : lo) = (lo + hi) / 2;
      return hi;
    }
    return std::nullopt;
  };
  const Vector3 peak = peakOf(terrain());
  const Vector3 towardPeak = Vector3(peak.x - c.x, 0, peak.z - c.z).normalized();
  struct Sweep {
    const char* name;
    Vector3 from, direction;
    float radius, length;
    bool hits;
  } sweeps[] = {
      {"down onto a hillside", c + Vector3(100, 90, 100), {0.2f, -1, 0.1f}, 3, 300, true},
      {"level into the peak, far off", Vector3(c.x, (c.y + peak.y) / 2, c.z) + towardPeak * 5, towardPeak, 4,
       400, true},
      {"a wide sphere, shallow, across the field", c + Vector3(-195, 40, -150), Vector3(1, -0.08f, 0.7f), 8,
       420, true},
      {"over the peak", Vector3(c.x, peak.y + 5, c.z) - towardPeak * 150, towardPeak, 3, 400, false},
  };
  for (const Sweep& sw : sweeps) {
    SCOPED_TRACE(sw.name);
    const Vector3 dir = sw.direction.normalized();
    const std::optional<float> expected = firstTouch(sw.from, dir, sw.radius, sw.length);
    ASSERT_EQ(expected.has_value(), sw.hits) << "the case does not show what it says";
    ASSERT_EQ(Physics::sphereCast(sw.from, sw.radius, dir, sw.length, hit), sw.hits);
    if (!sw.hits) continue;
    EXPECT_NEAR(hit.distance, *expected, 0.05f);
    EXPECT_NEAR(hit.point.y, ground(hit.point), 0.05f) << "the point it meets is on the surface";
    EXPECT_LT(dot(hit.normal, dir), 0);
    EXPECT_EQ(hit.gameObject(), hills);
  }
  // A sweep that starts touching the ground skips it.
  ASSERT_TRUE(march(c + Vector3(0, 1, 0), {1, 0, 0}, 300)) << "a hill lies ahead";
  EXPECT_FALSE(Physics::sphereCast(c + Vector3(0, 1, 0), 2, {1, 0, 0}, 300, hit));
}

}  // namespace
}  // namespace kestrel::test
