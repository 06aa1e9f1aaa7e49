/*
 * Checks where UI rectangles land on screen, mostly by building small trees under a canvas and
 * comparing the result with hand-worked pixels. An anchor picks a point or an area of the parent,
 * the pivot and position place the rectangle against it, and the canvas scale turns reference
 * pixels into screen pixels. Rotation is kept apart from the laid-out rectangle and applied when
 * points are mapped. Screen size and insets are static state, so tests that change them affect
 * whatever is measured afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/services/settings.h"
#include "platform/ui/rect.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/stack_layout.h"
#include "ui_fixture.h"

namespace kestrel::test {
namespace {

// Allows a thousandth of a pixel, since turned points pick up rounding error; what names the point
// in a failure.
void expectNear(Vector2 a, Vector2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

// Anchor and pivot are fractions counted from the bottom-left, and position has y up, while the
// expected rectangle is in screen pixels with y down from the top-left.
struct AnchorCase {
  const char* name;
  Vector2 anchor, pivot, position;
  Rect expected;  // on a 1280 x 720 screen, reference 1280 x 720, size 100 x 50
};

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchorsAndPivotsPlaceTheRectangle) {
  // Bottom-right corner: the anchor is at (1280, 720) on screen, the position moves it to (1270,
  // 710), and pivot (1, 0) makes that the rectangle's own bottom-right, so the top-left is (1170,
  // 660). A pivot may lie outside: (2, -1) puts the left edge 200 left of 640, at 440, and the
  // bottom 50 above 360, at 310, so the top is 260.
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

// Here size is added to the span between the two anchors: a stretched 400 with size -20 is 380
// wide, and where the anchors meet on an axis the span is 0 and size is the whole extent.
struct StretchCase {
  const char* name;
  Vector2 anchorMin, anchorMax, size, pivot, position;
  Rect expected;  // in a 400 x 200 parent whose top-left is (100, 50), scale 1
};

TEST_F(LayoutTest, AnchorRectanglesStretchWithTheirParent) {
  // Shrunk past nothing: 400 - 500 would be -100, so the width stops at 0 and the rectangle sits
  // at its pivot, x 100 + 200 = 300. One point: the anchor is at (500, 250), the position moves it
  // to (495, 245), and a 60 x 30 rectangle ending there starts at (435, 215).
  const StretchCase cases[] = {
      {"covers the parent", {0, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {100, 50, 400, 200}},
      {"inset 10 on every side", {0, 0}, {1, 1}, {-20, -20}, {0.5f, 0.5f}, {0, 0}, {110, 60, 380, 180}},
      {"top bar 40 high", {0, 1}, {1, 1}, {0, 40}, {0.5f, 1}, {0, 0}, {100, 50, 400, 40}},
      {"left column 50 wide, 10 in", {0, 0}, {0, 1}, {50, 0}, {0, 0.5f}, {10, 0}, {110, 50, 50, 200}},
      {"top half of the middle",
       {0.25f, 0.5f},
       {0.75f, 1},
       {0, 0},
       {0.5f, 0.5f},
       {0, 0},
       {200, 50, 200, 100}},
      {"shrunk past nothing", {0, 0}, {1, 1}, {-500, 0}, {0.5f, 0.5f}, {0, 0}, {300, 50, 0, 200}},
      {"one point, as a single anchor", {1, 0}, {1, 0}, {60, 30}, {1, 0}, {-5, 5}, {435, 215, 60, 30}},
  };
  GameObject& root = canvas("Canvas");
  GameObject& parent = rect("Parent", root, {400, 200}, {100, -50}, {0, 1}, {0, 1});
  ASSERT_EQ(placeUi(parent).rect, (Rect{100, 50, 400, 200}));
  for (const StretchCase& c : cases) {
    UIRect& r = *rect(c.name, parent, c.size, c.position, {}, c.pivot).getComponent<UIRect>();
    r.setAnchors(c.anchorMin, c.anchorMax);
    EXPECT_EQ(r.screenRect(), c.expected) << c.name;
  }
}

// A window resized while playing: stretched panels follow it, corner items keep their corners.
TEST_F(LayoutTest, StretchedPanelsFollowTheWindowAndCornersKeepTheirDistance) {
  GameObject& root = canvas("Canvas", 0, 0.5f);
  GameObject& panel = rect("Panel", root, {0, 0});
  panel.getComponent<UIRect>()->stretch();
  GameObject& corner = rect("Pause", panel, {64, 64}, {-40, -40}, {1, 1}, {1, 1});
  for (auto [w, h] : {std::pair{1280, 720}, {800, 600}, {2560, 1080}, {1000, 700}}) {
    Screen::setSize(w, h);
    // Read again after each resize, because the corner's size and margins are reference pixels and
    // grow with the scale, while the stretched panel must match the window exactly.
    const float s = root.getComponent<Canvas>()->scaleFactor();
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_EQ(placeUi(panel).rect, (Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}));
    const Rect r = corner.getComponent<UIRect>()->screenRect();
    EXPECT_NEAR(r.xMax(), w - 40 * s, 1e-3f);
    EXPECT_NEAR(r.y, 40 * s, 1e-3f);
    EXPECT_NEAR(r.width, 64 * s, 1e-3f);
  }
}

TEST_F(LayoutTest, TheSafeAreaKeepsTheLayoutInsideWhileFullScreenRectsReachTheEdges) {
  // The insets belong to Screen, not to this test's world, so a destructor clears them however the
  // test is left.
  struct Reset {
    ~Reset() { Screen::setSafeAreaInsets({}); }
  } reset;
  Screen::setSafeAreaInsets({40, 0, 60, 20});  // a notch on the left, a bar at the bottom
  GameObject& root = canvas("Canvas");
  GameObject& hud = rect("Hud", root, {0, 0});
  hud.getComponent<UIRect>()->stretch();
  GameObject& veil = rect("Veil", hud, {0, 0});
  veil.getComponent<UIRect>()->stretch();
  veil.getComponent<UIRect>()->fullScreen = true;
  GameObject& corner = rect("Health", hud, {100, 20}, {10, 10}, {0, 0}, {0, 0});
  // 1280 - 40 - 60 leaves 1180 across and 720 - 20 leaves 700 down. The veil is a child of the
  // hud, yet fullScreen measures it from the whole screen.
  EXPECT_EQ(placeUi(hud).rect, (Rect{40, 0, 1180, 700}));
  EXPECT_EQ(placeUi(veil).rect, (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(corner.getComponent<UIRect>()->screenRect(), (Rect{50, 670, 100, 20}));
  Screen::setSafeAreaInsets({-5, 900, 0, 900});  // nonsense insets leave no room, never a negative one
  EXPECT_EQ(placeUi(hud).rect.height, 0);
  // Passes whether the -5 counts as no inset or as five extra pixels; the height is 0 because 900
  // + 900 is more than 720.
  EXPECT_GE(placeUi(hud).rect.width, 1280);
}

TEST_F(LayoutTest, SafeAreaSettingIsFourPixelInsets) {
  // A bad text must give four zero insets and exactly one error, never a half-read result; an
  // empty text means no insets and is no error.
  struct Case {
    const char* text;
    ScreenInsets expected;
    bool error;
  } cases[] = {
      {"", {}, false},       {"0,0,0,0", {}, false},    {"88, 0, 0, 34", {88, 0, 0, 34}, false},
      {"1,2,3", {}, true},   {"1,2,3,4,5", {}, true},   {"-1,0,0,0", {}, true},
      {"a,b,c,d", {}, true}, {"1,2,3,99999", {}, true},
  };
  for (const Case& c : cases) {
    Settings::set("ui.safeArea", c.text);
    // Cleared per case so that the count below belongs to this text alone.
    log.clear();
    ScreenInsets in = safeAreaFromSettings();
    EXPECT_EQ(in.left, c.expected.left) << c.text;
    EXPECT_EQ(in.top, c.expected.top) << c.text;
    EXPECT_EQ(in.right, c.expected.right) << c.text;
    EXPECT_EQ(in.bottom, c.expected.bottom) << c.text;
    EXPECT_EQ(log.errors(), c.error ? 1 : 0) << c.text;
  }
  // The last case leaves a bad ui.safeArea behind, and Settings is shared beyond this test.
  Settings::reload();
}

TEST_F(LayoutTest, ChildrenAreMeasuredFromTheirParentAndPlainContainersCoverIt) {
  GameObject& root = canvas("Canvas");
  GameObject& bar = rect("Bar", root, {400, 100}, {0, 0}, {0, 1}, {0, 1});  // top-left, 400 x 100
  GameObject& group = world.createObject("Group", &bar.transform());        // no UIRect
  // The group has no rectangle of its own, so the icon is measured from the bar's 400 x 100:
  // anchor at (400, 100), moved to (395, 95), less its 20 x 20 size gives (375, 75).
  GameObject& icon = rect("Icon", group, {20, 20}, {-5, 5}, {1, 0}, {1, 0});
  EXPECT_EQ(placeUi(group).rect, (Rect{0, 0, 400, 100}));
  EXPECT_EQ(icon.getComponent<UIRect>()->screenRect(), (Rect{375, 75, 20, 20}));
}

// A match of 0 takes the width ratio and 1 the height ratio against 1280 x 720, so a 1920 x 720
// screen scales by 1.5 or by 1; values between blend the two.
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
    // Set on the live canvas with no frame in between, so the scale has to follow the current
    // fields and screen size when asked.
    c.matchWidthOrHeight = k.match;
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height) + " match " +
                 std::to_string(k.match));
    EXPECT_NEAR(c.scaleFactor(), k.scale, 1e-5f);
    const Rect r = box.getComponent<UIRect>()->screenRect();
    EXPECT_NEAR(r.width, 100 * k.scale, 1e-3f);
    EXPECT_NEAR(r.height, 50 * k.scale, 1e-3f);
    // Margins scale along with the size: at 2560 x 1440 the right edge is 2560 - 200 = 2360 and
    // the bottom edge 1440 - 80 = 1360.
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
  // On this screen a 1280 x 720 reference would scale by 2, so a scale of 1 shows that the bad
  // resolution is not used.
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
  // Corners start at the laid-out top-left and go on to the top-right. The first lies 95 right of
  // and 5 above the map's centre; a quarter turn makes that 5 left and 95 above, hence (635, 265).
  const auto k = p.corners();
  expectNear(k[0], {635, 265}, "laid-out top-left now at the bottom-left");
  expectNear(k[1], {635, 255}, "top-right");
  expectNear(p.fromScreen(p.toScreen({3, 4})), {3, 4}, "round trip");
  EXPECT_TRUE(p.contains({640, 260}));
  EXPECT_FALSE(p.contains({740, 360})) << "where it would be unrotated";
}

TEST_F(LayoutTest, TheTurnAloneIsThePlacementsTurn) {
  GameObject& top = world.createObject("Top");  // above the canvas: not laid out
  top.addComponent<UIRect>().rotation = 7;
  GameObject& root = canvas("Canvas");
  root.transform().setParent(&top.transform());
  root.addComponent<UIRect>().rotation = 11;  // the canvas's own rectangle is not laid out either
  GameObject& map = rect("Map", root, {200, 200});
  map.getComponent<UIRect>()->rotation = 30.5f;
  GameObject& group = world.createObject("Group", &map.transform());  // no rectangle: covers the map
  GameObject& icon = rect("Icon", group, {10, 10});
  icon.getComponent<UIRect>()->rotation = -75.25f;
  GameObject& veil = rect("Veil", icon, {0, 0});
  veil.getComponent<UIRect>()->fullScreen = true;  // starts over from the screen
  veil.getComponent<UIRect>()->rotation = 3;
  GameObject& loose = world.createObject("Loose");  // no canvas above
  loose.addComponent<UIRect>().rotation = 20;
  GameObject& child = rect("Child", loose, {5, 5});
  child.getComponent<UIRect>()->rotation = 1.5f;
  // Compared exactly, not nearly: both functions must arrive at the same float, also where a
  // canvas, a plain container or fullScreen breaks the chain.
  for (GameObject* g : {&root, &map, &group, &icon, &veil, &loose, &child})
    EXPECT_EQ(uiTurn(*g), placeUi(*g).rotation) << g->name();
  // 30.5 - 75.25; the 7 above the canvas and the 11 on it do not count. The veil has just its own
  // 3, and the child without a canvas still adds its parent's 20 to 1.5.
  EXPECT_FLOAT_EQ(uiTurn(icon), -44.75f);
  EXPECT_FLOAT_EQ(uiTurn(veil), 3);
  EXPECT_FLOAT_EQ(uiTurn(child), 21.5f);
}

TEST_F(LayoutTest, AStackClosesTheGapsOfHiddenRows) {
  GameObject& list = rect("List", canvas("Canvas"), {200, 300});
  list.addComponent<StackLayout>().spacing = 2;
  const float heights[] = {26, 40, 26, 10};
  std::vector<UIRect*> rows;
  // The -999 marks a row the layout has not placed, so a skipped row shows up in ys().
  for (float h : heights)
    rows.push_back(rect("Row", list, {180, h}, {15, -999}, {0.5f, 1}, {0.5f, 1}).getComponent<UIRect>());
  world.createObject("NoRect", &list.transform());  // passed over
  auto ys = [&] {
    std::vector<float> out;
    for (UIRect* r : rows) out.push_back(r->localPosition.y);
    return out;
  };

  rows[1]->gameObject().setActive(false);
  step();
  // Each visible row starts below the last one's height plus the spacing of 2: 26 + 2 = 28, then
  // 28 + 26 + 2 = 56. Local y points up, so the rows go down in negative steps.
  EXPECT_EQ(ys(), (std::vector<float>{0, -999, -28, -56})) << "a hidden row keeps its place and takes none";
  EXPECT_EQ(rows[3]->localPosition.x, 15) << "x is the row's own";
  EXPECT_EQ(rows[2]->screenRect().y, rows[0]->screenRect().y + 28);

  rows[1]->gameObject().setActive(true);
  rows[0]->gameObject().setActive(false);
  step();
  // The second row now leads and takes 40 + 2, so the next is at -42 and the last at -42 - 28 =
  // -70. The hidden first row still holds the 0 from the earlier step.
  EXPECT_EQ(ys(), (std::vector<float>{0, 0, -42, -70})) << "a row shown again moves the rest down";
}

TEST(ScreenOrigin, FlipsBetweenBottomLeftAndTopLeft) {
  Screen::setSize(800, 600);
  expectNear(flipScreenY({10, 0}), {10, 600}, "bottom edge");
  expectNear(flipScreenY(flipScreenY({10, 20})), {10, 20}, "its own inverse");
  // Puts back the size the layout tests above measure against; this test has no fixture to do it.
  Screen::setSize(1280, 720);
  EXPECT_TRUE((Rect{0, 0, 10, 10}).contains({0, 0}));
  EXPECT_FALSE((Rect{0, 0, 10, 10}).contains({10, 5})) << "the right edge belongs to the neighbour";
}

}  // namespace
}  // namespace kestrel::test
