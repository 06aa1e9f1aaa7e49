/*
 * Checks scatter() by the properties of the spots it returns, not by stored coordinates. The tests
 * start from the rule forest() builds and change just the parts they are about, such as the area,
 * the spacing or the keep-out zones. Passing nullptr for the ground leaves the spots on the plane
 * y = 0, while passing hills gives them a height to follow. Where the area has room the full count
 * is required, and elsewhere the tests settle for some spots or none.
 */
#include "platform/scene/scatter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrel {
namespace {

// The expected numbers in the tests follow from this rule: 400 spots over a 600 by 600 square,
// three trees to one rock.
ScatterRule forest(uint64_t seed) {
  ScatterRule r;
  r.seed = seed;
  r.templates = {"Tree", "Rock"};
  r.weights = {3, 1};
  r.count = 400;
  r.area.shape = ScatterZone::Shape::Rect;
  r.area.a = {-300, -300};
  r.area.b = {300, 300};
  r.scaleMin = 0.8f;
  r.scaleMax = 1.3f;
  r.headingMin = 0;
  r.headingMax = 360;
  return r;
}

// Over the forest's square this runs from -18 at (-300, 300) to 24 at (300, -300), so an altitude
// band of 0 to 12 cuts off both ends.
float hills(float x, float z) { return 0.05f * x - 0.02f * z + 3; }

// Compares index by index, so the same spots in another order count as different.
bool samePlaces(const std::vector<ScatterSpot>& a, const std::vector<ScatterSpot>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].templateIndex != b[i].templateIndex || !(a[i].position == b[i].position) ||
        a[i].heading != b[i].heading || a[i].scale != b[i].scale)
      return false;
  return true;
}

TEST(Scatter, TheSameSeedGivesTheSameSpotsAndAnotherSeedOthers) {
  const auto a = scatter(forest(7), nullptr);
  ASSERT_EQ(a.size(), 400u);
  EXPECT_TRUE(samePlaces(a, scatter(forest(7), nullptr)));
  const auto b = scatter(forest(8), nullptr);
  ASSERT_EQ(b.size(), 400u);
  // Counts the indices whose positions differ; up to nine coincidences are tolerated.
  int moved = 0;
  for (size_t i = 0; i < a.size(); ++i) moved += !(a[i].position == b[i].position);
  EXPECT_GT(moved, 390) << "another seed is another forest, not the same one shifted a little";
}

TEST(Scatter, SpotsStayInTheAreaWithTheirDrawsInRange) {
  ScatterRule round = forest(3);
  // Replaces the whole zone: centre x 50, z -20 and radius 120, hence the + 20 in the distance
  // below.
  round.area = {ScatterZone::Shape::Circle, {50, -20}, {}, 120};
  int rocks = 0;
  const auto spots = scatter(round, nullptr);
  ASSERT_EQ(spots.size(), 400u);
  for (const ScatterSpot& s : spots) {
    EXPECT_LE(std::hypot(s.position.x - 50, s.position.z + 20), 120.0f);
    EXPECT_EQ(s.position.y, 0) << "not on the ground: the plane";
    EXPECT_GE(s.scale, 0.8f);
    EXPECT_LE(s.scale, 1.3f);
    EXPECT_GE(s.heading, 0);
    EXPECT_LE(s.heading, 360);
    // Index 1 is "Rock", expected 400 * 1 / (3 + 1) = 100 times.
    rocks += s.templateIndex == 1;
  }
  EXPECT_NEAR(rocks, 100, 30) << "weights 3 : 1";
}

TEST(Scatter, KeepOutZonesAndSpacingAreKept) {
  ScatterRule r = forest(11);
  r.spacing = 6;
  r.keepOut = {{ScatterZone::Shape::Circle, {0, 0}, {}, 60},             // the helipad
               {ScatterZone::Shape::Strip, {-300, 100}, {300, 100}, 8},  // a road 16 wide
               {ScatterZone::Shape::Rect, {100, -300}, {300, -100}, 0}};
  const auto spots = scatter(r, nullptr);
  ASSERT_EQ(spots.size(), 400u);
  for (const ScatterSpot& s : spots) {
    // Zones are flat, so the world's z becomes the y of the 2D point.
    const Vector2 p(s.position.x, s.position.z);
    for (const ScatterZone& z : r.keepOut) EXPECT_FALSE(z.contains(p)) << p.x << ", " << p.y;
    // Measures the road without contains(), so the check does not rest on the zone code alone.
    EXPECT_GT(std::abs(p.y - 100), 8);
  }
  for (size_t i = 0; i < spots.size(); ++i)
    for (size_t j = i + 1; j < spots.size(); ++j)
      ASSERT_GE((spots[i].position - spots[j].position).magnitude(), 6.0f) << i << " and " << j;
}

// Spots far more cells from the origin than an int counts still keep their spacing.
TEST(Scatter, ASpacingTinyForItsAreaStillKeepsSpotsApart) {
  // The second case also has a width of 6e38, more than a float can hold.
  struct Case {
    float spacing, half;  // the area is [-half, half] on both axes
  } cases[] = {{1e-30f, 300}, {1, 3e38f}, {1e-20f, 1e30f}, {5, 1e12f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << " over " << c.half);
    ScatterRule r = forest(3);
    r.count = 60;
    r.spacing = c.spacing;
    r.area.a = {-c.half, -c.half};
    r.area.b = {c.half, c.half};
    const auto spots = scatter(r, nullptr);
    // Without this the pair loop would pass on an empty result.
    EXPECT_FALSE(spots.empty());
    for (size_t i = 0; i < spots.size(); ++i)
      for (size_t j = i + 1; j < spots.size(); ++j)
        EXPECT_GE((spots[i].position - spots[j].position).magnitude(), c.spacing) << i << " and " << j;
  }
}

TEST(Scatter, OnTheGroundSpotsTakeItsHeightAndKeepToTheAltitudes) {
  ScatterRule r = forest(5);
  r.ground = true;
  r.altitudeMin = 0;
  r.altitudeMax = 12;
  const auto spots = scatter(r, hills);
  ASSERT_FALSE(spots.empty());
  for (const ScatterSpot& s : spots) {
    EXPECT_FLOAT_EQ(s.position.y, hills(s.position.x, s.position.z));
    EXPECT_GE(s.position.y, 0);
    EXPECT_LE(s.position.y, 12);
  }
}

TEST(Scatter, AnAreaAllKeptOutGivesWhatFitsAndStops) {
  ScatterRule r = forest(2);
  r.keepOut = {{ScatterZone::Shape::Rect, {-300, -300}, {300, 290}, 0}};
  const auto spots = scatter(r, nullptr);
  EXPECT_GT(spots.size(), 0u) << "a strip 10 wide is left";
  EXPECT_LT(spots.size(), 400u);
  // The square's corners are about 424 from the centre, well inside this circle.
  r.keepOut = {{ScatterZone::Shape::Circle, {0, 0}, {}, 1000}};
  EXPECT_TRUE(scatter(r, nullptr).empty());
  // The square's diagonal is about 849, so no second spot can be 1000 away.
  r.spacing = 1000;  // a single spot fits
  r.keepOut.clear();
  EXPECT_EQ(scatter(r, nullptr).size(), 1u);
}

}  // namespace
}  // namespace kestrel
