/*
 * Checks the height, shape and colour of generated terrain: flat round the object, hills further
 * out, and the same hills again for the same seed. heightAt() answers in world coordinates and is
 * compared with gridHeight(), the height at a grid vertex, so that what stands on the ground
 * matches the triangles drawn. Sizes and distances are mostly read from the component itself, so
 * the tests follow its defaults.
 */
#include "platform/render/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "support/world_fixture.h"

namespace kestrel {
namespace {

class TerrainTest : public test::WorldTest {
 protected:
  Terrain& terrain(int seed = 3) {
    auto& t = world.createObject("terrain").addComponent<Terrain>();
    t.seed = seed;
    return t;
  }
};

TEST_F(TerrainTest, FlatAtTheObjectsHeightAroundTheCentreWithHillsFurtherOut) {
  auto& t = terrain();
  // Away from the origin and raised by 2, so that ignoring the object's position would show.
  t.transform().setPosition({100, 2, -50});
  float highest = -1e9f;
  for (int a = 0; a < 36; ++a) {
    // 0.1745 radians is about 10 degrees, so 36 steps go once round.
    float c = std::cos(a * 0.1745f), s = std::sin(a * 0.1745f);
    // Height is interpolated between cell corners, and a corner can lie up to 1.41 cells from the
    // point. Staying 1.5 cells inside the radius keeps the whole cell on the flat part.
    for (float r : {0.0f, 20.0f, t.flatRadius - t.cellSize() * 1.5f})
      EXPECT_FLOAT_EQ(t.heightAt(100 + c * r, -50 + s * r), 2) << "angle " << a << " radius " << r;
    for (float r = t.flatRadius + t.blendDistance; r < t.size / 2; r += 40)
      highest = std::max(highest, t.heightAt(100 + c * r, -50 + s * r));
  }
  EXPECT_GT(highest, 2 + t.heightScale * 0.3f) << "hills beyond the flat start";
}

TEST_F(TerrainTest, HeightAtFollowsTheDrawnTriangles) {
  auto& t = terrain();
  const float half = t.size / 2, cell = t.cellSize();
  for (int i : {40, 100, 127})
    for (int j : {3, 64, 90}) {
      // Vertex 0 lies at -half and the object at the origin, so vertex i is i cells further along.
      float x = -half + static_cast<float>(i) * cell, z = -half + static_cast<float>(j) * cell;
      EXPECT_FLOAT_EQ(t.heightAt(x, z), t.gridHeight(i, j)) << "on a vertex";
      // On the cell diagonal from (i, j) to (i+1, j+1): the mean of its two ends.
      EXPECT_NEAR(t.heightAt(x + cell / 2, z + cell / 2),
                  (t.gridHeight(i, j) + t.gridHeight(i + 1, j + 1)) / 2, 1e-3f);
      // Within a cell the surface never leaves its corners' range.
      float lo = std::min(
          {t.gridHeight(i, j), t.gridHeight(i + 1, j), t.gridHeight(i, j + 1), t.gridHeight(i + 1, j + 1)});
      float hi = std::max(
          {t.gridHeight(i, j), t.gridHeight(i + 1, j), t.gridHeight(i, j + 1), t.gridHeight(i + 1, j + 1)});
      // Off the diagonal, so the point lies inside one of the cell's two triangles.
      float h = t.heightAt(x + cell * 0.3f, z + cell * 0.8f);
      EXPECT_GE(h, lo - 1e-3f);
      EXPECT_LE(h, hi + 1e-3f);
    }
  EXPECT_FLOAT_EQ(t.heightAt(half + 500, 0), t.heightAt(half, 0)) << "outside: the nearest edge";
}

TEST_F(TerrainTest, TheSeedDecidesTheHillsAndTheSameSeedRepeats) {
  auto& a = terrain(5);
  auto& b = terrain(5);
  auto& c = terrain(6);
  int differ = 0;
  // Thirteen samples along z = 600. More than five must differ between the seeds, as a few may
  // happen to agree.
  for (float x = -900; x <= 900; x += 150) {
    EXPECT_EQ(a.heightAt(x, 600), b.heightAt(x, 600));
    differ += a.heightAt(x, 600) != c.heightAt(x, 600);
  }
  EXPECT_GT(differ, 5);
  EXPECT_NE(a.shapeKey(), c.shapeKey());
  EXPECT_EQ(a.shapeKey(), b.shapeKey());
}

TEST_F(TerrainTest, ColoursByHeightFromShoreToSnow) {
  auto& t = terrain();
  struct Case {
    float height;
    Color expected;
  } cases[] = {{t.waterLevel - 2, t.shoreColor},
               {t.waterLevel + 1, t.shoreColor},
               {t.heightScale * 0.2f, t.grassColor},
               {t.heightScale * 2, t.snowColor}};
  for (const Case& k : cases) {
    // The colour is asked for by height alone, so no point of that height has to exist in the
    // terrain.
    Color c = t.colorAt(k.height);
    EXPECT_NEAR(c.r, k.expected.r, 1e-5f) << k.height;
    EXPECT_NEAR(c.g, k.expected.g, 1e-5f) << k.height;
    EXPECT_NEAR(c.b, k.expected.b, 1e-5f) << k.height;
  }
}

// Code can set what a scene file may not; the height is then the centre's, never a NaN grid index.
TEST_F(TerrainTest, DegenerateSizeOrPlaceGivesTheCentreHeight) {
  auto& t = terrain();
  t.transform().setPosition({0, 4, 0});
  const float nan = std::nanf("");
  struct Case {
    float size, x, z;
  } cases[] = {{0, 10, 10}, {-5, 10, 10}, {nan, 10, 10}, {2000, nan, 10}, {2000, 10, INFINITY}};
  // The first three cases spoil the size. The last two set a usable size of 2000 and spoil the
  // place instead.
  for (const Case& c : cases) {
    t.size = c.size;
    // NaN equals nothing, not even itself, so a NaN height would fail here as well.
    EXPECT_EQ(t.heightAt(c.x, c.z), 4) << c.size << " " << c.x << " " << c.z;
  }
}

}  // namespace
}  // namespace kestrel
