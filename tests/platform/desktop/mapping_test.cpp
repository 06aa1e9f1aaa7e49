/*
 * Runs fixed inputs through the functions that turn keys, controller state and tilt sources into
 * the game's key codes, button names, axes and gravity. Most tests walk a table of cases: each row
 * is passed to one function and the result is compared field by field, with the row's name or key
 * in the failure message where one is given. No world, window or device is needed, since a key is
 * a number, a controller is a filled PadState and a mouse is a position with a window size. The
 * tests share nothing but the has() lookup, so they can run in any order.
 */
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/desktop/controller_mapping.h"
#include "platform/desktop/key_mapping.h"
#include "platform/desktop/tilt_mapping.h"

namespace kestrel::desktop {
namespace {

// Letters, digits and Space keep their character value, such as SDLK_a as 97, but the arrows,
// shifts and function keys cannot pass through: SDL gives them large values built from scancodes,
// so each needs its own entry. A key the game has no code for must give -1.
TEST(KeyMapping, SdlKeysToGameKeyCodes) {
  struct Case {
    int32_t sdl;
    int code;
  };
  const Case cases[] = {
      {SDLK_a, 97},       {SDLK_z, 122},       {SDLK_SPACE, 32},   {SDLK_c, 99},      {SDLK_w, 119},
      {SDLK_m, 109},      {SDLK_1, 49},        {SDLK_3, 51},       {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13},
      {SDLK_LSHIFT, 304}, {SDLK_RSHIFT, 303},  {SDLK_LCTRL, 306},  {SDLK_UP, 273},    {SDLK_DOWN, 274},
      {SDLK_RIGHT, 275},  {SDLK_LEFT, 276},    {SDLK_F1, 282},     {SDLK_F12, 293},   {SDLK_KP_0, 256},
      {SDLK_KP_9, 265},   {SDLK_CAPSLOCK, -1}, {SDLK_UNKNOWN, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(keyCodeFor(c.sdl), c.code) << "SDL key " << c.sdl;
}

TEST(KeyMapping, FireButtonsAndFullscreen) {
  struct Case {
    int32_t sdl;
    const char* button;  // null: none
  };
  const Case cases[] = {{SDLK_LCTRL, "MachineGun"}, {SDLK_b, "BombFire"}, {SDLK_1, "Missile1"},
                        {SDLK_2, "Missile2"},       {SDLK_3, "Missile3"}, {SDLK_4, nullptr},
                        {SDLK_RCTRL, nullptr},      {SDLK_SPACE, nullptr}};
  for (const Case& c : cases) {
    const char* got = fireButtonFor(c.sdl);
    // Null is compared first, so a button found where none is expected, or the reverse, fails
    // here, and the texts are compared only when both exist.
    EXPECT_EQ(got == nullptr, c.button == nullptr) << c.sdl;
    if (got && c.button) {
      EXPECT_STREQ(got, c.button);
    }
  }
  // F11 works with the second argument false, Return needs it true, and F10 does nothing even
  // then.
  EXPECT_TRUE(togglesFullscreen(SDLK_F11, false));
  EXPECT_TRUE(togglesFullscreen(SDLK_RETURN, true));
  EXPECT_FALSE(togglesFullscreen(SDLK_RETURN, false));
  EXPECT_FALSE(togglesFullscreen(SDLK_F10, true));
}

// Putting a std::string on one side makes == compare text; two const char pointers would compare
// addresses. The entries must not be null.
bool has(const std::vector<const char*>& v, const std::string& s) {
  return std::any_of(v.begin(), v.end(), [&](const char* x) { return s == x; });
}

TEST(ControllerMapping, SticksFollowTheFlightMode) {
  struct Case {
    const char* what;
    FlightMode mode;
    Vector2 left, right;
    std::vector<int> keys;
    // Separate from the axes' values because zero is also a reading: with only the right stick
    // pushed in Joystick mode this is true and the axes are (0, 0), so a resting left stick still
    // centres them.
    bool setsAxes;
    Vector2 axes;
    bool tilts;
    Vector2 tilt;
  };
  const Case cases[] = {
      {"Buttons: left forward holds w", FlightMode::Buttons, {0, 0.9f}, {}, {'w'}, false, {}, false, {}},
      {"Buttons: left back holds s", FlightMode::Buttons, {0, -0.9f}, {}, {'s'}, false, {}, false, {}},
      {"Buttons: left sideways yaws", FlightMode::Buttons, {-0.9f, 0}, {}, {'q'}, false, {}, false, {}},
      {"Buttons: right sideways tilts (slides)",
       FlightMode::Buttons,
       {},
       {1, 0},
       {},
       false,
       {},
       true,
       {1, 0}},
      {"Buttons: right up and down tilts (aims)",
       FlightMode::Buttons,
       {},
       {0, -1},
       {},
       false,
       {},
       true,
       {0, -1}},
      {"Buttons: short of the key threshold",
       FlightMode::Buttons,
       {0.3f, 0.4f},
       {},
       {},
       false,
       {},
       false,
       {}},
      {"Joystick: left is the axes", FlightMode::Joystick, {1, 0}, {}, {}, true, {1, 0}, false, {}},
      {"Joystick: right tilts", FlightMode::Joystick, {}, {0, -1}, {}, true, {}, true, {0, -1}},
      {"Tilt: left tilts first", FlightMode::Tilt, {1, 0}, {0, 1}, {}, false, {}, true, {1, 0}},
      {"Tilt: else the right", FlightMode::Tilt, {}, {0, 1}, {}, false, {}, true, {0, 1}},
      {"resting sticks do nothing", FlightMode::Tilt, {0.1f, 0.1f}, {-0.1f, 0}, {}, false, {}, false, {}},
  };
  for (const Case& c : cases) {
    PadState pad;
    pad.leftStick = c.left;
    pad.rightStick = c.right;
    const PadOutput out = mapPad(pad, c.mode, true);
    // Whole lists are compared, so an extra key fails as surely as a missing one, and so does
    // another order.
    EXPECT_EQ(out.keys, c.keys) << c.what;
    EXPECT_EQ(out.setsAxes, c.setsAxes) << c.what;
    EXPECT_NEAR(out.axes.x, c.axes.x, 1e-5f) << c.what;
    EXPECT_NEAR(out.axes.y, c.axes.y, 1e-5f) << c.what;
    EXPECT_EQ(out.tilts, c.tilts) << c.what;
    EXPECT_NEAR(out.tilt.x, c.tilt.x, 1e-5f) << c.what;
    EXPECT_NEAR(out.tilt.y, c.tilt.y, 1e-5f) << c.what;
  }
}

TEST(ControllerMapping, ButtonsTable) {
  struct Case {
    const char* what;
    PadState pad;
    FlightMode mode;
    bool flying;
    std::vector<int> keys;
    std::vector<std::string> buttons;
  };
  // Starts from a default PadState and lets the row's lambda change it, so a row names only the
  // inputs that differ from rest.
  auto with = [](auto set) {
    PadState p;
    set(p);
    return p;
  };
  const Case cases[] = {
      {"A climbs (space) in Buttons mode",
       with([](PadState& p) { p.a = true; }),
       FlightMode::Buttons,
       true,
       {32},
       {}},
      {"A climbs (left shift) with the stick",
       with([](PadState& p) { p.a = true; }),
       FlightMode::Joystick,
       true,
       {304},
       {}},
      {"A outside play is for the UI",
       with([](PadState& p) { p.a = true; }),
       FlightMode::Buttons,
       false,
       {},
       {}},
      {"B descends (c) in Buttons mode",
       with([](PadState& p) { p.b = true; }),
       FlightMode::Buttons,
       true,
       {'c'},
       {}},
      {"B descends (space) in Tilt mode",
       with([](PadState& p) { p.b = true; }),
       FlightMode::Tilt,
       true,
       {32},
       {}},
      {"Start is the back key",
       with([](PadState& p) { p.start = true; }),
       FlightMode::Buttons,
       false,
       {27},
       {}},
      {"Back is the back key",
       with([](PadState& p) { p.back = true; }),
       FlightMode::Joystick,
       true,
       {27},
       {}},
      {"triggers fire",
       with([](PadState& p) { p.rightTrigger = 0.8f, p.leftTrigger = 0.9f; }),
       FlightMode::Buttons,
       true,
       {},
       {"MachineGun", "BombFire"}},
      {"light trigger touch does not",
       with([](PadState& p) { p.rightTrigger = 0.3f; }),
       FlightMode::Buttons,
       true,
       {},
       {}},
      {"X Y RB missiles",
       with([](PadState& p) { p.x = p.y = p.rightShoulder = true; }),
       FlightMode::Buttons,
       true,
       {},
       {"Missile1", "Missile2", "Missile3"}},
  };
  for (const Case& c : cases) {
    const PadOutput out = mapPad(c.pad, c.mode, c.flying);
    EXPECT_EQ(out.keys, c.keys) << c.what;
    // Equal sizes plus every expected name being found rule out extra buttons without fixing their
    // order.
    ASSERT_EQ(out.buttons.size(), c.buttons.size()) << c.what;
    for (const std::string& b : c.buttons) EXPECT_TRUE(has(out.buttons, b)) << c.what << ": " << b;
  }
}

TEST(TiltMapping, DeflectionToGravity) {
  struct Case {
    Vector2 deflection;
    Vector3 expected;
  };
  // Gravity keeps length 1, so a full sideways tilt of kMaxTilt leaves this much on z. The
  // deflection (3, 4) has length 5 and is cut to (0.6, 0.8), which is again full tilt and shares
  // the same z. A NAN deflection must give the level reading.
  const float z = -std::sqrt(1 - kMaxTilt * kMaxTilt);
  const Case cases[] = {
      {{0, 0}, {0, 0, -1}},
      {{1, 0}, {kMaxTilt, 0, z}},
      {{0, -1}, {0, -kMaxTilt, z}},
      {{3, 4}, {0.6f * kMaxTilt, 0.8f * kMaxTilt, z}},  // clamped to the unit circle
      {{NAN, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    const Vector3 g = tiltGravity(c.deflection);
    EXPECT_NEAR(g.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(g.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(g.z, c.expected.z, 1e-5f);
    EXPECT_NEAR(std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z), 1, 1e-5f);
  }
}

TEST(TiltMapping, MouseArrowsSensorAndPriority) {
  // The window's centre is zero and its edges are one: 400 of 800 gives 0 and 800 gives 1. A
  // window of size 0 by 0 must give 0 and not a division by zero.
  EXPECT_EQ(mouseDeflection({400, 300}, 800, 600).x, 0);
  EXPECT_EQ(mouseDeflection({800, 0}, 800, 600).x, 1);
  EXPECT_EQ(mouseDeflection({800, 0}, 800, 600).y, 1);     // top is forward
  EXPECT_EQ(mouseDeflection({-50, 900}, 800, 600).y, -1);  // clamped
  EXPECT_EQ(mouseDeflection({10, 10}, 0, 0).x, 0);
  EXPECT_EQ(arrowDeflection(true, false, true, false).x, -1);
  EXPECT_EQ(arrowDeflection(true, false, true, false).y, 1);
  // The first two arguments are opposite arrows, so holding both cancels out.
  EXPECT_EQ(arrowDeflection(true, true, false, false).y, 0);

  // Flat and face up, SDL reads +g on z; the game reads (0, 0, -1).
  const float flat[3] = {0, 0, 9.80665f};
  const Vector3 g = sensorToInput(flat);
  EXPECT_NEAR(g.z, -1, 1e-6f);
  EXPECT_EQ(g.x, 0);

  // The three sources point in different directions, so the sign of x or y in the result tells
  // which one was used.
  TiltSources s;
  s.arrows = {1, 0};
  s.mouse = {0, 1};
  s.pad = {-1, 0};
  EXPECT_GT(emulatedTilt(s).x, 0);  // only the arrows are active
  s.mouseHeld = true;
  EXPECT_GT(emulatedTilt(s).y, 0);  // the held mouse wins over the arrows
  s.padTilts = true;
  EXPECT_LT(emulatedTilt(s).x, 0);  // the stick wins over both
}

}  // namespace
}  // namespace kestrel::desktop
