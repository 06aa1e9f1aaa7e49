// The mission explains itself: the briefing's and the pause panel's controls
// help (named from the scene's own pads on a touch screen, following the
// device and the mode), the pads' key caps and pressed look, "Level set" after
// Calibrate, a mode's meaning the first time it is chosen, and buttons whose
// captions read over any scene.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "mission_fixture.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/input/control_guide.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::test {
namespace {

// The tests add "/Header" or "/Body" to a help block's path to read its texts. The bare path names
// the block itself, whose rectangle is measured.
constexpr const char* kBriefFly = "Canvas/BeforeGamePlayPanel/FlyHelp";
constexpr const char* kBriefFire = "Canvas/BeforeGamePlayPanel/FireHelp";
constexpr const char* kPauseFly = "Canvas/GamePausePanel/FlyHelp";
// For the notes, the Box is what appears and disappears; the wording sits in its "/Text" child.
constexpr const char* kCalibrateNote = "Canvas/GamePlayPanel/CalibrateNote/Box";
constexpr const char* kModeNote = "Canvas/GamePlayPanel/ModeNote/Box";

// With position 0, rfind tries a match at the very start only, so a prefix found later in the
// string does not count.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class MissionHelpTest : public MissionTest {
 protected:
  // The screen size is static and outlives the fixture. The destructor puts it back even when an
  // ASSERT has left a test early in the middle of its sizes.
  ~MissionHelpTest() override { Screen::setSize(1280, 720); }

  // A missing object fails the test and gives an empty string, so the test runs on. An object
  // without a Text also gives an empty string but records no failure by itself; the caller's
  // comparison with the expected words has to catch that.
  std::string text(const std::string& path) {
    GameObject* g = world.findByPath(path);
    if (!g) {
      ADD_FAILURE() << "no " << path;
      return {};
    }
    const Text* t = g->getComponent<Text>();
    return t ? t->text : std::string();
  }
  std::string modeCaption() { return text("Canvas/GamePlayPanel/ChangeControl/Caption"); }
  // Clicks the mode button and lets the frame run, as a player would.
  void changeMode() {
    click("ChangeControl");
    step();
  }
  // Unlike text(), this needs a path that exists and an object with a UIRect, because neither
  // lookup is checked.
  Rect screenRect(const std::string& path) {
    return world.findByPath(path)->getComponent<UIRect>()->screenRect();
  }
};

TEST_F(MissionHelpTest, OnATouchScreenTheBriefingNamesTheScenesOwnPads) {
  // The device is chosen before enter(), and no step follows, so the briefing has to be worded for
  // touch as soon as it opens.
  Input::setDevice(InputDevice::Touch);
  enter();
  EXPECT_EQ(text(std::string(kBriefFly) + "/Header"), "HOW TO FLY (touch, BUTTONS)");
  // In BUTTONS mode the pads cover climbing, forward, back and turning, which leaves sideways
  // flight and aiming to tilt. The pad names must match the captions drawn in the scene.
  EXPECT_EQ(text(std::string(kBriefFly) + "/Body"),
            "Take off: hold UP\nDescend: DOWN\nForward / back: FWD / BACK\nTurn: < YAW / YAW >\n"
            "Sideways: tilt left / right\nAim higher / lower: tilt back / forward");
  EXPECT_EQ(text(std::string(kBriefFire) + "/Body"),
            "Hold GUN or BOMB, tap MISSILE 1 / 2 / 3\nPause: tap II at the top right\n"
            "BUTTONS mode: a control for each move");
}

