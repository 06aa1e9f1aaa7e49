// UI trees written as scene files: every widget class and field by name.

#include <gtest/gtest.h>

#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_draw.h"
#include "ui_fixture.h"

namespace kestrel::test {
namespace {

// A HUD laid out for 640 x 360, so on the 1280 x 720 screen used below every length doubles. It
// mixes the forms a field can take: colours as hex text or as number lists, alignment by name,
// pictures by catalogue name, and a button target by object name. The slider's value of -40 is
// below its minimum on purpose, and Caption and Shade have no UIRect, so they cover their parents.
const char* const kHud = R"({
  "objects": [
    { "name": "Dispatcher", "components": [ { "type": "ClickLog" } ] },
    { "name": "Hud",
      "components": [ { "type": "Canvas", "fields": { "referenceResolution": [640, 360], "sortOrder": 2 } } ],
      "children": [
        { "name": "Health",
          "components": [
            { "type": "UIRect", "fields": { "size": [200, 20], "anchor": [0, 1], "pivot": [0, 1],
                                            "localPosition": [10, -10] } },
            { "type": "Slider", "fields": { "minValue": 0, "maxValue": 500, "value": -40,
                                            "fillColor": "#ff0000", "fillPicture": "HealthBar" } } ] },
        { "name": "6",
          "components": [
            { "type": "UIRect", "fields": { "size": [40, 40], "anchor": [1, 1], "localPosition": [-30, -30],
                                            "rotation": 0 } },
            { "type": "Image", "fields": { "picture": "HealthBar", "preserveAspect": true, "color": [1, 1, 1, 0.5] } },
            { "type": "Button", "fields": { "target": "Dispatcher", "interactable": true, "pressedFor": 0.25 } } ],
          "children": [
            { "name": "Caption",
              "components": [ { "type": "Text", "fields": { "text": "PAUSE", "fontSize": 10,
                                                            "alignment": "MiddleCenter", "color": "#ffffff" } } ] } ] },
        { "name": "Shade", "components": [ { "type": "Panel", "fields": { "color": [0, 0, 0, 0.25] } } ] }
      ] }
  ]
})";

// Loads scene text into the fixture's world with the widgets registered by name. ClickLog is added
// separately, since kHud names it as well, and the content folder is the one whose catalogue lists
// HealthBar.
class UiSceneTest : public UiTest {
 protected:
  UiSceneTest() {
    registerUiComponents(registry);
    registry.add<ClickLog>();
    Content::setDir(std::filesystem::path(KESTREL_TEST_DIR) / "platform/ui/data/good");
  }
  // The file name is just a label for error messages, as in "hud.json: Bad: ..."; the scene itself
  // comes from text.
  SceneLoadResult load(const char* text) {
    return SceneLoader(Content::dir(), registry).loadText(world, text, "hud.json");
  }
  ComponentRegistry registry;
};

TEST_F(UiSceneTest, AnchorsByNameOneAnchorOrARectangle) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Ui", "components": [{"type": "Canvas"}], "children": [
      {"name": "Veil", "components": [{"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                                      "size": [0, 0], "fullScreen": true}}]},
      {"name": "Corner", "components": [{"type": "UIRect", "fields": {"anchor": [1, 0], "pivot": [1, 0],
                                                                        "size": [50, 20]}}]}]}]})")
                  .ok);
  EXPECT_EQ(world.find("Ui/Veil")->getComponent<UIRect>()->screenRect(), (Rect{0, 0, 1280, 720}));
  // Anchor and pivot are both the bottom-right corner, so the top-left is 1280 - 50 and 720 - 20.
  EXPECT_EQ(world.find("Ui/Corner")->getComponent<UIRect>()->screenRect(), (Rect{1230, 700, 50, 20}));
  // The result is not looked at; what matters is that the message names the file, the object, the
  // field and the value.
  load(
      R"({"objects": [{"name": "Bad", "components": [{"type": "UIRect", "fields": {"anchorMax": [1.5, 1]}}]}]})");
  EXPECT_EQ(log.count("hud.json: Bad: UIRect.anchorMax: must be from 0 to 1, got 1.5"), 1);
}

