// The player's bindings and input settings through the desktop front end:
// a key captured for an action plays that action (and the old key no longer
// does), kept in settings.json across a restart; conflicts and the reset;
// bad stored texts; mouse steering; the tilt's and the stick's tuning.

#include "platform/input/rebinding.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/desktop/controller_mapping.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/tilt_mapping.h"
#include "platform/input/control_guide.h"
#include "platform/input/input.h"
#include "platform/prefs/settings_store.h"
#include "platform/ui/ui_fixture.h"
#include "support/temp_dir.h"

namespace kestrel::test {
namespace {

using A = ControlAction;
using desktop::FlightMode;

// Runs the desktop input against a settings store in a temporary folder. Input, Rebinding and the
// current SettingsStore are static state that outlives a test, so the constructor and the
// destructor both clear them; otherwise one test's bindings or held keys would show in the next.
class RebindingTest : public UiTest {
 protected:
  RebindingTest() {
    Input::reset();
    Rebinding::reset();
    canvas("Canvas");
    restart();
  }
  // The body runs before the members are freed, so the devices go first and the current store is
  // cleared while the store still exists. Without that the static pointer would be left on freed
  // memory.
  ~RebindingTest() override {
    devices.reset();
    SettingsStore::setCurrent(nullptr);
    Rebinding::reset();
    Input::reset();
  }

  // A new run: the store read from the data folder again, new devices.
  void restart() {
    // The old devices and the pointer to the old store are dropped before the store is replaced,
    // so nothing is left using the one that the assignment frees. The folder stays, which is how
    // saved settings reach the next run.
    devices.reset();
    SettingsStore::setCurrent(nullptr);
    store = std::make_unique<SettingsStore>(dir.path());
    SettingsStore::setCurrent(store.get());
    devices = std::make_unique<desktop::DesktopInput>();
    devices->describeControls();  // as open() does, without starting SDL's devices
    // Leaves each run in flight in Buttons mode; a test that needs the settings page or another
    // mode must call update() itself.
    update(FlightMode::Buttons, true);
  }
  void update(FlightMode mode, bool flying) { devices->update(world, mode, flying, 1280, 720); }
  void key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    devices->handle(e, world, 1);
  }
  void tap(SDL_Keycode sym) {
    key(sym, true);
    key(sym, false);
  }
  // Whether holding `sym` holds the game's key `code` (in the mode of the last update).
  bool holds(SDL_Keycode sym, int code) {
    // The key is released again before returning, so one check leaves nothing held for the next.
    key(sym, true);
    const bool held = Input::getKey(code);
    key(sym, false);
    return held;
  }
  // Sets only the relative movement, with positive dy downward as in SDL. The tests read its
  // effect after the next update().
  void motion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    devices->handle(e, world, 1);
  }
  // Fetches the rows afresh each time, so the answer follows the latest bindings. The reference
  // points into rows_ and holds only until the next call replaces that vector.
  const BindingRow& row(A action) {
    rows_ = Rebinding::rows();
    for (const BindingRow& r : rows_)
      if (r.action == action) return r;
    throw std::runtime_error("no row");
  }

  TempDir dir{"kestrel-bind"};
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<desktop::DesktopInput> devices;
  std::vector<BindingRow> rows_;
};

TEST_F(RebindingTest, ACapturedKeyPlaysTheActionInsteadOfTheOldOneAndSurvivesARestart) {
  ASSERT_TRUE(holds(SDLK_SPACE, 32)) << "Space climbs in Buttons mode";
  update(FlightMode::Buttons, false);  // the settings page, outside flight
  Rebinding::beginCapture(A::Climb, InputDevice::KeyboardMouse);
  key(SDLK_r, true);
  EXPECT_FALSE(Input::getKey('r')) << "the captured key goes to the capture, not the game";
  EXPECT_FALSE(Rebinding::capture());
  key(SDLK_r, false);
  // The binding is stored as the key's name, not its number, which is also the form that the tests
  // below write by hand.
  EXPECT_EQ(store->text("bind.keyboard.Climb"), "R");

  // The first pass uses the bindings just captured. The restart() at its end drops the devices and
  // the store, so the second pass can only get R from the saved file.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run ? "after a restart" : "at once");
    update(FlightMode::Buttons, true);
    EXPECT_TRUE(holds(SDLK_r, 32));
    EXPECT_FALSE(holds(SDLK_SPACE, 32)) << "Space's own code is the climb's: it climbs no more";
    // One binding covers all modes although the game's code differs: R gives 32 in Buttons mode
    // and left shift here.
    update(FlightMode::Joystick, true);
    EXPECT_TRUE(holds(SDLK_r, keycode::kLeftShift)) << "the stick modes' climb code";
    EXPECT_FALSE(holds(SDLK_SPACE, keycode::kSpace)) << "and Space does not descend there either";
    EXPECT_EQ(row(A::Climb).keyboard, "R");
    EXPECT_EQ(ControlGuide::label(InputDevice::KeyboardMouse, ControlMode::Tilt, A::Climb), "R");
    restart();
  }
}

