#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/rect.h"
#include "ui_fixture.h"

namespace kestrel::test {
namespace {

void expectNear(Vector2 a, Vector2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

struct AnchorCase {
  const char* name;
  Vector2 anchor, pivot, position;
  Rect expected;  // on a 1280 x 720 screen, reference 1280 x 720, size 100 x 50
};

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchorsAndPivotsPlaceTheRectangle) {
  const AnchorCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {590, 335, 100, 50}},
      {"top-left corner", {0, 1}, {0, 1}, {10, -20}, {10, 20, 100, 50}},
      {"bottom-right corner", {1, 0}, {1, 0}, {-10, 10}, {1170, 660, 100, 50}},
      {"top centre, y up", {0.5f, 1}, {0.5f, 0.5f}, {0, -100}, {590, 75, 100, 50}},
      {"bottom-left anchor, centred pivot", {0, 0}, {0.5f, 0.5f}, {50, 25}, {0, 670, 100, 50}},
      {"pivot outside the rectangle", {0.5f, 0.5f}, {2, -1}, {0, 0}, {440, 260, 100, 50}},
  };
  GameObject& root = canvas("Canvas");
  for (const AnchorCase& c : cases) {
    UIRect& r = *rect(c.name, root, {100, 50}, c.position, c.anchor, c.pivot).getComponent<UIRect>();
    EXPECT_EQ(r.screenRect(), c.expected) << c.name;
  }
}

TEST_F(LayoutTest, ChildrenAreMeasuredFromTheirParentAndPlainContainersCoverIt) {
  GameObject& root = canvas("Canvas");
  GameObject& bar = rect("Bar", root, {400, 100}, {0, 0}, {0, 1}, {0, 1});  // top-left, 400 x 100
  GameObject& group = world.createObject("Group", &bar.transform());        // no UIRect
  GameObject& icon = rect("Icon", group, {20, 20}, {-5, 5}, {1, 0}, {1, 0});
  EXPECT_EQ(placeUi(group).rect, (Rect{0, 0, 400, 100}));
  EXPECT_EQ(icon.getComponent<UIRect>()->screenRect(), (Rect{375, 75, 20, 20}));
}

struct ScaleCase {
  int width, height;
  float match;
  float scale;
};

TEST_F(LayoutTest, CanvasScaleFollowsTheScreen) {
  const ScaleCase cases[] = {
      {1280, 720, 0, 1},
      {2560, 1440, 0, 2},
      {2560, 1440, 1, 2},
      {1920, 720, 0, 1.5f},
      {1920, 720, 1, 1},
      {640, 720, 0, 0.5f},
      {640, 720, 0.5f, std::sqrt(0.5f)},
      // Width x2, height x0.5: the halfway blend is x1 in log space (x1.25 if it were linear).
      {2560, 360, 0.5f, 1},
  };
  GameObject& root = canvas("Canvas");
  Canvas& c = *root.getComponent<Canvas>();
  GameObject& box = rect("Box", root, {100, 50}, {-100, 40}, {1, 0}, {1, 0});  // bottom-right
  for (const ScaleCase& k : cases) {
    Screen::setSize(k.width, k.height);
    c.matchWidthOrHeight = k.match;
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height) + " match " +
                 std::to_string(k.match));
    EXPECT_NEAR(c.scaleFactor(), k.scale, 1e-5f);
    const Rect r = box.getComponent<UIRect>()->screenRect();
    EXPECT_NEAR(r.width, 100 * k.scale, 1e-3f);
    EXPECT_NEAR(r.height, 50 * k.scale, 1e-3f);
    EXPECT_NEAR(r.xMax(), k.width - 100 * k.scale, 1e-3f);
    EXPECT_NEAR(r.yMax(), k.height - 40 * k.scale, 1e-3f);
  }
}

TEST_F(LayoutTest, BadReferenceResolutionIsReportedAndLeavesTheLayoutUnscaled) {
  GameObject& h = world.createObject("Wide");
  {
    World::CreationBatch batch(world);  // fields set before Awake, as scene files do
    h.addComponent<Canvas>().referenceResolution = {1280, -1};
  }
  EXPECT_EQ(log.count("Canvas 'Wide': referenceResolution must be two positive sizes", true), 1);
  Screen::setSize(2560, 1440);
  EXPECT_EQ(h.getComponent<Canvas>()->scaleFactor(), 1.0f);
}

TEST_F(LayoutTest, RotationsTurnAboutPivotsAndAddUpThroughParents) {
  GameObject& root = canvas("Canvas");
  GameObject& map = rect("Map", root, {200, 200});
  map.getComponent<UIRect>()->rotation = 90;                     // counter-clockwise on screen
  GameObject& marker = rect("Marker", map, {10, 10}, {100, 0});  // right of the map's centre

  const UiPlacement p = placeUi(marker);
  EXPECT_EQ(p.rect, (Rect{735, 355, 10, 10})) << "the layout itself is unrotated";
  EXPECT_FLOAT_EQ(p.rotation, 90);
  // Turned a quarter counter-clockwise about the map's centre, "right" ends up above it.
  expectNear(p.toScreen(p.rect.center()), {640, 260}, "centre");
  const auto k = p.corners();
  expectNear(k[0], {635, 265}, "laid-out top-left now at the bottom-left");
  expectNear(k[1], {635, 255}, "top-right");
  expectNear(p.fromScreen(p.toScreen({3, 4})), {3, 4}, "round trip");
  EXPECT_TRUE(p.contains({640, 260}));
  EXPECT_FALSE(p.contains({740, 360})) << "where it would be unrotated";
}

TEST(ScreenOrigin, FlipsBetweenBottomLeftAndTopLeft) {
  Screen::setSize(800, 600);
  expectNear(flipScreenY({10, 0}), {10, 600}, "bottom edge");
  expectNear(flipScreenY(flipScreenY({10, 20})), {10, 20}, "its own inverse");
  Screen::setSize(1280, 720);
  EXPECT_TRUE((Rect{0, 0, 10, 10}).contains({0, 0}));
  EXPECT_FALSE((Rect{0, 0, 10, 10}).contains({10, 5})) << "the right edge belongs to the neighbour";
}

}  // namespace
}  // namespace kestrel::test
