// What the pilot sees of the battle: the threat marker, the health bar's
// colour and flash, and the screen edge a hit came from.

#include "mission/combat_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/enemy_bullet.h"
#include "helicopter/helicopter_controller.h"
#include "hud_piece.h"
#include "mission/combat_sounds.h"
#include "mission_fixture.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_rect.h"
#include "support/hold_still.h"

namespace kestrel::test {
namespace {

// Puts the mission in play with the helicopter held in place, so that a shot's direction and
// distance are set by the test alone. `view` is null until fly() has run.
class CombatViewTest : public MissionTest {
 protected:
  // The enemy templates are loaded before play begins so that shoot() can find them. An ASSERT
  // that fails in here leaves fly() only, not the test that called it.
  void fly() {
    enter();
    SceneLoadResult r = loader.loadText(world, R"({"include": [
        "templates/enemy_bullet.json", "templates/enemy_rocket.json", "templates/explosion.json"]})",
                                        "enemy templates");
    // The message is evaluated only on failure, so front() is not called on an empty list when the
    // load went well.
    ASSERT_TRUE(r.ok) << r.errors.front();
    if (!gm->ExplosionTemplate) gm->ExplosionTemplate = world.findTemplate("Explosion");
    play();
    holdStill(heli(), {0, 100, 0});
    view = world.findObjectOfType<CombatView>();
    ASSERT_NE(view, nullptr) << "the mission scene places CombatView";
  }
  // The point shots are measured from and aimed at is the helicopter's first child, not its own
  // origin.
  Vector3 aimAt() { return heli().transform().getChild(0).position(); }
  // Places the shot at `offset` from the aim point and turns it to face back along it: {0, 0, 300}
  // starts 300 ahead on z and looks toward -z. The offset must not be zero, or there is no
  // direction to face. A missing template throws, since ASSERT cannot be used in a function that
  // returns a value.
  GameObject& shoot(const char* kind, Vector3 offset) {
    GameObject* t = world.findTemplate(kind);
    if (!t) throw MissingReference(std::string("no template ") + kind);
    return world.instantiate(*t, aimAt() + offset, Quaternion::lookRotation(-offset));
  }
  CombatView* view = nullptr;
};

TEST_F(CombatViewTest, AThreatMarkerAppearsForAHomingRocketAndGoesWithIt) {
  fly();
  step(10);
  EXPECT_FALSE(view->markerShown());
  GameObject& rocket = shoot("EnemyRocketGuided", {0, 0, 300});
  step(10);
  EXPECT_TRUE(view->markerShown());
  world.destroy(rocket);
  step(10);
  EXPECT_FALSE(view->markerShown()) << "the marker goes with the last threat";
  // An unguided rocket is no threat.
  shoot("EnemyRocket", {0, 0, 300});
  step(10);
  EXPECT_FALSE(view->markerShown());
}

TEST_F(CombatViewTest, TheBarShadesWithHealthAndFlashesOnAHit) {
  struct Case {
    float fraction;
    bool greenest, reddest;
  } cases[] = {{1, true, false}, {0.5f, false, false}, {0, false, true}};
  // Full health must be more green than red, and empty more than three times as red as green. Half
  // health must be neither, which keeps the middle of the scale distinct from both ends.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    const Color col = CombatView::healthColor(c.fraction);
    EXPECT_EQ(col.g > col.r, c.greenest);
    EXPECT_EQ(col.r > 3 * col.g, c.reddest);
  }
  fly();
  Slider& bar = *gm->HealthSlider;
  // Lets the bar settle before its calm colour is sampled for the comparisons below.
  step(30);
  const Color calm = bar.fillColor;
  // From full health this leaves 0.4 of the maximum, enough to shift the shade clearly once the
  // flash is over.
  gm->SetDamageToPlayerHealth(0.6f * gm->playerMaxHealth());
  step();
  // Blue is compared because the flash raises it, while red and green also change with health.
  EXPECT_GT(bar.fillColor.b, calm.b + 0.2f) << "a hit flashes the bar";
  step(60);
  const Color hurt = CombatView::healthColor(gm->currentPlayerHealth() / gm->playerMaxHealth());
  EXPECT_NEAR(bar.fillColor.r, hurt.r, 1e-4f);
  EXPECT_NEAR(bar.fillColor.g, hurt.g, 1e-4f);
  EXPECT_LT(bar.fillColor.g, calm.g) << "lower health, less green";
}

