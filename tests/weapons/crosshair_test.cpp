/*
 * Checks where, when and with which picture Crosshair draws, by reading the commands it leaves in
 * the world's GuiDrawList. SetUp adds one Crosshair with two pictures of known size and runs a
 * frame, so a first drawing is ready when each test begins.
 */
#include "weapons/crosshair.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/gui_draw_list.h"
#include "weapons_fixture.h"

namespace kestrel::test {
namespace {

Asset<Picture> picture(const char* name, int w, int h) {
  auto p = std::make_shared<Picture>();
  p->name = name;
  p->width = w;
  p->height = h;
  return Asset<Picture>(p);
}

class CrosshairTest : public WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    {
      World::CreationBatch batch(world);
      reticle = &world.createObject("Crosshair").addComponent<Crosshair>();
      reticle->aim1 = picture("aim1", 100, 50);
      reticle->aim2 = picture("aim2", 400, 400);
    }
    tick();
  }
  std::vector<GuiCommand> drawn() {
    std::vector<GuiCommand> out;
    // The list is shared by the whole screen, so other pictures are filtered out by name.
    for (const GuiCommand& c : GuiDrawList::of(world).commands())
      if (c.picture && (c.picture->name == "aim1" || c.picture->name == "aim2")) out.push_back(c);
    return out;
  }
  Crosshair* reticle = nullptr;
};

TEST_F(CrosshairTest, ASquareOfATenthOfTheScreenHeightPlacedByAim1) {
  EXPECT_EQ(reticle->heliWeapons, rig);
  EXPECT_EQ(reticle->gameManager, gm);
  // Works out to x = 618.24 - 5 = 613.24 and y = 216 - 2.5 = 213.5, with sides of 720 / 10 = 72.
  const Rect expected(0.483f * 1280 - 100 * 0.05f, 0.3f * 720 - 50 * 0.05f, 72, 72);
  EXPECT_EQ(Crosshair::reticle(1280, 720, 100, 50), expected);
  std::vector<GuiCommand> c = drawn();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].picture->name, "aim1");
  EXPECT_EQ(c[0].rect, expected);
  EXPECT_EQ(c[0].color, (Color{1, 1, 1, 0.8f}));
  EXPECT_EQ(GuiDrawList::of(world).color(), Color::white()) << "the tint is put back";

  // The sweep that fills currentHitObject runs only with automatic fire on.
  rig->UseAutoBulletFire = true;
  unit(Enemy::TempEnemy, cameraAt() + Vector3(0, 0.11f, 1).normalized() * 100 - Vector3(0, 2, 0), 5000);
  tick();
  ASSERT_TRUE(rig->currentHitObject);
  c = drawn();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].picture->name, "aim2");
  // Placing it by aim2's 400 x 400 would take off 20 each way instead of 5 and 2.5, and the
  // reticle would jump on finding a target.
  EXPECT_EQ(c[0].rect, expected) << "aim1's size still places it";
}

TEST_F(CrosshairTest, OnlyInPlayAndItFindsANewRig) {
  click("6");
  tick();
  EXPECT_TRUE(drawn().empty());
  click("4");
  world.destroy(rig->gameObject());
  tick();  // the reference is missing: the callback stops with an error line
  HeliWeapons& other = buildRig();
  // Drops the error line of the frame without a rig, so the last check counts only what follows.
  log.clear();
  tick();
  EXPECT_EQ(reticle->heliWeapons, &other);
  EXPECT_EQ(drawn().size(), 1u);
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
}  // namespace kestrel::test
