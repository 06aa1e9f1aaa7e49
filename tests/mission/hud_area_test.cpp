#include "mission/hud_area.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace kestrel::test {
namespace {

// Every rectangle in turn, as the HUD test was before it kept an index.
bool meetsAny(const std::vector<Rect>& hud, const Rect& q) {
  for (const Rect& r : hud)
    if (r.x < q.xMax() && q.x < r.xMax() && r.y < q.yMax() && q.y < r.yMax()) return true;
  return false;
}

constexpr float kW = 1280, kH = 720;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<Rect> hudRects() {
  std::vector<Rect> hud = {
      {20, 20, 300, 40},     // the health bar, over several cells
      {1200, 650, 64, 64},   // a button on cell edges
      {-90, 300, 50, 50},    // wholly off screen to the left
      {1250, -30, 100, 60},  // a corner, partly off screen
      {500, 500, -40, 30},   // negative width: spans 460..500
      {kNaN, 100, 10, 10},   // meets nothing
      {700, 600, kInf, 10},  // reaches past the right edge
  };
  // Radar marks, packed as the units' are.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(590, 680), y(320, 400);
  for (int i = 0; i < 200; ++i) hud.push_back({x(rng), y(rng), 6.5f, 6.5f});
  return hud;
}

TEST(RectIndex, AnswersAsTestingEveryRectangle) {
  const std::vector<Rect> hud = hudRects();
  RectIndex index;
  index.build(hud, kW, kH);
  const std::vector<Rect> edges = {
      {0, 0, 10, 10},      {315, 55, 10, 10},    {320, 20, 5, 5},      {1190, 640, 10, 10},
      {1200, 714, 64, 64}, {-200, 310, 500, 10}, {-200, 310, 100, 10}, {-kInf, 310, kInf, 10},
      {470, 510, 5, 5},    {495, 505, -100, 2},  {5, 105, 10, 10},     {kNaN, 0, 10, 10},
      {2000, 605, 10, 2},  {1300, 0, 20, 20},    {640, 360, 0, 0},     {100, 100, kNaN, 1},
      {600, 330, 80, 60},  {1279, 719, 1, 1},    {620, 300, 6, 10},    {450, 505, 60, 5},
      {300, 40, -100, 5},  {300, 25, -100, -2},  {0, 0, kW, kH},
  };
  int hits = 0, misses = 0;
  for (const Rect& q : edges) {
    const bool want = meetsAny(hud, q);
    (want ? hits : misses) += 1;
    EXPECT_EQ(index.meets(q), want) << q.x << ", " << q.y << ", " << q.width << " x " << q.height;
  }
  // Health bars and arrows anywhere on screen and a little off it.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(-100, kW + 100), y(-100, kH + 100), size(-5, 140);
  for (int i = 0; i < 5000; ++i) {
    const Rect q{x(rng), y(rng), size(rng), size(rng) / 4};
    const bool want = meetsAny(hud, q);
    (want ? hits : misses) += 1;
    ASSERT_EQ(index.meets(q), want) << q.x << ", " << q.y << ", " << q.width << " x " << q.height;
  }
  // Both answers come up often, so neither a grid that finds nothing nor one that finds all passes.
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 100);
}

TEST(RectIndex, ABuildDropsTheRectanglesBeforeIt) {
  RectIndex index;
  EXPECT_FALSE(index.meets({0, 0, kW, kH}));
  index.build({{100, 100, 20, 20}}, kW, kH);
  EXPECT_TRUE(index.meets({110, 110, 1, 1}));
  index.build({{900, 100, 20, 20}}, 640, 360);  // the window got smaller
  EXPECT_FALSE(index.meets({110, 110, 1, 1}));
  EXPECT_TRUE(index.meets({910, 110, 1, 1}));
  // A screen size that makes no grid still gives the answers of one.
  const std::vector<Rect> hud = hudRects();
  for (const float w : {0.0f, kNaN, kInf}) {
    index.build(hud, w, kH);
    for (const Rect& q :
         {Rect{315, 55, 10, 10}, Rect{5, 105, 10, 10}, Rect{600, 330, 80, 60}, Rect{2000, 605, 10, 2}})
      EXPECT_EQ(index.meets(q), meetsAny(hud, q)) << "screen width " << w << ", at " << q.x << ", " << q.y;
  }
}

}  // namespace
}  // namespace kestrel::test