TEST_F(UiSceneTest, BuildsAHudThatDrawsAndClicks) {
  ASSERT_TRUE(load(kHud).ok);
  EXPECT_EQ(log.errors(), 0);
  // Resized after loading, so the doubled numbers below also show that layout is worked out when
  // items are collected.
  Screen::setSize(1280, 720);  // twice the reference size

  Slider& health = *world.find("Hud/Health")->getComponent<Slider>();
  EXPECT_EQ(health.value(), 0) << "a value below the minimum reads as the minimum";
  EXPECT_EQ(health.maxValue(), 500);

  std::vector<UiDrawItem> items;
  collectUiDrawItems(world, items);
  ASSERT_EQ(items.size(), 5u);  // slider background and fill, image, caption, shade
  // Position (10, -10) and size 200 x 20, all times two; the y turns positive because screen y
  // runs down.
  EXPECT_EQ(items[0].rect, (Rect{20, 20, 400, 40}));
  EXPECT_EQ(items[1].rect.width, 0) << "empty bar";
  EXPECT_EQ(items[1].color, Color::red());
  ASSERT_NE(items[1].picture, nullptr);
  EXPECT_EQ(items[1].picture->name, "HealthBar");
  // The 64 x 8 picture kept at its aspect in the 80 x 80 square at the top-right.
  EXPECT_EQ(items[2].rect, (Rect{1180, 55, 80, 10}));
  EXPECT_EQ(items[2].color.a, 0.5f);
  EXPECT_EQ(items[3].kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(items[3].text, "PAUSE");
  // The font size is scaled with the canvas as well, from 10 to 20.
  EXPECT_EQ(items[3].fontSize, 20);
  EXPECT_EQ(items[3].alignment, TextAlignment::MiddleCenter);
  // The button's centre is 60 in from the right and the top, at (1220, 60), so its 80 x 80 square
  // starts at (1180, 20).
  EXPECT_EQ(items[3].rect, (Rect{1180, 20, 80, 80})) << "a plain child covers its parent";
  EXPECT_EQ(items[4].rect, (Rect{0, 0, 1280, 720}));

  health.setValue(250);
  Button& pause = *world.find("Hud/6")->getComponent<Button>();
  // Presses the centre of the button and holds it, so that the items collected next show the
  // pressed state.
  EXPECT_EQ(EventSystem::of(world).pointerDown({1220, 60}), &pause);
  // The same vector is passed again and must be filled afresh; if items were appended, items[1]
  // would still be the empty bar.
  collectUiDrawItems(world, items);
  // 250 of 500 fills half of the 400-pixel bar.
  EXPECT_EQ(items[1].rect.width, 200) << "half full";
  // The state colour multiplies the image's own colour, so the half alpha set in the scene is kept
  // as a factor.
  EXPECT_EQ(items[2].color, pause.pressedColor * Color(1, 1, 1, 0.5f)) << "tinted by the button's state";
  // Released only after the tint was read. Down and up on the same button make one click, which
  // goes to the target, Dispatcher, and is logged there under the button's name.
  EXPECT_EQ(EventSystem::of(world).pointerUp({1220, 60}), &pause);
  EXPECT_EQ(world.find("Dispatcher")->getComponent<ClickLog>()->names, std::vector<std::string>{"6"});
}

TEST_F(UiSceneTest, UnknownNamesAreReportedByField) {
  const SceneLoadResult r = load(R"({ "objects": [ { "name": "Hud", "components": [
      { "type": "Text", "fields": { "alignment": "Centre" } },
      { "type": "Image", "fields": { "picture": "NoSuchPicture" } } ] } ] })");
  EXPECT_FALSE(r.ok);
  // Both faults come back from a single load, in the order of the components: the first does not
  // hide the second.
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_NE(r.errors[0].find("unknown value \"Centre\""), std::string::npos) << r.errors[0];
  EXPECT_NE(r.errors[1].find("no Picture named \"NoSuchPicture\""), std::string::npos) << r.errors[1];
}

}  // namespace
}  // namespace kestrel::test