TEST_F(RebindingTest, EscapeCancelsACaptureAndNeitherItsPressNorItsReleaseReachTheGame) {
  update(FlightMode::Buttons, false);
  Rebinding::beginCapture(A::Bombs, InputDevice::KeyboardMouse);
  Input::beginFrame();
  key(SDLK_ESCAPE, true);
  // The release matters as much as the press, because the back key is looked for as a key-up edge.
  // A captured key's press already ends its capture, so its release can arrive when none is
  // running and must still be kept from the game.
  key(SDLK_ESCAPE, false);
  EXPECT_FALSE(Rebinding::capture());
  EXPECT_FALSE(Input::getKeyUp(keycode::kEscape)) << "no back key for the screen behind";
  EXPECT_TRUE(store->text("bind.keyboard.Bombs").empty());
  EXPECT_EQ(row(A::Bombs).keyboard, "B");
}

TEST_F(RebindingTest, ConflictsAreShownAndTheResetRestoresTheDefaults) {
  for (const BindingRow& r : Rebinding::rows()) {
    EXPECT_FALSE(r.keyboardConflict || r.controllerConflict) << "defaults: " << controlActionName(r.action);
    EXPECT_FALSE(r.keyboard.empty() || r.controller.empty()) << controlActionName(r.action);
  }
  // Written straight to the store, past the capture, as a hand-edited settings file would be; the
  // update() below brings them into the rows.
  store->setText("bind.keyboard.Forward", "Space");
  store->setText("bind.controller.Missile1", "A [Buttons]");
  update(FlightMode::Buttons, false);
  EXPECT_TRUE(row(A::Forward).keyboardConflict);
  EXPECT_EQ(row(A::Forward).conflictsWith, std::vector<A>{A::Climb});
  EXPECT_TRUE(row(A::Climb).keyboardConflict);
  EXPECT_TRUE(row(A::Missile1).controllerConflict) << "A climbs in Buttons mode too";
  // One list holds the clashes of both devices: Forward shares Space on the keyboard, Missile1
  // shares A on the controller.
  EXPECT_EQ(row(A::Climb).conflictsWith, (std::vector<A>{A::Forward, A::Missile1}));
  EXPECT_FALSE(row(A::Descend).keyboardConflict || row(A::Descend).controllerConflict);
  EXPECT_FALSE(row(A::Back).keyboardConflict);

  Rebinding::resetToDefaults();
  update(FlightMode::Buttons, true);
  EXPECT_TRUE(holds(SDLK_w, 'w'));
  EXPECT_TRUE(holds(SDLK_SPACE, 32));
  EXPECT_FALSE(row(A::Forward).keyboardConflict);
  EXPECT_EQ(row(A::Missile1).controller, "X");
  // Reads the file again, so the reset must have reached the disk and not just the running
  // bindings.
  restart();
  EXPECT_TRUE(store->text("bind.keyboard.Forward").empty()) << "the reset is saved";
}

