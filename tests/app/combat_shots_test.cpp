// What a pilot under fire sees, rendered by the real kestrel at 4:3, 16:9 and
// 21:9: a tank to the left of the pad fires a guided rocket every 2 s. While
// the first one homes in, the threat marker points at it from the left of the
// view; just after it strikes, the left edge of the screen glows red and the
// other edges stay clear. The frames come from the fixed clock of a
// screenshot run (the same seed gives the same battle).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content_copy.h"
#include "kestrel_shot.h"

namespace kestrel::app {
namespace {

constexpr const char* kMarker = "Canvas/GamePlayPanel/CombatView/ThreatMarker";
constexpr const char* kEdge = "Canvas/GamePlayPanel/CombatView/";
constexpr int kRocketInFlight = 150, kJustHit = 185;  // the rocket strikes at frame 176

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{800, 600}, {1920, 1080}, {2560, 1080}};

class CombatShots : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    content_ = new test::TempDir("kestrel-combat-content");
    copyContent(content_->path());
    addUnit(content_->path(), 1,
            {{"place", "Tank"},
             {"at", {-60, 0, 20}},
             {"heading", 90},
             {"ground", true},
             {"set",
              {{"EnemyAIScript.power", 100000},
               {"EnemyAIScript.fireDelayTime", 2},
               {"EnemyAIScript.Rocket", "#EnemyRocketGuided"}}}});
  }
  static void TearDownTestSuite() {
    delete content_;
    content_ = nullptr;
  }
  static bool shoot(Size s, int frames, Shot& shot) {
    return takeShot(s.w, s.h, frames, {"--scene", "2", "--level", "1", "--heli", "0"}, "@5 click 1\n", shot,
                    {{"KESTREL_CONTENT", content_->path().string()}});
  }
  static test::TempDir* content_;
};
test::TempDir* CombatShots::content_ = nullptr;

// Mean colour of a w x h band from (x0, y0), clipped to the picture.
struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb mean(const Shot& shot, int x0, int y0, int w, int h) {
  Rgb m;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(shot.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(shot.width, x0 + w); ++x, ++n) {
      const unsigned char* p = shot.at(x, y);
      m.r += p[0], m.g += p[1], m.b += p[2];
    }
  if (n) m.r /= n, m.g /= n, m.b /= n;
  return m;
}

TEST_F(CombatShots, TheThreatMarkerPointsAtAHomingRocketFromItsSide) {
  NEEDS_A_WINDOW();
  for (Size s : kSizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    Shot shot;
    ASSERT_TRUE(shoot(s, kRocketInFlight, shot)) << shot.err;
    const nlohmann::json* marker = shot.item(kMarker);
    ASSERT_NE(marker, nullptr) << "no threat marker while the rocket homes in";
    const auto [x, y] = centre(*marker);
    EXPECT_LT(x, s.w / 3) << "the rocket comes from the left";
    expectInsideWindow(shot, s.w, s.h);
    // The chevron is drawn: orange-red pixels near its centre.
    bool orange = false;
    for (int dy = -20; dy <= 20 && !orange; ++dy)
      for (int dx = -20; dx <= 20 && !orange; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) continue;
        const unsigned char* p = shot.at(px, py);
        orange = p[0] > 200 && p[1] < 140 && p[2] < 90;
      }
    EXPECT_TRUE(orange) << "no marker colour around (" << x << ", " << y << ")";
    // No hit yet: no edge glows.
    for (const char* e : {"LeftHitEdge", "RightHitEdge", "TopHitEdge", "BottomHitEdge"})
      EXPECT_EQ(shot.item(std::string(kEdge) + e), nullptr) << e;
  }
}

TEST_F(CombatShots, AHitFromTheLeftLightsTheLeftEdgeOnly) {
  NEEDS_A_WINDOW();
  for (Size s : kSizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    Shot shot;
    ASSERT_TRUE(shoot(s, kJustHit, shot)) << shot.err;
    ASSERT_NE(shot.item(std::string(kEdge) + "LeftHitEdge"), nullptr);
    for (const char* e : {"RightHitEdge", "TopHitEdge", "BottomHitEdge"})
      EXPECT_EQ(shot.item(std::string(kEdge) + e), nullptr) << e;
    // The glow reddens the left strip of sky and ground against the right one.
    const int band = s.h / 3;
    const Rgb left = mean(shot, 0, band, 20, band), right = mean(shot, s.w - 20, band, 20, band);
    EXPECT_GT(left.r - left.g, right.r - right.g + 40)
        << "left " << left.r << "," << left.g << " right " << right.r << "," << right.g;
  }
}

}  // namespace
}  // namespace kestrel::app