TEST_F(CombatViewTest, AHitLightsTheSideItCameFrom) {
  fly();
  const Transform& cam = Camera::main()->transform();
  struct Case {
    float right, ahead;
    CombatView::Side side;
  } cases[] = {
      {-1, 0, CombatView::Side::Left}, {1, 0, CombatView::Side::Right}, {0, -1, CombatView::Side::Bottom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    // Built from the camera's axes because the lit side is a side of the screen. Dropping y keeps
    // the shot level with the aim point, and normalizing restores the full distance of 30
    // afterwards.
    Vector3 way = cam.right() * c.right + cam.forward() * c.ahead;
    way.y = 0;
    // The bullet may be destroyed when it hits, so it is held by a Ref that can be tested; a plain
    // reference would dangle.
    Ref<GameObject> bullet(shoot("EnemyBullet", way.normalized() * 30));
    // Stops at the first frame with a lit side, since the glow could be gone again by the end of a
    // fixed wait.
    for (int f = 0; f < 60 && bullet && view->litSide() == CombatView::Side::None; ++f) step();
    EXPECT_EQ(view->litSide(), c.side);
    // A bullet left over would still be in the scene for the next case.
    if (bullet) world.destroy(*bullet);
    step(60);
    EXPECT_EQ(view->litSide(), CombatView::Side::None) << "the glow is brief";
  }
}

// Hits between frames share a frame: each must still meet the shots as they
// are then (moved, destroyed, newly made), not as an earlier hit found them.
TEST_F(CombatViewTest, EachHitOfAFrameFindsTheShotAsItIsThen) {
  fly();
  const Transform& cam = Camera::main()->transform();
  auto flat = [](Vector3 v) {
    v.y = 0;
    return v.normalized();
  };
  const Vector3 left = flat(-cam.right()), right = flat(cam.right()), behind = flat(-cam.forward());
  // Distances decide each case: 20 on the left beats 40 on the right; moved to 55, the left one
  // loses to 40; with the right one destroyed, 55 is the nearest left; then a new shot at 10
  // behind beats it.
  GameObject& a = shoot("EnemyBullet", left * 20);
  GameObject& b = shoot("EnemyBullet", right * 40);
  struct Case {
    const char* what;
    std::function<void()> change;
    CombatView::Side side;
  } cases[] = {
      {"the nearest", [] {}, CombatView::Side::Left},
      {"the nearest moved away", [&] { a.transform().setPosition(aimAt() + left * 55); },
       CombatView::Side::Right},
      {"the nearer destroyed", [&] { world.destroy(b); }, CombatView::Side::Left},
      {"a new one nearer", [&] { shoot("EnemyBullet", behind * 10); }, CombatView::Side::Bottom},
  };
  // There is no step() in this loop, so all four hits fall in the same frame. The cases build on
  // each other and must keep their order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    gm->SetDamageToPlayerHealth(1);
    EXPECT_EQ(view->litSide(), c.side);
  }
}

}  // namespace
}  // namespace kestrel::test

namespace kestrel::test {
namespace {

// How far the marker sits from the middle of the screen, in pixels.
float markerReach(const CombatView& v) {
  const UIRect& m = *v.threatMarker.get();
  const Vector2 c = m.screenRect().center();
  return std::hypot(c.x - static_cast<float>(Screen::width()) / 2,
                    c.y - static_cast<float>(Screen::height()) / 2);
}

TEST_F(CombatViewTest, TheMarkerStepsAsideOfShownControlsOnlyNotOfFadedOnes) {
  Input::setDevice(InputDevice::Touch);  // the on-screen controls show
  fly();
  GameObject& first = shoot("EnemyRocketGuided", {-300, -40, 0});
  step(10);
  ASSERT_TRUE(view->markerShown());
  // The reach with nothing in the way, against which both later positions are measured.
  const float atTheEdge = markerReach(*view);
  // A pad where the marker would sit pushes it towards the middle...
  GameObject* pad = world.findByPath("Canvas/GamePlayPanel/ButtonsControl/ClimbPad");
  ASSERT_NE(pad, nullptr);
  moveOver(*pad, view->threatMarker->screenRect().center());
  step(2);
  const float besidePad = markerReach(*view);
  EXPECT_LT(besidePad, atTheEdge - 20);
  // ...until the controls fade for the keyboard: a faded pad keeps nothing clear.
  world.destroy(first);
  Input::setDevice(InputDevice::KeyboardMouse);
  // Long enough for the controls to fade after the change of device.
  run(4);
  shoot("EnemyRocketGuided", {-300, -40, 0});  // the same threat again
  step(10);
  ASSERT_TRUE(view->markerShown());
  // The same offset should give the same place again; 8 pixels allow for small differences, well
  // under the 20 that a pad must cause.
  EXPECT_NEAR(markerReach(*view), atTheEdge, 8);
}

}  // namespace
}  // namespace kestrel::test
