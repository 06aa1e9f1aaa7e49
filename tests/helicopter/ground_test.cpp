#include <gtest/gtest.h>

#include "helicopter_fixture.h"

namespace kestrel::test {
namespace {

// The ground probe sits 0.8 below the model's centre; puts it `clearance` above the ground.
class GroundTest : public HelicopterTest {
 protected:
  void SetUp() override {
    HelicopterTest::SetUp();
    play();
    probe = world.findByPath("AllHelisParent/Heli0/Model/GroundProbe")->getComponent<PlayerHeightSetting>();
    ASSERT_NE(probe, nullptr);
  }
  void hoverAt(float clearance) {
    // Freeze the flight model, so only the probe acts on the target height.
    heli().setEnabled(false);
    cam->setEnabled(false);
    Transform& model = cam->PlayerChild->transform();
    Vector3 at = heli().transform().position();
    model.setLocalPosition(Vector3(0, -6, 0));
    heli().transform().setPosition(Vector3(at.x, clearance + 0.8f + 6, at.z));
    heli().CurrentHeight = 100;
  }
  PlayerHeightSetting* probe = nullptr;
};

TEST_F(GroundTest, ProbeTable) {
  struct Case {
    float clearance;
    bool flag;
    bool raised;
  };
  for (Case c : {Case{3.95f, true, false}, Case{2, true, true}, Case{4.5f, false, false}}) {
    hoverAt(c.clearance);
    step();
    EXPECT_EQ(cam->IsPlayerOnGround, c.flag) << c.clearance;
    EXPECT_EQ(probe->IsRaycastHitting, c.flag) << c.clearance;
    if (c.raised) {
      EXPECT_NEAR(heli().CurrentHeight, 100 + 10 * kFrame, 1e-3f)
          << "about 0.167 a frame at 60 frames a second";
    } else {
      EXPECT_EQ(heli().CurrentHeight, 100) << c.clearance;
    }
  }
}

TEST_F(GroundTest, FlagIsWrittenOnChangesOnly) {
  hoverAt(2);
  step();
  ASSERT_TRUE(cam->IsPlayerOnGround);
  cam->IsPlayerOnGround = false;  // someone else clears it: the probe does not write it again
  step();
  EXPECT_FALSE(cam->IsPlayerOnGround);
}

TEST_F(GroundTest, NothingIsProbedWhilePaused) {
  hoverAt(2);
  step();
  click("6");
  step();
  ASSERT_EQ(gm->CurrentGameState, GameManager::GameState::GamePause);
  float target = heli().CurrentHeight;
  hoverAt(10);
  heli().CurrentHeight = target;
  step(5);
  EXPECT_TRUE(cam->IsPlayerOnGround);  // kept
  EXPECT_EQ(heli().CurrentHeight, target);
}

}  // namespace
}  // namespace kestrel::test
