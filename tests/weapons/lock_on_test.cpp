/*
 * Checks which unit the weapons rig locks on to and which marks it draws, by stepping a running
 * mission and reading the rig's fields and the GUI draw commands. The tests place units by angle,
 * step to a refresh, then compare lock and marks. The candidate list is rebuilt on frames numbered
 * in multiples of 20, while the lock and the marks also change between refreshes. So new units
 * need toRefresh() before they count, but a change of view shows after a single tick().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mission/hud_piece.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/ui/gui_draw_list.h"
#include "weapons_fixture.h"

namespace kestrel::test {
namespace {

// The rig faces +z from the helicopter; units are placed by their angle off
// the nose, seen from the helicopter's root.
class LockOnTest : public WeaponsTest {
 protected:
  void SetUp() override {
    // Has to come first, since it builds the rig that the lines below set up.
    WeaponsTest::SetUp();
    rig->AutoDetectEnemies = true;
    rig->TargetLockOnTexture = Asset<Picture>::load("lockon");
    rig->TargetLockedTexture = Asset<Picture>::load("locked");
    // Without the pictures marks() would find nothing, and the checks for no marks would pass for
    // the wrong reason.
    ASSERT_TRUE(rig->TargetLockOnTexture && rig->TargetLockedTexture);
  }
  // A unit `degrees` to the right of the nose (a negative angle: to the left), `range` away.
  EnemyAIScript& at(float degrees, float range = 100, const std::string& name = "Unit") {
    // Zero is straight along +z at the helicopter's own height: at(10, 120) lands about 20.8 to
    // the right and 118.2 ahead.
    const float r = degrees * 3.14159265f / 180;
    const Vector3 p = kHeliAt + Vector3(std::sin(r), 0, std::cos(r)) * range;
    return unit(Enemy::TempEnemy, p, 1000, name);
  }
  // Runs frames up to and including the next one whose number is a multiple of 20.
  void toRefresh() {
    // Ticks before testing, so a call made on frame 40 runs on to frame 60 instead of returning at
    // once.
    do tick();
    while (Time::frameCount() % 20 != 0);
  }
  std::vector<GuiCommand> marks() {
    std::vector<GuiCommand> out;
    // Keeps the order of the draw list, which lets tests tell marks apart by index.
    for (const GuiCommand& c : GuiDrawList::of(world).commands())
      if (c.picture && (c.picture->name == "lockon" || c.picture->name == "locked")) out.push_back(c);
    return out;
  }
  Rect markAt(const EnemyAIScript& u) {
    // The locked mark's size places both marks.
    const Vector3 p = camera->getComponent<Camera>()->worldToScreenPoint(u.transform().position());
    // Turns y over, and offsets by 128 / 7 = 18.3 where half the 38.4 size is 19.2, so the mark
    // sits about 0.9 pixels off the unit's point.
    return Rect(p.x - 128.0f / 7, Screen::height() - p.y - 128.0f / 7, 0.3f * 128, 0.3f * 128);
  }
};

TEST_F(LockOnTest, TheUnitNearestTheNoseInTheConeIsLockedAndEveryOneInTheConeMarked) {
  EnemyAIScript& wide = at(-20, 100, "Wide");
  EnemyAIScript& close = at(10, 120, "Close");
  at(45, 80, "Outside");
  toRefresh();
  // The list holds Outside too: the cone limits the lock and the marks, not the list.
  ASSERT_EQ(rig->TargetedObjects.size(), 3u);
  EXPECT_EQ(rig->targetEnemy, &close.gameObject());
  EXPECT_EQ(rig->AngleNumber, 1);
  EXPECT_NEAR(rig->tempAngle, 10, 0.05f);
  std::vector<GuiCommand> m = marks();
  ASSERT_EQ(m.size(), 3u) << "two lock-on marks and the locked mark on top";
  EXPECT_EQ(m[0].picture->name, "lockon");
  EXPECT_EQ(m[0].rect, markAt(wide));
  EXPECT_EQ(m[1].picture->name, "lockon");
  EXPECT_EQ(m[1].rect, markAt(close));
  EXPECT_EQ(m[2].picture->name, "locked");
  EXPECT_EQ(m[2].rect, markAt(close));
  EXPECT_GT(m[2].order, m[1].order);
}

TEST_F(LockOnTest, TheConeIs40Degrees) {
  at(39, 100, "In");
  toRefresh();
  EXPECT_TRUE(rig->targetEnemy);
  // At 39 degrees this unit would still be locked when the next one is tried.
  world.destroy(*world.find("In"));
  at(41, 100, "Out");
  toRefresh();
  EXPECT_FALSE(rig->targetEnemy.wasSet());
  EXPECT_EQ(rig->AngleNumber, -1);
}

TEST_F(LockOnTest, TiesKeepTheFirstButABestOfExactlyZeroCountsAsNone) {
  EnemyAIScript& left = at(-15, 100, "Left");
  at(15, 100, "Right");
  toRefresh();
  EXPECT_EQ(rig->targetEnemy, &left.gameObject()) << "a later candidate needs a strictly smaller angle";

  world.destroy(left.gameObject());
  world.destroy(*world.find("Right"));
  // Made before Aside so that its 0 is already the best when 12 is compared.
  at(0, 100, "Dead ahead");
  EnemyAIScript& aside = at(12, 100, "Aside");
  toRefresh();
  EXPECT_EQ(rig->targetEnemy, &aside.gameObject()) << "0 reads as no best yet";
  EXPECT_NEAR(rig->tempAngle, 12, 0.05f);
}

TEST_F(LockOnTest, TheListChangesOnlyEvery20thFrame) {
  EnemyAIScript& a = at(5, 100, "A");
  toRefresh();
  ASSERT_EQ(rig->targetEnemy, &a.gameObject());
  EnemyAIScript& b = at(2, 100, "B");  // nearer the nose, but not yet a candidate
  a.TakeDamage(5000);                  // destroyed after the refresh
  ASSERT_TRUE(a.isDestroyed);
  // Stops halfway to the next refresh; the press below adds an eleventh frame, still short of it.
  tick(10);
  EXPECT_EQ(rig->targetEnemy, &a.gameObject()) << "still listed and locked";
  EXPECT_EQ(rig->TargetedObjects.size(), 1u);
  rig->_curRocketReload = 0;
  press({"Missile1"});
  ASSERT_FALSE(missiles().empty());
  EXPECT_EQ(missiles()[0]->target, &a.gameObject()) << "and given to a new missile";
  toRefresh();
  EXPECT_EQ(rig->targetEnemy, &b.gameObject()) << "the refresh drops the destroyed unit";

  world.destroy(b.gameObject());  // gone from the scene: skipped until the list forgets it
  tick();
  EXPECT_FALSE(rig->targetEnemy.wasSet());
  EXPECT_EQ(rig->TargetedObjects.size(), 1u);
}

TEST_F(LockOnTest, FarUnitsAreNoCandidatesAndTheSwitchOffLocksNothing) {
  at(0, 520, "Far");
  toRefresh();
  // Units outside the cone are listed all the same, so an empty list shows that distance kept this
  // one out.
  EXPECT_TRUE(rig->TargetedObjects.empty());
  EXPECT_FALSE(rig->targetEnemy.wasSet());

  rig->AutoDetectEnemies = false;
  at(5, 100, "Near");
  toRefresh();
  EXPECT_FALSE(rig->targetEnemy.wasSet());
  EXPECT_TRUE(marks().empty());
}

TEST_F(LockOnTest, AUnitOutOfTheCamerasViewIsLockedUnmarked) {
  EnemyAIScript& u = at(5, 100, "Ahead");
  camera->transform().setRotation(Quaternion::euler(0, 90, 0));  // the camera looks right
  toRefresh();
  EXPECT_EQ(rig->targetEnemy, &u.gameObject());
  EXPECT_TRUE(marks().empty());

  // Facing ahead again, so that only the disabled camera can account for the missing marks.
  camera->transform().setRotation(Quaternion::identity());
  camera->getComponent<Camera>()->setEnabled(false);
  tick();
  EXPECT_EQ(rig->targetEnemy, &u.gameObject());
  EXPECT_TRUE(marks().empty()) << "no enabled camera, no marks";
}

TEST_F(LockOnTest, AUnitBehindTheHudIsLockedUnmarked) {
  EnemyAIScript& u = at(5, 100, "Ahead");
  toRefresh();
  ASSERT_EQ(marks().size(), 2u);
  moveOver(*world.findByPath("Canvas/GamePlayPanel/6"), markAt(u).center());  // the pause button
  tick();
  EXPECT_EQ(rig->targetEnemy, &u.gameObject());
  EXPECT_TRUE(marks().empty());
}

TEST_F(LockOnTest, NoMarksOutOfPlay) {
  at(5, 100);
  toRefresh();
  ASSERT_FALSE(marks().empty());
  click("6");
  // Longer than the 20 frames between refreshes, so the lock is not kept merely because none was
  // due.
  tick(25);
  EXPECT_TRUE(marks().empty());
  EXPECT_TRUE(rig->targetEnemy) << "kept while paused";
}

}  // namespace
}  // namespace kestrel::test
