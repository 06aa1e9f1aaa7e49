#pragma once
// Touch-control input: named virtual buttons, named axes, key codes and the
// accelerometer. Front ends write it, the game only reads it. Queries never
// allocate because they run in every physics step.
//
// Frame edges: the engine calls beginFrame() at the start of each frame,
// before the front end applies that frame's events. "Down"/"Up" are true for
// the whole frame in which the change was applied; a press and a release in
// the same frame give both, with held false at the end.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_names.h"
#include "platform/input/keycode.h"
#include "platform/math/vector3.h"

namespace kestrel {

// The kind of device the player used last: the help and the on-screen pads
// speak its language (key names, controller buttons, the pads themselves).
enum class InputDevice : int { KeyboardMouse = 0, Controller = 1, Touch = 2 };
inline constexpr int kInputDeviceCount = 3;

class Input {
 public:
  static constexpr Vector3 kFlatFaceUp{0, 0, -1};  // accelerometer default, in g

  // game side
  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);
  static float getAxis(std::string_view name);  // 0 when never set
  static bool getKey(int code);
  static bool getKeyDown(int code);
  static bool getKeyUp(int code);
  static Vector3 acceleration();
  // Keyboard and mouse until a front end says otherwise (the sim never does).
  static InputDevice device();
  // Makes a name known (listed below) before it is first pressed or moved, so
  // on-screen controls can show it. Does not change its state.
  static void declareButton(std::string_view name);
  static void declareAxis(std::string_view name);

  // The names the game's controls use: the fixed touch layout's and those
  // declared since the last reset (an on-screen TouchButton declares its own).
  // Setting a name does not make it one of these, so a front end feeding a
  // name nothing uses (a typo in a script) can tell.
  static constexpr std::array<std::string_view, 5> kTouchButtons{"MachineGun", "BombFire", "Missile1",
                                                                 "Missile2", "Missile3"};
  static constexpr std::array<std::string_view, 2> kTouchAxes{"Horizontal", "Vertical"};
  static bool isControlButton(std::string_view name);
  static bool isControlAxis(std::string_view name);

  // front-end side
  static void setButton(std::string_view name, bool down);
  // Clamped to [-1, 1]; NaN is ignored with an error line.
  static void setAxis(std::string_view name, float value);
  // Negative codes are ignored with an error line.
  static void setKey(int code, bool down);
  // In g. Non-finite components are ignored with an error line.
  static void setAcceleration(Vector3 g);
  // The device the player just used: a key or a click, a controller's button
  // or stick, a touch.
  static void setDevice(InputDevice device);
  static void beginFrame();
  static void reset();  // everything back to defaults, the controls guide too (tests, scene tools)

  // for the desktop's on-screen controls and the bot: names of buttons / axes
  // currently known (set or declared), sorted
  static std::vector<std::string> buttonNames();
  static std::vector<std::string> axisNames();
};

}  // namespace kestrel
