// The battle area: inside it nothing happens; past its edge the player is
// warned and turned back toward the centre, gently (no jump), and harder the
// farther out.

#include "mission/battle_area.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mission_fixture.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace kestrel::test {
namespace {

class BattleAreaTest : public MissionTest {
 protected:
  BattleArea& area() { return *world.findObjectOfType<BattleArea>(); }
  bool warned() { return active("Canvas/GamePlayPanel/AreaWarning"); }
  // Puts the helicopter `d` units out along +x at 40 high, nose pointing away from the centre.
  void placeOut(float d) {
    Transform& body = heli().transform();
    body.setPosition({d, 40, 0});
    body.setEulerAngles({0, 90, 0});
    heli().CurrentHeight = 40;
    heli().HelicopterModel->setVelocity({});
    heli().HelicopterModel->setAngularVelocity({});
  }
  static float noseOffCentre(const Transform& body) {
    const Vector3 f = body.forward(), p = body.position();
    const float dot = -(f.x * p.x + f.z * p.z) / (std::hypot(f.x, f.z) * std::hypot(p.x, p.z));
    return std::acos(std::clamp(dot, -1.0f, 1.0f)) * 180 / 3.14159265f;
  }
};

TEST_F(BattleAreaTest, PastTheEdgeThePlayerIsWarnedAndTurnedBackGently) {
  struct Case {
    float past;  // units beyond the radius (negative: inside)
    bool warned;
  };
  const Case cases[] = {{-50, false}, {20, true}, {200, true}};
  float turnedNear = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE("past the edge by " + std::to_string(c.past));
    enter(1);
    play();
    const float start = area().radius + c.past;
    placeOut(start);
    step();
    EXPECT_EQ(warned(), c.warned);
    const Transform& body = heli().transform();
    Vector3 last = body.position();
    float biggestStep = 0;
    for (int i = 0; i < 120; ++i) {
      step();
      biggestStep = std::max(biggestStep, distance(body.position(), last));
      last = body.position();
    }
    EXPECT_LT(biggestStep, 1.0f) << "no jump";
    const float turned = 180 - noseOffCentre(body);
    if (!c.warned) {
      EXPECT_NEAR(turned, 0, 1) << "inside, the nose is left alone";
      continue;
    }
    EXPECT_GT(turned, 10) << "the nose comes round toward the centre";
    EXPECT_LT(std::hypot(body.position().x, body.position().z), start) << "pushed back in";
    if (turnedNear < 0)
      turnedNear = turned;
    else
      EXPECT_GT(turned, turnedNear) << "farther out turns harder";
  }
}

TEST_F(BattleAreaTest, TheWarningGoesBackInsideAndIsNotShownOverThePause) {
  enter(1);
  play();
  placeOut(area().radius + 30);
  step();
  ASSERT_TRUE(warned());
  click("6");
  step(2);
  EXPECT_FALSE(warned());
  click("4");
  step(2);
  placeOut(area().radius - 30);
  step(2);
  EXPECT_FALSE(warned());
}

}  // namespace
}  // namespace kestrel::test