TEST_F(RebindingTest, ABadStoredBindingIsOneLogLineAndTheDefault) {
  struct Case {
    const char* key;
    const char* text;
    bool bad;
    A action;
    const char* labels;  // the row's after
  };
  // One bad part rejects the whole text: "X,,C" gives the default C and not "X / C". The bad rows
  // hold a misspelt name, an empty item, an unknown mode and an unknown input. A label leaves out
  // the modes, so "Y [Tilt Buttons], RB" shows as "Y / RB".
  const Case cases[] = {
      {"bind.keyboard.Climb", "Spcae", true, A::Climb, "Space"},
      {"bind.keyboard.Descend", "X,,C", true, A::Descend, "C"},
      {"bind.keyboard.Bombs", "G [Hover]", true, A::Bombs, "B"},
      {"bind.controller.Climb", "Left stick sideways", true, A::Climb, "A"},
      {"bind.controller.Bombs", "Y [Tilt Buttons], RB", false, A::Bombs, "Y / RB"},
      {"bind.keyboard.TiltLeft", "comma", false, A::TiltLeft, ","},  // names in any case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new capture for each row counts that row's errors alone. The bad texts of earlier rows
    // stay in the store, so the counts also show that an unchanged bad text is not reported again.
    LogCapture log;
    store->setText(c.key, c.text);
    update(FlightMode::Buttons, true);
    update(FlightMode::Buttons, true);  // read once: a second frame logs nothing more
    ASSERT_EQ(log.errors(), c.bad ? 1 : 0);
    if (c.bad) {
      const std::string line = log.lines().front().text;
      EXPECT_NE(line.find("settings.json"), std::string::npos) << line;
      EXPECT_NE(line.find(c.key), std::string::npos) << line;
    }
    const BindingRow& r = row(c.action);
    // The setting's prefix decides which device's label is compared.
    EXPECT_EQ(std::string(c.key).starts_with("bind.keyboard.") ? r.keyboard : r.controller, c.labels);
  }
}

TEST_F(RebindingTest, MouseSteeringTurnsAndAimsInEveryModeAndOnlyInFlight) {
  store->setFlag("mouse.steering", true);
  update(FlightMode::Buttons, false);
  motion(40, 0);
  update(FlightMode::Buttons, false);
  EXPECT_FALSE(devices->mouseSteers()) << "outside flight the mouse is the UI's";
  EXPECT_FALSE(Input::getKey('e'));

  update(FlightMode::Buttons, true);
  EXPECT_TRUE(devices->mouseSteers());
  EXPECT_EQ(ControlGuide::label(InputDevice::KeyboardMouse, ControlMode::Buttons, A::MouseSteering), "mouse");
  // Counts the frames that hold the turn key. Eight of ten are enough, so the steering may take a
  // frame or two to respond, but the opposite key must not appear in any frame.
  int turnFrames = 0;
  for (int i = 0; i < 10; ++i) {
    motion(40, 0);  // 2400 units a second at 60 frames a second: a full turn
    update(FlightMode::Buttons, true);
    turnFrames += Input::getKey('e');
    EXPECT_FALSE(Input::getKey('q'));
  }
  EXPECT_GE(turnFrames, 8) << "moving right holds the right turn key";

  update(FlightMode::Joystick, true);
  for (int i = 0; i < 5; ++i) {
    motion(-10, 0);
    update(FlightMode::Joystick, true);
  }
  EXPECT_LT(Input::getAxis("Horizontal"), -0.2f) << "past the stick's own dead zone, left";

  struct Pitch {
    bool invert;
    int dy;
    float sign;  // of the forward tilt (forward lowers the view)
  };
  // Mouse up is a negative dy and tilts y negative; inverting turns it positive. The aim carries
  // over from one case to the next, so the second must cross from one limit to the other. Three
  // motions of 60 * 6 give 1080 units, and the result must stop at exactly kMaxTilt.
  for (const Pitch p : {Pitch{false, -60, -1}, Pitch{false, 60, 1}, Pitch{true, -60, 1}}) {
    store->setFlag("mouse.invertY", p.invert);
    update(FlightMode::Buttons, true);
    for (int i = 0; i < 3; ++i) motion(0, p.dy * 6);  // far past full, from wherever it was: clamped
    update(FlightMode::Buttons, true);
    EXPECT_NEAR(Input::acceleration().y, p.sign * desktop::kMaxTilt, 1e-5f)
        << "invert " << p.invert << ", motion " << p.dy;
    EXPECT_NEAR(Input::acceleration().magnitude(), 1, 1e-5f);
  }
  update(FlightMode::Tilt, true);
  for (int i = 0; i < 5; ++i) {
    motion(30, 0);
    update(FlightMode::Tilt, true);
  }
  EXPECT_GT(Input::acceleration().x, 0.2f) << "Tilt mode turns by the sideways tilt";

  store->setFlag("mouse.steering", false);
  update(FlightMode::Buttons, true);
  EXPECT_FALSE(devices->mouseSteers());
  EXPECT_NEAR(Input::acceleration().y, 0, 1e-6f) << "the aim levels again";
  EXPECT_TRUE(
      ControlGuide::label(InputDevice::KeyboardMouse, ControlMode::Buttons, A::MouseSteering).empty());
}

