#include "platform/desktop/desktop_input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/desktop/controller_mapping.h"
#include "platform/desktop/key_mapping.h"
#include "platform/desktop/tilt_mapping.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"

namespace kestrel::desktop {
namespace {

constexpr int kMousePointer = 0;

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
bool contains(const std::vector<const char*>& v, const char* x) {
  return std::any_of(v.begin(), v.end(), [&](const char* s) { return std::string_view(s) == x; });
}

float stickAxis(SDL_GameController* c, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}

}  // namespace

DesktopInput::DesktopInput() = default;

DesktopInput::~DesktopInput() {
  for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
  if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void DesktopInput::open() {
  // The accelerometer comes through the sensor API, not as a fake joystick.
  SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    Log::normal(std::string("no game controllers or sensors: ") + SDL_GetError());
    return;
  }
  started_ = true;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    sensor_ = SDL_SensorOpen(i);
    if (sensor_) break;
  }
  // Controllers present at start arrive as SDL_CONTROLLERDEVICEADDED events too.
}

void DesktopInput::key(int32_t sdlKey, bool down) {
  const int code = keyCodeFor(sdlKey);
  if (code >= 0) {
    Input::setKey(code, down);
    if (down)
      keysHeld_.insert(code);
    else
      keysHeld_.erase(code);
  }
  if (const char* fire = fireButtonFor(sdlKey)) {
    Input::setButton(fire, down);
    if (down)
      buttonsHeld_.insert(fire);
    else
      buttonsHeld_.erase(fire);
  }
  switch (sdlKey) {
    case SDLK_UP: arrows_[0] = down; break;
    case SDLK_DOWN: arrows_[1] = down; break;
    case SDLK_LEFT: arrows_[2] = down; break;
    case SDLK_RIGHT: arrows_[3] = down; break;
    default: break;
  }
}

void DesktopInput::pointerDown(World& world, int pointer, Vector2 pixels) {
  const PointerRoute route = TouchControls::pointerDown(world, pointer, pixels);
  // The left button off every control fires the gun, as a mouse player expects.
  if (pointer == kMousePointer && route == PointerRoute::Nothing) {
    mouseFiring_ = true;
    Input::setButton("MachineGun", true);
  }
}

void DesktopInput::pointerUp(World& world, int pointer, Vector2 pixels) {
  if (TouchControls::pointerUp(world, pointer, pixels) && onUiClick) onUiClick();
  if (pointer == kMousePointer && mouseFiring_) {
    mouseFiring_ = false;
    if (!buttonsHeld_.count("MachineGun")) Input::setButton("MachineGun", false);
  }
}

int DesktopInput::fingerPointer(int64_t fingerId, bool make) {
  auto it = fingers_.find(fingerId);
  if (it != fingers_.end()) return it->second;
  if (!make) return -1;
  return fingers_[fingerId] = nextFinger_++;
}