TEST_F(MissionHelpTest, TheHelpFollowsTheDeviceAndTheModeFlown) {
  // What a front end's key table would have said.
  ControlGuide::set(InputDevice::KeyboardMouse, {{kButtonsMode, ControlAction::Climb, "Space"},
                                                 {kStickModes, ControlAction::Climb, "Left Shift"},
                                                 {kAllModes, ControlAction::Descend, "C"}});
  enter();
  const std::string body = std::string(kBriefFly) + "/Body";
  // The mission starts in BUTTONS mode, so of the two Climb entries the kButtonsMode one, "Space",
  // is used; Descend is listed for all modes. An action with no entry gets no line, hence two
  // lines only.
  EXPECT_EQ(text(body), "Take off: hold Space\nDescend: C");
  Input::setDevice(InputDevice::Touch);
  // One frame is enough for a briefing that is already open to change its wording to the new
  // device.
  step();
  EXPECT_TRUE(startsWith(text(body), "Take off: hold UP\nDescend: DOWN\n")) << text(body);

  play();
  changeMode();  // Joystick: its own pads, the stick
  click("6");
  step(2);
  // The pause panel's texts are worth reading only if the game really paused, so the test stops
  // here otherwise.
  ASSERT_EQ(gm->CurrentGameState, State::GamePause);
  EXPECT_EQ(text(std::string(kPauseFly) + "/Header"), "HOW TO FLY (touch, JOYSTICK)");
  // The stick takes over forward, back and turning, and the sideways line is gone; tilt is left
  // with aiming alone. UP and DOWN keep their lines because those pads serve this mode too.
  EXPECT_EQ(text(std::string(kPauseFly) + "/Body"),
            "Take off: hold UP\nDescend: DOWN\nForward / back: stick up / down\nTurn: stick left / right\n"
            "Aim higher / lower: tilt back / forward");
  Input::setDevice(InputDevice::KeyboardMouse);
  step();
  EXPECT_EQ(text(std::string(kPauseFly) + "/Header"), "HOW TO FLY (keyboard, JOYSTICK)");
  // The same table now gives "Left Shift", the kStickModes entry, where the briefing in BUTTONS
  // mode gave "Space". "C" stays, being listed for all modes.
  EXPECT_EQ(text(std::string(kPauseFly) + "/Body"), "Take off: hold Left Shift\nDescend: C")
      << "the key table's labels only: no stick keys in it";
}

TEST_F(MissionHelpTest, MouseSteeringHasALineWhileItIsOn) {
  ControlGuide::set(InputDevice::KeyboardMouse, {{kAllModes, ControlAction::Climb, "Space"}});
  enter();
  const std::string body = std::string(kBriefFly) + "/Body";
  // No line may mention the mouse while the table has no MouseSteering entry.
  EXPECT_EQ(text(body).find("mouse"), std::string::npos) << text(body);
  // As the front end says it with mouse.steering on.
  ControlGuide::set(InputDevice::KeyboardMouse, {{kAllModes, ControlAction::Climb, "Space"},
                                                 {kAllModes, ControlAction::MouseSteering, "mouse"}});
  // The table was changed with the briefing open; the next frame must show it. The table is given
  // whole again, Climb included, and the take-off line still appears once.
  step();
  // A single MouseSteering entry makes one line for both turning and aiming, with its label
  // "mouse" placed in the sentence.
  EXPECT_EQ(text(body), "Take off: hold Space\nTurn and aim: move the mouse");
}

TEST_F(MissionHelpTest, CalibrateSaysLevelSetForAMomentAndKeepsItsCaption) {
  enter();
  play();
  EXPECT_FALSE(active(kCalibrateNote));
  click("7");
  step();
  EXPECT_TRUE(active(kCalibrateNote));
  EXPECT_EQ(text(std::string(kCalibrateNote) + "/Text"), "Level set");
  // The answer appears in the note; the button's own caption must not be swapped for it.
  EXPECT_EQ(text("Canvas/GamePlayPanel/7/Caption"), "CALIBRATE");
  // The two run(1) calls bracket the note's life: it must outlast the first and be gone by the end
  // of the second.
  run(1);
  EXPECT_TRUE(active(kCalibrateNote));
  run(1);
  EXPECT_FALSE(active(kCalibrateNote));
}