// The arrow stays held throughout, so only the changed settings can move the reading. A full tilt
// is first mirrored, then loses the dead zone of 0.5 and is stretched over what is left: a reading
// of 0.75 would give (0.75 - 0.5) / 0.5 = 0.5.
TEST_F(RebindingTest, TiltSettingsApplyToTheEmulatedTilt) {
  store->setFlag("tilt.invertX", true);
  update(FlightMode::Tilt, true);
  key(SDLK_RIGHT, true);
  update(FlightMode::Tilt, true);
  EXPECT_NEAR(Input::acceleration().x, -desktop::kMaxTilt, 1e-5f);
  store->setNumber("tilt.deadZone", 0.5);
  store->setFlag("tilt.invertX", false);
  update(FlightMode::Tilt, true);
  EXPECT_NEAR(Input::acceleration().x, (desktop::kMaxTilt - 0.5f) / 0.5f, 1e-5f);
  key(SDLK_RIGHT, false);
}

TEST(TiltTuning, DeadZoneSensitivityAndInvert) {
  struct Case {
    const char* what;
    desktop::TiltTuning tuning;
    Vector2 in, out;
  };
  // The tuning lists sensitivity, dead zone, invert x and invert y. The dead zone works on each
  // axis: with 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, so the output starts from 0 at
  // the edge instead of jumping. Sensitivity 4 turns 0.6 into 2.4, which is cut to 1.
  const Case cases[] = {
      {"untouched", {}, {0.3f, -0.4f}, {0.3f, -0.4f}},
      {"inside the dead zone", {1, 0.2f}, {0.15f, -0.1f}, {0, 0}},
      {"past it, ramping from 0", {1, 0.2f}, {0.6f, -0.6f}, {0.5f, -0.5f}},
      {"twice as sensitive", {2, 0}, {0.2f, -0.3f}, {0.4f, -0.6f}},
      {"sensitive, up to the reading's length", {4, 0}, {0.6f, 0}, {1, 0}},
      {"half as sensitive", {0.5f, 0}, {0.6f, 0.2f}, {0.3f, 0.1f}},
      {"invert x", {1, 0, true, false}, {0.3f, 0.2f}, {-0.3f, 0.2f}},
      {"invert y", {1, 0, false, true}, {0.3f, 0.2f}, {0.3f, -0.2f}},
  };
  for (const Case& c : cases) {
    // Completes x and y to a reading of length 1, as gravity has: (0.3, -0.4) gets z =
    // -sqrt(0.75), about -0.866. The max keeps rounding from putting a negative number under the
    // root.
    const float z = -std::sqrt(std::max(0.0f, 1 - c.in.x * c.in.x - c.in.y * c.in.y));
    const Vector3 out = desktop::tuneTilt({c.in.x, c.in.y, z}, c.tuning);
    EXPECT_NEAR(out.x, c.out.x, 1e-5f) << c.what;
    EXPECT_NEAR(out.y, c.out.y, 1e-5f) << c.what;
    EXPECT_NEAR(out.magnitude(), 1, 1e-5f) << c.what << ": still gravity";
    // However strong the tuning, z must not turn positive, which would read as a device held face
    // down.
    EXPECT_LE(out.z, 0) << c.what;
  }
}