void DesktopInput::handle(const SDL_Event& e, World& world, float pixelsPerUnit) {
  auto mousePixels = [&](int x, int y) {
    return Vector2{static_cast<float>(x) * pixelsPerUnit, static_cast<float>(y) * pixelsPerUnit};
  };
  auto fingerPixels = [&](float x, float y) {
    return Vector2{x * static_cast<float>(Screen::width()), y * static_cast<float>(Screen::height())};
  };
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat) key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself is handled below
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouseUnits_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Vector2 p = mousePixels(e.button.x, e.button.y);
        down ? pointerDown(world, kMousePointer, p) : pointerUp(world, kMousePointer, p);
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        mouseTilting_ = down;
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouseUnits_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      TouchControls::pointerMove(world, kMousePointer, mousePixels(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      pointerDown(world, fingerPointer(e.tfinger.fingerId, true), fingerPixels(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (int id = fingerPointer(e.tfinger.fingerId, false); id >= 0)
        TouchControls::pointerMove(world, id, fingerPixels(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (int id = fingerPointer(e.tfinger.fingerId, false); id >= 0) {
        pointerUp(world, id, fingerPixels(e.tfinger.x, e.tfinger.y));
        fingers_.erase(e.tfinger.fingerId);
        if (fingers_.empty()) nextFinger_ = 1;
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_.push_back(c);
        Log::normal(std::string("controller: ") +
                    (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < pads_.size(); ++i) {
        auto* c = static_cast<SDL_GameController*>(pads_[i]);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which) {
          SDL_GameControllerClose(c);
          pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
      if (pads_.empty()) applyHeld({}, {});
      break;
    default: break;
  }
}

void DesktopInput::applyHeld(const std::vector<int>& keys, const std::vector<const char*>& buttons) {
  for (int k : padKeys_)
    if (!contains(keys, k) && !keysHeld_.count(k)) Input::setKey(k, false);
  for (int k : keys)
    if (!contains(padKeys_, k)) Input::setKey(k, true);
  for (const char* b : padButtons_)
    if (!contains(buttons, b) && !buttonsHeld_.count(b)) Input::setButton(b, false);
  for (const char* b : buttons)
    if (!contains(padButtons_, b)) Input::setButton(b, true);
  padKeys_ = keys;
  padButtons_ = buttons;
}

void DesktopInput::update(World& world, FlightMode mode, bool flying, int windowWidth, int windowHeight) {
  PadOutput pad;
  if (!pads_.empty()) {
    auto* c = static_cast<SDL_GameController*>(pads_.front());
    PadState s;
    s.leftStick = {stickAxis(c, SDL_CONTROLLER_AXIS_LEFTX), -stickAxis(c, SDL_CONTROLLER_AXIS_LEFTY)};
    s.rightStick = {stickAxis(c, SDL_CONTROLLER_AXIS_RIGHTX), -stickAxis(c, SDL_CONTROLLER_AXIS_RIGHTY)};
    s.leftTrigger = stickAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.rightTrigger = stickAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    auto held = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    s.a = held(SDL_CONTROLLER_BUTTON_A);
    s.b = held(SDL_CONTROLLER_BUTTON_B);
    s.x = held(SDL_CONTROLLER_BUTTON_X);
    s.y = held(SDL_CONTROLLER_BUTTON_Y);
    s.rightShoulder = held(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    s.start = held(SDL_CONTROLLER_BUTTON_START);
    s.back = held(SDL_CONTROLLER_BUTTON_BACK);
    pad = mapPad(s, mode, flying);
    applyHeld(pad.keys, pad.buttons);

    // The D-pad walks the UI buttons; A clicks the chosen one when not flying.
    const bool dpad[4] = {held(SDL_CONTROLLER_BUTTON_DPAD_UP), held(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                          held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)};
    for (int i = 0; i < 4; ++i) {
      if (dpad[i] && !padDpad_[i]) navigator_.step(world, i == 0 || i == 2 ? -1 : 1);
      padDpad_[i] = dpad[i];
    }
    if (s.a && !padA_ && !flying && navigator_.click(world) && onUiClick) onUiClick();
    padA_ = s.a;
  }

  // The stick axes: a held on-screen stick owns them; else the controller, else the arrows.
  // Written only on change, so an input script's axis values stand until something moves.
  if (!TouchControls::of(world).joystickHeld()) {
    const Vector2 arrows = arrowDeflection(arrows_[0], arrows_[1], arrows_[2], arrows_[3]);
    const Vector2 axes = pad.setsAxes && (pad.axes.x != 0 || pad.axes.y != 0) ? pad.axes : arrows;
    if (!axesWritten_ || axes.x != lastAxes_.x || axes.y != lastAxes_.y) {
      Input::setAxis("Horizontal", axes.x);
      Input::setAxis("Vertical", axes.y);
      lastAxes_ = axes;
      axesWritten_ = true;
    }
  }

  Vector3 tilt;
  if (sensor_) {
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(static_cast<SDL_Sensor*>(sensor_), data, 3) != 0) return;
    tilt = sensorToInput(data);
  } else {
    TiltSources sources;
    sources.padTilts = pad.tilts;
    sources.pad = pad.tilt;
    sources.mouseHeld = mouseTilting_;
    sources.mouse = mouseDeflection(mouseUnits_, windowWidth, windowHeight);
    sources.arrows = arrowDeflection(arrows_[0], arrows_[1], arrows_[2], arrows_[3]);
    tilt = emulatedTilt(sources);
  }
  if (!tiltWritten_ || tilt.x != lastTilt_.x || tilt.y != lastTilt_.y || tilt.z != lastTilt_.z) {
    Input::setAcceleration(tilt);
    lastTilt_ = tilt;
    tiltWritten_ = true;
  }
}

void DesktopInput::releaseAll(World& world) {
  for (int k : keysHeld_) Input::setKey(k, false);
  for (const std::string& b : buttonsHeld_) Input::setButton(b, false);
  keysHeld_.clear();
  buttonsHeld_.clear();
  applyHeld({}, {});
  if (mouseFiring_) Input::setButton("MachineGun", false);
  mouseFiring_ = mouseTilting_ = false;
  std::fill(std::begin(arrows_), std::end(arrows_), false);
  fingers_.clear();
  nextFinger_ = 1;
  TouchControls::of(world).releaseAll();
}

}  // namespace kestrel::desktop