TEST_F(MissionHelpTest, AModeIsExplainedTheFirstTimeItIsChosenInARunOnly) {
  Input::setDevice(InputDevice::Touch);
  enter();
  play();
  EXPECT_FALSE(active(kModeNote)) << "the mode a mission starts in is no choice";
  struct Step {
    const char* caption;  // the game's own, unchanged
    const char* note;     // null: no note
  };
  // The mode button goes round BUTTONS, JOYSTICK, TILT and back. The first three clicks each
  // choose a mode for the first time, BUTTONS included, since starting in it did not count. The
  // last two come back to modes already explained, so they expect no note.
  const Step cycle[] = {
      {"JOYSTICK", "JOYSTICK: drag the stick to fly; UP / DOWN climb and descend"},
      {"TILT", "TILT: tilt the device to fly; CALIBRATE sets level"},
      {"BUTTONS", "BUTTONS: FWD / BACK forward and back, < YAW / YAW > turn, once off the ground"},
      {"JOYSTICK", nullptr},
      {"TILT", nullptr},
  };
  for (const Step& s : cycle) {
    SCOPED_TRACE(s.caption);
    changeMode();
    EXPECT_EQ(modeCaption(), s.caption);
    EXPECT_EQ(active(kModeNote), s.note != nullptr);
    if (s.note) {
      EXPECT_EQ(text(std::string(kModeNote) + "/Text"), s.note);
    }
    // The wait also clears the note before the next click, so the next check cannot mistake an old
    // note for a new one.
    run(6);
    EXPECT_FALSE(active(kModeNote)) << "gone after a while";
  }
  // A restart is the same run: nothing is explained twice.
  click("6");
  step(2);
  click("2");
  step(2);
  // The restart brings a new GameManager, so the fixture's pointer is looked up again before it is
  // used.
  gm = world.findObjectOfType<GameManager>();
  ASSERT_NE(gm, nullptr);
  play();
  changeMode();
  // The loop ended in TILT, from which a click would lead to BUTTONS. Getting JOYSTICK shows that
  // the restart began in BUTTONS again, while the memory of explained modes was kept.
  EXPECT_EQ(modeCaption(), "JOYSTICK");
  EXPECT_FALSE(active(kModeNote));
}

TEST_F(MissionHelpTest, PadsShowTheirKeysWithTheKeyboardAndLookPressedWhileHeld) {
  enter();
  play();
  const char* cap = "Canvas/GamePlayPanel/ButtonsControl/ClimbPad/KeyCap";
  EXPECT_TRUE(active(cap));
  EXPECT_EQ(text(std::string(cap) + "/Key"), "Space");  // with no key table: the key that types its code
  EXPECT_EQ(text("Canvas/GamePlayPanel/ButtonsControl/ClimbPad/Caption"), "UP");
  Input::setDevice(InputDevice::Touch);
  step();
  EXPECT_FALSE(active(cap));
  EXPECT_EQ(text("Canvas/GamePlayPanel/ButtonsControl/ClimbPad/Caption"), "UP") << "the label stays";

  // Collects the draw list afresh on each call and returns the colour of the first quad drawn for
  // that exact object path. If the pad is not drawn it records a failure and returns a default
  // colour, so the comparisons below still run.
  auto padColor = [&](const std::string& object) {
    std::vector<UiDrawItem> items;
    collectUiDrawItems(world, items);
    for (const UiDrawItem& i : items)
      if (i.widget->gameObject().path() == object && i.kind == UiDrawItem::Kind::Quad) return i.color;
    ADD_FAILURE() << object << " is not drawn";
    return Color{};
  };
  // The two pads are held by different routes: the climb pad by a key code, 32 being the space
  // bar, and the bomb button by a named input button.
  for (const auto& [pad, hold] :
       {std::pair<std::string, std::function<void(bool)>>{"Canvas/GamePlayPanel/ButtonsControl/ClimbPad",
                                                          [](bool on) { Input::setKey(32, on); }},
        {"Canvas/GamePlayPanel/FireButtons/BombBtn", [](bool on) { Input::setButton("BombFire", on); }}}) {
    const Color normal = padColor(pad);
    hold(true);
    // No step comes between holding and reading, so the pressed look has to come from the input
    // state at the moment the draw list is made.
    const Color pressed = padColor(pad);
    hold(false);
    EXPECT_NE(normal, pressed) << pad;
    // Being different is not enough, as a darker colour would be too; the sum of the channels must
    // rise.
    EXPECT_GT(pressed.r + pressed.g + pressed.b, normal.r + normal.g + normal.b) << pad << " lights up";
    EXPECT_EQ(padColor(pad), normal) << pad;
  }
}