// The same stick at 0.35 tilts with a dead zone of 0.2 and does nothing with 0.4, so the limit
// must come from the argument and not from a constant.
TEST(StickDeadZone, ThePlayersDeadZoneDecidesWhatAStickDoes) {
  desktop::PadState pad;
  pad.rightStick = {0.35f, 0};
  EXPECT_TRUE(desktop::mapPad(pad, FlightMode::Buttons, true, desktop::defaultPadBindings(), 0.2f).tilts);
  EXPECT_FALSE(desktop::mapPad(pad, FlightMode::Buttons, true, desktop::defaultPadBindings(), 0.4f).tilts);
  EXPECT_GT(desktop::padInputValue(pad, desktop::PadInput::RightStickRight, 0.1f), 0);
  EXPECT_EQ(desktop::padInputValue(pad, desktop::PadInput::RightStickRight, 0.5f), 0);
}

TEST(PadCapture, APressCountsOnceAndOnlyOnceLetGo) {
  using desktop::PadInput;
  auto pad = [](auto set) {
    desktop::PadState p;
    set(p);
    return p;
  };
  struct Step {
    const char* what;
    desktop::PadState pad;
    // The PadInput as a number, or -1 when nothing new is pressed.
    int pressed;
  };
  // The steps are successive readings and their order matters. A counts once and stays silent
  // while held; the third reading lets it go, so the last one counts it again. That third reading
  // has the stick at 0.4, beyond the dead zone of 0.2, and still must not count as a press.
  const Step steps[] = {
      {"A held from before", pad([](auto& p) { p.a = true; }), static_cast<int>(PadInput::A)},
      {"still held: nothing new", pad([](auto& p) { p.a = true; }), -1},
      {"a stick short of half way", pad([](auto& p) {
         p.rightStick = {0.4f, 0};
       }),
       -1},
      {"the stick past half way", pad([](auto& p) {
         p.rightStick = {0.9f, 0};
       }),
       static_cast<int>(PadInput::RightStickRight)},
      {"a trigger pulled", pad([](auto& p) { p.leftTrigger = 0.8f; }),
       static_cast<int>(PadInput::LeftTrigger)},
      {"A again after letting go", pad([](auto& p) { p.a = true; }), static_cast<int>(PadInput::A)},
  };
  // The memory between calls: it starts all false, so an input already down at the first call is
  // reported, and the same array must go into each call.
  bool held[desktop::kPadInputCount] = {};
  for (const Step& s : steps) EXPECT_EQ(desktop::freshPadPress(s.pad, 0.2f, held), s.pressed) << s.what;
}

TEST(BindingText, InputsAndTheirModes) {
  std::vector<BoundInput> inputs;
  std::string error;
  ASSERT_TRUE(parseBindingText(" Right stick up , Left stick up [Tilt Joystick]", inputs, error)) << error;
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].name, "Right stick up");
  // No brackets leaves the mask at 0; named modes are joined as bits, as in the second input.
  EXPECT_EQ(inputs[0].modes, 0u);
  EXPECT_EQ(inputs[1].name, "Left stick up");
  EXPECT_EQ(inputs[1].modes, kTiltMode | kJoystickMode);
  // Mode names must match in case, so "[tilt]" fails, while input names are read in any case, as
  // the end of this test shows.
  for (const char* bad : {"W,", "[Tilt]", "W []", "W [tilt]"})
    EXPECT_FALSE(parseBindingText(bad, inputs, error)) << bad;
  // A failed parse leaves the list empty, so the two inputs read earlier cannot be mistaken for
  // its result.
  EXPECT_TRUE(inputs.empty());

  // Each key's name reads back as the key.
  for (SDL_Keycode k :
       {SDLK_SPACE, SDLK_LSHIFT, SDLK_w, SDLK_UP, SDLK_COMMA, SDLK_LEFTBRACKET, SDLK_KP_PLUS}) {
    // The list includes the comma and the left bracket, which are also the punctuation of a
    // binding text.
    int32_t back = 0;
    const std::string name = desktop::keyBindingName(k);
    ASSERT_TRUE(desktop::keyFromBindingName(name, back)) << name;
    EXPECT_EQ(back, k) << name;
  }
  desktop::PadInput input;
  EXPECT_TRUE(desktop::padInputFromName("left STICK up", input));
  EXPECT_EQ(input, desktop::PadInput::LeftStickUp);
}

}  // namespace
}  // namespace kestrel::test
