/*
 * Checks the immediate-mode GUI calls by running whole frames and reading back the draw list they
 * leave. Small components draw from OnGUI, a frame runs them, and the test then reads the commands
 * recorded for that world. The cases cover the order and tint of commands, the picture data they
 * hold, and calls that are refused with a logged error and no command. A new pass replaces the old
 * commands, so they are read before the next frame.
 */
#include "platform/ui/gui.h"

#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/ui/gui_draw_list.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

Picture picture(const char* name, int w, int h) {
  Picture p;
  p.name = name;
  p.width = w;
  p.height = h;
  return p;
}

// Draws the way a HUD does: a bar sized from its picture, a tinted arrow, a label.
struct Overlay : Component {
  KESTREL_COMPONENT(Overlay)
  Picture bar = picture("HealthBar", 64, 8);
  Picture arrow = picture("arrowdown", 32, 32);
  Color tintAtStart = Color::clear();
  bool drawInUpdate = false;
  void Update() {
    if (drawInUpdate) GUI::drawTexture({0, 0, 1, 1}, bar);
  }
  void OnGUI() {
    tintAtStart = GUI::color();
    const float top = Screen::height() - 100.0f;
    // With the 64 x 8 bar on a 720-high screen this is x 200 - 64/7, y 620, 32 wide and 4 high.
    // The float divisor matters: width is an int, and 64 / 7 would be cut to 9.
    GUI::drawTexture({200 - bar.width / 7.0f, top, 0.5f * bar.width, bar.height * 0.5f}, bar);
    // Stays in force for the arrow and the label and is not put back here, so the next pass can
    // show that the tint starts at white again.
    GUI::setColor(Color::red());
    GUI::drawTexture({190, top - 30, 16, 16}, arrow);
    GUI::label({0, 0, 100, 20}, "3 left");
  }
};

class GuiTest : public WorldTest {
 protected:
  GuiDrawList& list = GuiDrawList::of(world);  // made with the world, as front ends do
};

TEST_F(GuiTest, RecordsEachCallWithTheTintOfTheMoment) {
  Overlay& o = world.createObject("Tank").addComponent<Overlay>();
  step();
  const auto& c = list.commands();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].kind, GuiCommand::Kind::Texture);
  EXPECT_EQ(c[0].picture->name, "HealthBar");
  EXPECT_EQ(c[0].rect, (Rect{200 - 64 / 7.0f, 620, 32, 4}));
  EXPECT_EQ(c[0].color, Color::white());
  EXPECT_EQ(c[1].picture->name, "arrowdown");
  EXPECT_EQ(c[1].color, Color::red());
  EXPECT_EQ(c[2].kind, GuiCommand::Kind::Label);
  EXPECT_EQ(c[2].text, "3 left");
  EXPECT_EQ(c[2].color, Color::red());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c[i].order, i);
  EXPECT_EQ(o.tintAtStart, Color::white());

  // The next pass starts afresh: white again, the old calls gone.
  step();
  EXPECT_EQ(o.tintAtStart, Color::white()) << "the red of the last pass is not carried over";
  EXPECT_EQ(list.commands().size(), 3u);
  o.setEnabled(false);
  step();
  EXPECT_TRUE(list.commands().empty());
  EXPECT_EQ(log.errors(), 0);
}

// Destroys the overlay in the same pass, after it has drawn: the overlay is
// freed before the renderer reads the list.
struct Wrecker : Component {
  KESTREL_COMPONENT(Wrecker)
  void OnGUI() { world().destroy(*world().find("Tank")); }
};

TEST_F(GuiTest, PicturesOutliveTheirCaller) {
  world.createObject("Tank").addComponent<Overlay>();
  step();
  // The three commands expected below need the overlay to draw before the Wrecker destroys it
  // within this pass.
  world.createObject("Wrecker").addComponent<Wrecker>();
  step();
  ASSERT_EQ(world.find("Tank"), nullptr);
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].picture->name, "HealthBar");
  EXPECT_EQ(list.commands()[1].picture->width, 32);
}

TEST_F(GuiTest, CommandsKeepThePictureAsItWasDrawn) {
  Overlay& o = world.createObject("Tank").addComponent<Overlay>();
  step();
  // Changes the component's own picture after the pass; a command that merely pointed at o.bar
  // would now read "repainted".
  o.bar.name = "repainted";
  EXPECT_EQ(list.commands()[0].picture->name, "HealthBar");
}

TEST_F(GuiTest, CallsOutsideThePassAreRefused) {
  Overlay& o = world.createObject("Tank").addComponent<Overlay>();
  o.drawInUpdate = true;
  step();
  EXPECT_EQ(log.count("GUI::drawTexture is for OnGUI only; nothing drawn"), 1);
  EXPECT_EQ(list.commands().size(), 3u) << "only the OnGUI calls";
  GUI::label({0, 0, 1, 1}, "between frames");
  EXPECT_EQ(log.count("GUI::label is for OnGUI only; nothing drawn"), 1);
  EXPECT_EQ(list.commands().size(), 3u);
}

// One NaN among four otherwise good numbers is enough to have the whole call refused.
struct BadRect : Component {
  KESTREL_COMPONENT(BadRect)
  void OnGUI() { GUI::drawTexture({NAN, 0, 10, 10}, picture("aim1", 8, 8)); }
};

TEST_F(GuiTest, NonFiniteRectanglesAreRefused) {
  world.createObject("Sight").addComponent<BadRect>();
  step();
  EXPECT_EQ(
      log.count("GUI::drawTexture: the rectangle (nan, 0.000000, 10.000000, 10.000000) is not finite", true),
      1);
  EXPECT_TRUE(list.commands().empty());
}

TEST(GuiLateList, AListMadeByTheFirstCallTakesThatFramesPass) {
  {
    LogCapture log;
    World world;
    world.createObject("Tank").addComponent<Overlay>();
    world.frame(1 / 60.0f);  // the overlay's first call makes the list, inside the pass
    EXPECT_EQ(GuiDrawList::of(world).commands().size(), 3u);
    EXPECT_EQ(log.errors(), 0);
  }
  // The first world and its log went with the block above, so the one error counted here comes
  // from the early call alone.
  LogCapture log;
  World world;
  GUI::drawTexture({0, 0, 1, 1}, picture("aim1", 8, 8));  // before any frame: surely outside
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(GuiDrawList::of(world).commands().empty());
}

}  // namespace
}  // namespace kestrel::test