// WCAG's relative luminance and contrast ratio.
double luminance(Color c) {
  // Undoes the sRGB curve, as the weights below apply to linear light only. Channels are expected
  // in the range 0 to 1.
  auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
// The order of the arguments does not matter, since the lighter colour always goes on top. The
// result runs from 1 for equal luminance to 21 for white on black: (1 + 0.05) / (0 + 0.05).
double contrast(Color a, Color b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(MissionHelpTest, EveryButtonsCaptionReadsOnItsOwnOpaqueFill) {
  enter();
  int buttons = 0;
  // A std::function, because the lambda calls itself for the children. It goes down through
  // inactive objects as well, so buttons on panels that are closed now are checked too.
  std::function<void(GameObject&)> visit = [&](GameObject& g) {
    if (const Button* b = g.getComponent<Button>()) {
      ++buttons;
      const Panel* fill = g.getComponent<Panel>();
      const Text* caption = g.getComponentInChildren<Text>(true);
      // A failed ASSERT returns from this one visit only: the button's children are skipped, but
      // the rest of the tree is still walked.
      ASSERT_TRUE(fill && caption) << g.path();
      // Opaque: what is behind (a veil, the sky) never shows through to weaken it.
      EXPECT_EQ(fill->color.a, 1.0f) << g.path();
      // The button multiplies its fill by the tint of its state, so a caption that reads well at
      // rest could fail when pressed. Each of the three results must reach 4.5, WCAG's AA minimum
      // for text of normal size.
      for (Color tint : {b->normalColor, b->highlightedColor, b->pressedColor}) {
        const Color drawn = fill->color * tint;
        EXPECT_GE(contrast(caption->color, drawn), 4.5) << g.path() << " caption \"" << caption->text << "\"";
      }
    }
    for (int i = 0; i < g.transform().childCount(); ++i) visit(g.transform().getChild(i).gameObject());
  };
  for (GameObject* root : world.roots()) visit(*root);
  // A lower bound, so that a walk that finds no buttons cannot pass.
  EXPECT_GE(buttons, 15) << "the briefing's, the HUD's and every panel's";
}

TEST_F(MissionHelpTest, TheBriefingsHelpSitsBesideTheStartButtonAboveTheHelicopter) {
  for (auto [w, h] : {std::pair{800, 600}, {1280, 720}, {2560, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::setSize(w, h);
    // The mission is entered again for each size, so the briefing is laid out and the camera set
    // up for that window.
    enter();
    const Rect statement = screenRect("Canvas/BeforeGamePlayPanel/MissionStatementTxt");
    const Rect start = screenRect("Canvas/BeforeGamePlayPanel/1");
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 hub = camera->worldToScreenPoint(
        world.findByPath("AllHelisParent/Heli0/Model/MainRotor")->transform().position());
    // For example, a hub 400 pixels up in a window 720 high lies at 320 in UI coordinates.
    const float hubY = static_cast<float>(h) - hub.y;  // the UI counts down from the top
    for (const char* help : {kBriefFly, kBriefFire}) {
      const Rect r = screenRect(help);
      EXPECT_GE(r.y, statement.yMax()) << help << " below the statement";
      // Only the horizontal spans are compared: the block and the button may share no column,
      // whatever their heights. Touching edges are allowed.
      EXPECT_FALSE(r.x < start.xMax() && start.x < r.xMax()) << help << " beside the start button";
      EXPECT_LT(r.yMax(), hubY) << help << " above the rotor";
    }
  }
}

TEST_F(MissionHelpTest, TheNotesFitEveryWindowBesideTheButtonsTheyAnswer) {
  Input::setDevice(InputDevice::Touch);  // named by the scene's pads: no key table here
  enter();
  play();
  // Both notes must be up together. The loop below takes just one step per size, so neither runs
  // out before the last window is measured.
  changeMode();
  click("7");
  step();
  for (auto [w, h] : {std::pair{800, 600}, {1024, 768}, {1280, 720}, {2400, 1080}, {2560, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::setSize(w, h);
    step();
    for (const char* note : {kModeNote, kCalibrateNote}) {
      ASSERT_TRUE(active(note)) << note;
      const Rect r = screenRect(note);
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= w && r.yMax() <= h) << note << " inside the window";
      for (Button* b : world.findObjectsOfType<Button>()) {
        // Buttons on hidden panels may lie under a note without harm.
        if (!b->isActiveAndEnabled()) continue;
        const Rect br = b->gameObject().getComponent<UIRect>()->screenRect();
        // The comparisons are strict, so rectangles that merely share an edge do not overlap.
        const bool overlap = r.x < br.xMax() && br.x < r.xMax() && r.y < br.yMax() && br.y < r.yMax();
        EXPECT_FALSE(overlap) << note << " covers " << b->gameObject().path();
      }
    }
    // Beside what they answer: the mode note on the calibrate button's row, left of it; "Level set" under it.
    const Rect calibrate = screenRect("Canvas/GamePlayPanel/7");
    const Rect mode = screenRect(kModeNote), level = screenRect(kCalibrateNote);
    EXPECT_LE(mode.xMax(), calibrate.x);
    EXPECT_NEAR(mode.center().y, calibrate.center().y, 1);
    EXPECT_GE(level.y, calibrate.yMax());
  }
}

}  // namespace
}  // namespace kestrel::test
