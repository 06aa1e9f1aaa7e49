// The health bar and the arrow drawn over enemy units.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mission/hud_piece.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/ui/gui_draw_list.h"
#include "unit_fixture.h"

namespace kestrel::test {
namespace {

// Checks which enemy units get a health bar and an arrow by running frames of the mission and
// searching the GUI draw list they leave behind. The drawing tests place a unit around a camera
// that stands still, step the world, then ask drawnFor whether the rectangles expected for that
// unit are in the list. Those expected rectangles come from the same EnemyAIScript functions that
// one test pins to literal numbers. A step must come between a change and the question, because
// only a new frame redraws the list.
class OverlayTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    // This extra tank is never destroyed, so removing a test's own units cannot complete the
    // mission, which would end play and the overlays with it.
    counters().tanks += 1;
    // The base SetUp has already switched off the camera's follow script, so the position given
    // below holds for the whole test.
    camera = world.findWithTag("MainCamera")->getComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    // Level with the helicopter, 20 behind it, looking along +z.
    camera->transform().setPositionAndRotation(kHeliAt - Vector3(0, 0, 20), Quaternion::identity());
  }
  // What this frame drew for `u`: the bar and the arrow where they belong for
  // its place on screen and its health (other units of the level may draw too).
  struct Drawn {
    bool bar = false, arrow = false;
  };
  // A command counts only if both its picture and its exact rectangle match, so another unit's
  // bar, or this unit's bar at an outdated health, gives false. The screen position is worked out
  // at the time of the call, so neither unit nor camera may move between the step and this call.
  Drawn drawnFor(const EnemyAIScript& u) {
    const Vector3 p = camera->worldToScreenPoint(u.transform().position());
    const float S = static_cast<float>(Screen::height());
    const Picture& bar = *u.healthBar;
    const float W = static_cast<float>(bar.width), H = static_cast<float>(bar.height),
                r = u.health / u.TotalHealth;
    Drawn d;
    for (const GuiCommand& c : GuiDrawList::of(world).commands()) {
      if (!c.picture) continue;
      d.bar |= c.picture->name == "HealthBar" && c.rect == EnemyAIScript::healthBarRect(p, S, W, H, r);
      d.arrow |= c.picture->name == "arrowdown" && c.rect == EnemyAIScript::arrowRect(p, S, W, H, r);
    }
    return d;
  }
  Camera* camera = nullptr;
};

// The fraction scales widths alone: from 1 to 0.5 the bar goes from 12.8 to 6.4 and the arrow from
// 9.6 to 4.8, while left edges, tops and heights stay. At 0 both keep their place with no width.
TEST_F(OverlayTest, TheRectanglesComeFromTheBarPicturesSizeAndShrinkWithHealth) {
  struct Case {
    float fraction;
    Rect bar, arrow;
  } cases[] = {
      {1, Rect(633.6f, 339.2f, 12.8f, 2.4f), Rect(640 - 64.0f / 14, 331.2f, 9.6f, 4.8f)},
      {0.5f, Rect(633.6f, 339.2f, 6.4f, 2.4f), Rect(640 - 64.0f / 14, 331.2f, 4.8f, 4.8f)},
      {0, Rect(633.6f, 339.2f, 0, 2.4f), Rect(640 - 64.0f / 14, 331.2f, 0, 4.8f)},
  };
  for (const Case& c : cases) {
    const Rect bar = EnemyAIScript::healthBarRect(Vector3(640, 360, 30), 720, 64, 8, c.fraction);
    const Rect arrow = EnemyAIScript::arrowRect(Vector3(640, 360, 30), 720, 64, 8, c.fraction);
    for (auto [got, want] : {std::pair{bar, c.bar}, std::pair{arrow, c.arrow}}) {
      EXPECT_NEAR(got.x, want.x, 1e-3f) << c.fraction;
      EXPECT_NEAR(got.y, want.y, 1e-3f) << c.fraction;
      EXPECT_NEAR(got.width, want.width, 1e-4f) << c.fraction;
      EXPECT_NEAR(got.height, want.height, 1e-4f) << c.fraction;
    }
  }
}

TEST_F(OverlayTest, DrawnWithinTheFiringDistanceAndAHundredNotBeyond) {
  struct Case {
    float at;  // distance ahead of the helicopter
    bool drawn;
  } cases[] = {{149.99f, true}, {150, true}, {150.02f, false}};
  for (const Case& c : cases) {
    EnemyAIScript& u = unit(Enemy::Tank, kHeliAt + Vector3(0, 0, c.at), 100, "Tank");
    // The limit becomes 50 + 100 = 150, itself still inside. It is measured from the helicopter:
    // the camera, 20 further back, is 170 away at that point.
    u.FiringDistanceFromPlayer = 50;
    step();
    ASSERT_EQ(distance(u.transform().position(), heli().transform().position()), c.at);
    const Drawn d = drawnFor(u);
    EXPECT_EQ(d.bar, c.drawn) << c.at;
    EXPECT_EQ(d.arrow, c.drawn) << c.at;
    world.destroy(u.gameObject());
  }
}

TEST_F(OverlayTest, SoldiersAndTargetsShowTheBarWithoutTheArrowAndBothShrink) {
  struct Case {
    Enemy kind;
    bool arrow;
  } cases[] = {{Enemy::Tank, true}, {Enemy::Truck, true}, {Enemy::Soldier, false}, {Enemy::TempEnemy, false}};
  float x = -30;
  for (const Case& c : cases) {
    EnemyAIScript& u = unit(c.kind, kHeliAt + Vector3(x += 15, -10, 60), 100);
    // The unit enters play with this frame at health 100. The damage then leaves 60, and the bar
    // is redrawn by the second step.
    step();
    u.ApplyDamage(40);
    step();
    const Drawn d = drawnFor(u);  // matched at 60% of full width
    EXPECT_TRUE(d.bar) << EnemyAIScript::kindName(c.kind);
    EXPECT_EQ(d.arrow, c.arrow) << EnemyAIScript::kindName(c.kind);
    world.destroy(u.gameObject());
  }
}

TEST_F(OverlayTest, OnlyWithinSixtyDegreesOfTheViewAxis) {
  struct Case {
    float degrees;  // off the camera's axis, to the right
    bool drawn;
  } cases[] = {{0, true}, {45, true}, {59, true}, {61, false}, {120, false}, {180, false}};
  const Vector3 eye = camera->transform().position();
  for (const Case& c : cases) {
    const float a = c.degrees * mathf::kDeg2Rad;
    // Each unit stands 30 from the camera, so the angle decides: 45 degrees gives an offset of
    // about (21.2, 0, 21.2), 180 gives (0, 0, -30), straight behind.
    EnemyAIScript& u = unit(Enemy::Tank, eye + Vector3(std::sin(a), 0, std::cos(a)) * 30, 100);
    step();
    EXPECT_EQ(drawnFor(u).bar, c.drawn) << c.degrees;
    world.destroy(u.gameObject());
  }
}

TEST_F(OverlayTest, NothingOutOfPlayWithTheCameraOffOrOnceDestroyed) {
  EnemyAIScript& u = unit(Enemy::Tank, kHeliAt + Vector3(0, -5, 50), 100);
  step();
  // Without this baseline the false results below would prove nothing.
  ASSERT_TRUE(drawnFor(u).bar);
  for (State s : {State::BeforeGamePlay, State::GamePause, State::GameFail, State::GameComplete}) {
    gm->CurrentGameState = s;
    step();
    EXPECT_FALSE(drawnFor(u).bar) << GameManager::stateName(s);
  }
  gm->CurrentGameState = State::GamePlay;
  camera->setEnabled(false);
  step();
  EXPECT_FALSE(drawnFor(u).bar) << "camera off";
  camera->setEnabled(true);
  step();
  // The bar's return shows that the camera alone had hidden it, and that play resumed after the
  // four states.
  EXPECT_TRUE(drawnFor(u).bar);
  u.isDestroyed = true;  // the flag alone, the component still enabled
  step();
  EXPECT_FALSE(drawnFor(u).bar) << "destroyed";
}

TEST_F(OverlayTest, AUnitBehindTheHudsControlsOrCountersDrawsNoOverlay) {
  Input::setDevice(InputDevice::Touch);  // the on-screen controls show
  EnemyAIScript& u = unit(Enemy::Tank, kHeliAt + Vector3(0, -5, 50), 100);
  step();
  ASSERT_TRUE(drawnFor(u).bar);
  const Vector3 p = camera->worldToScreenPoint(u.transform().position());
  // The unit is undamaged, hence the fraction of 1; the centre of its bar is the point each piece
  // is moved over.
  const Vector2 bar = EnemyAIScript::healthBarRect(p, static_cast<float>(Screen::height()),
                                                   static_cast<float>(u.healthBar->width),
                                                   static_cast<float>(u.healthBar->height), 1)
                          .center();
  for (const char* piece : {"Canvas/GamePlayPanel/Radar", "Canvas/GamePlayPanel/HealthSlider",
                            "Canvas/GamePlayPanel/6", "Canvas/GamePlayPanel/FireButtons/MachineGunBtn"}) {
    SCOPED_TRACE(piece);
    GameObject* g = world.findByPath(piece);
    ASSERT_NE(g, nullptr);
    UIRect& r = *g->getComponent<UIRect>();
    const Vector2 authored = r.localPosition;
    moveOver(*g, bar);
    step();
    ASSERT_TRUE(r.screenRect().contains(bar));
    EXPECT_FALSE(drawnFor(u).bar);
    EXPECT_FALSE(drawnFor(u).arrow);
    g->setActive(false);  // hidden, it keeps nothing clear
    step();
    EXPECT_TRUE(drawnFor(u).bar);
    g->setActive(true);
    // Left where it was, this piece, now active again, would still cover the bar when the next one
    // is hidden.
    r.localPosition = authored;
  }
  // Nor does a piece faded out (the on-screen controls a while after the keyboard took over).
  moveOver(*world.findByPath("Canvas/GamePlayPanel/FireButtons/MachineGunBtn"), bar);
  step();
  ASSERT_FALSE(drawnFor(u).bar);
  Input::setDevice(InputDevice::KeyboardMouse);
  // The button stays active and in place this time, so only its fading can bring the bar back.
  run(5);
  EXPECT_TRUE(drawnFor(u).bar);
}

}  // namespace
}  // namespace kestrel::test
