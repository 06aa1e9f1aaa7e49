/*
 * Turns SDL's keyboard, mouse, touch, controller and accelerometer input into the key codes, named
 * buttons, axes and acceleration that the game reads from Input. open starts the SDL subsystems;
 * handle then takes events as they arrive and records what is held, and update, meant for each
 * frame, polls the first controller, mixes the sources and writes axes and tilt on change.
 * Keyboard, controller and mouse steering keep separate records of the key codes they hold,
 * because two of them may hold the same code at once.
 */
#include "platform/desktop/desktop_input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/desktop/tilt_mapping.h"
#include "platform/input/control_guide.h"
#include "platform/input/input.h"
#include "platform/input/keycode.h"
#include "platform/input/rebinding.h"
#include "platform/input/touch_controls.h"

namespace kestrel::desktop {
namespace {

constexpr int kMousePointer = 0;
constexpr int kDeviceAxisThreshold = 16384;  // half of SDL's axis range

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
bool contains(const std::vector<const char*>& v, const char* x) {
  return std::any_of(v.begin(), v.end(), [&](const char* s) { return std::string_view(s) == x; });
}

// SDL's axis runs from -32768 to 32767, so full right gives 1 and full left a hair below -1.
float stickAxis(SDL_GameController* c, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}

}  // namespace

DesktopInput::DesktopInput() = default;

// Devices are closed before their subsystems quit, and the quit happens only if open's start
// succeeded, because SDL counts starts and quits.
DesktopInput::~DesktopInput() {
  setRelativeMouse(false);
  for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
  if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Settings and the guide come first, so they are in place even when the subsystems fail to start.
// describeControls is called as well because applySettings fills the guide only on a change.
void DesktopInput::open() {
  applySettings();
  describeControls();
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

void DesktopInput::setKeyBindings(std::vector<KeyBinding> keys, std::vector<MouseBinding> mouse) {
  keys_ = std::move(keys);
  mouse_ = std::move(mouse);
  describeControls();
}

void DesktopInput::setPadBindings(std::vector<PadBinding> pad) {
  pad_ = std::move(pad);
  describeControls();
}

void DesktopInput::describeControls() const {
  std::vector<ControlLabel> keyboard = keyboardLabels(keys_, mouse_);
  if (steering_.on) keyboard.push_back({kAllModes, ControlAction::MouseSteering, "mouse"});
  ControlGuide::set(InputDevice::KeyboardMouse, std::move(keyboard));
  ControlGuide::set(InputDevice::Controller, controllerLabels(pad_));
}

bool DesktopInput::keyboardHolds(int code) const {
  return std::any_of(keysHeld_.begin(), keysHeld_.end(),
                     [&](const auto& k) { return contains(k.second.codes, code); });
}

bool DesktopInput::keyboardHoldsButton(std::string_view button) const {
  return std::any_of(keysHeld_.begin(), keysHeld_.end(),
                     [&](const auto& k) { return k.second.fireButton && button == k.second.fireButton; });
}

bool DesktopInput::mouseHolds(std::string_view button) const {
  return mouseFiring_ && button == mouseFiring_;
}

void DesktopInput::heldDirections(bool (&stick)[4], bool (&tilt)[4]) const {
  std::fill(std::begin(stick), std::end(stick), false);
  std::fill(std::begin(tilt), std::end(tilt), false);
  for (const auto& [sdlKey, held] : keysHeld_) {
    if (held.stickDirection >= 0) stick[held.stickDirection] = true;
    if (held.tiltDirection >= 0) tilt[held.tiltDirection] = true;
  }
}

// A press stores everything it caused, and the release undoes that record rather than looking the
// key up again. If the mode or the bindings change while the key is down, the codes pressed are
// still the ones released.
void DesktopInput::key(World& world, int32_t sdlKey, bool down) {
  if (down) {
    if (keysHeld_.count(sdlKey)) return;  // a second press without a release
    HeldKey held;
    keyCodesFor(sdlKey, mode_, keys_, held.codes);
    held.fireButton = fireButtonFor(sdlKey, keys_);
    held.stickDirection = stickDirectionFor(sdlKey, keys_);
    held.tiltDirection = tiltDirectionFor(sdlKey, keys_);
    for (int code : held.codes) Input::setKey(code, true);
    if (held.fireButton) TouchControls::setButtonFor(world, held.fireButton, true);
    keysHeld_.emplace(sdlKey, std::move(held));
    return;
  }
  auto it = keysHeld_.find(sdlKey);
  if (it == keysHeld_.end()) {
    // Pressed before the window had focus: let go of what it would hold now.
    HeldKey stray;
    keyCodesFor(sdlKey, mode_, keys_, stray.codes);
    for (int code : stray.codes)
      if (!keyboardHolds(code)) Input::setKey(code, false);
    return;
  }
  // The record is taken out before the checks below; left in, keyboardHolds would find this very
  // key and its codes would stay down.
  const HeldKey held = std::move(it->second);
  keysHeld_.erase(it);
  for (int code : held.codes)
    if (!keyboardHolds(code) && !heldBesidesKeys(code)) Input::setKey(code, false);
  if (held.fireButton && !keyboardHoldsButton(held.fireButton) && !mouseHolds(held.fireButton))
    Input::setButton(held.fireButton, false);
}

void DesktopInput::navigate(World& world, int32_t sdlKey) {
  // A panel opened since the last update has its first button chosen before the key acts.
  navigator_.update(world, true, Input::device() != InputDevice::Touch);
  switch (sdlKey) {
    case SDLK_UP:
    case SDLK_LEFT: navigator_.step(world, -1); break;
    case SDLK_DOWN:
    case SDLK_RIGHT: navigator_.step(world, 1); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (navigator_.click(world) && onUiClick) onUiClick();
      break;
    default: break;
  }
}

void DesktopInput::pointerDown(World& world, int pointer, Vector2 pixels) {
  const PointerRoute route = TouchControls::pointerDown(world, pointer, pixels);
  // The left button off every control fires the gun, as a mouse player expects.
  ControlAction action;
  if (pointer == kMousePointer && route == PointerRoute::Nothing && !overlay_ &&
      mouseActionFor(SDL_BUTTON_LEFT, mode_, mouse_, action)) {
    if (std::string_view fire = fireButtonOf(action); !fire.empty()) {
      // Only the pointer is kept, and mouseHolds later reads it as a C string, so the name must be
      // null-terminated and outlive the press.
      mouseFiring_ = fire.data();
      Input::setButton(fire, true);
    }
  }
}

void DesktopInput::pointerUp(World& world, int pointer, Vector2 pixels) {
  if (TouchControls::pointerUp(world, pointer, pixels) && onUiClick) onUiClick();
  if (pointer == kMousePointer && mouseFiring_) {
    const char* fire = mouseFiring_;
    mouseFiring_ = nullptr;
    if (!keyboardHoldsButton(fire)) Input::setButton(fire, false);
  }
}

// SDL's 64-bit finger ids become small pointer numbers. With make false an unknown finger gives
// -1, so the motion and lift of a finger that releaseAll has forgotten are ignored.
int DesktopInput::fingerPointer(int64_t fingerId, bool make) {
  auto it = fingers_.find(fingerId);
  if (it != fingers_.end()) return it->second;
  if (!make) return -1;
  return fingers_[fingerId] = nextFinger_++;
}

// Mouse positions arrive in window units and are scaled: at pixelsPerUnit 2, (100, 50) becomes
// (200, 100). Finger positions arrive as fractions of the window, so 0.5 of a 1920-pixel width is
// 960.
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
      // Auto-repeat is dropped, so holding an arrow moves the choice one step. captureKey comes
      // first because a key taken for a binding must reach neither navigation nor the game.
      if (e.key.repeat || captureKey(e)) break;
      if (e.type == SDL_KEYDOWN) {
        Input::setDevice(InputDevice::KeyboardMouse);
        if (overlay_ && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
          if (onOverlayBack) onOverlayBack();
        } else if (!flying_ || overlay_) {
          navigate(world, e.key.keysym.sym);
        }
      }
      // A key pressed under the overlay is never held, so its release later is no edge either.
      if (!overlay_ || e.type == SDL_KEYUP) key(world, e.key.keysym.sym, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself is handled below
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down) Input::setDevice(InputDevice::KeyboardMouse);
      mouseUnits_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      ControlAction action;
      // Steering can end between press and release while the cursor stays captured until the next
      // update. The second half sends that release to mouseFire, so the gun stops and no click
      // lands at a hidden cursor.
      if (e.button.button == SDL_BUTTON_LEFT && (steering() || (!down && mouseFiring_ && relativeMouse_))) {
        mouseFire(down);  // the cursor is hidden: nothing to click, the gun fires
      } else if (e.button.button == SDL_BUTTON_LEFT) {
        const Vector2 p = mousePixels(e.button.x, e.button.y);
        down ? pointerDown(world, kMousePointer, p) : pointerUp(world, kMousePointer, p);
      } else if (mouseActionFor(e.button.button, mode_, mouse_, action) && action == ControlAction::Tilt) {
        mouseTilting_ = down && !overlay_ && !steering();  // the steering aims; no cursor to tilt by
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (steering()) {
        // Sideways motion adds up over a frame's events until steer turns it into a rate and
        // clears it; vertical motion moves a pitch that stays where it was left.
        steerDx_ += static_cast<float>(e.motion.xrel);
        steerPitch_ = steeringPitch(steerPitch_, static_cast<float>(e.motion.yrel), steering_);
        break;
      }
      mouseUnits_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      TouchControls::pointerMove(world, kMousePointer, mousePixels(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      Input::setDevice(InputDevice::Touch);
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
        // Numbers restart only with no finger down; sooner, a new finger could get the number of
        // one still touching.
        if (fingers_.empty()) nextFinger_ = 1;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: Input::setDevice(InputDevice::Controller); break;
    case SDL_CONTROLLERAXISMOTION:
      // A stick or trigger pushed well past rest, not a worn stick's drift.
      if (std::abs(static_cast<int>(e.caxis.value)) > kDeviceAxisThreshold)
        Input::setDevice(InputDevice::Controller);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device this field is a device index to open; for a removed one it is an
      // instance id, hence the comparison with SDL_JoystickInstanceID below.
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
      // With no controller left update skips its controller part, so the keys and buttons the
      // controller held have to be let go here.
      if (pads_.empty()) applyHeld(world, {}, {});
      break;
    default: break;
  }
}

// Only the differences from the last call reach Input. With {1, 2} held before and {2, 3} now, 1
// is released unless the keyboard or the steering holds it, 2 is left alone and 3 is pressed. Two
// empty lists end the controller's hold on everything.
void DesktopInput::applyHeld(World& world, const std::vector<int>& keys,
                             const std::vector<const char*>& buttons) {
  for (int k : padKeys_)
    if (!contains(keys, k) && !keyboardHolds(k) && !contains(steerKeys_, k)) Input::setKey(k, false);
  for (int k : keys)
    if (!contains(padKeys_, k)) Input::setKey(k, true);
  for (const char* b : padButtons_)
    if (!contains(buttons, b) && !keyboardHoldsButton(b) && !mouseHolds(b)) Input::setButton(b, false);
  for (const char* b : buttons)
    if (!contains(padButtons_, b)) TouchControls::setButtonFor(world, b, true);
  padKeys_ = keys;
  padButtons_ = buttons;
}

void DesktopInput::update(World& world, FlightMode mode, bool flying, int windowWidth, int windowHeight) {
  mode_ = mode;
  flying_ = flying;
  applySettings();
  const bool capturing = Rebinding::capture().has_value() && !overlay_;
  navigator_.update(world, !flying || overlay_, Input::device() != InputDevice::Touch);
  bool stickKeys[4], tiltKeys[4];
  heldDirections(stickKeys, tiltKeys);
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
    // Only a fresh press: B held for descending when an ad comes up does not close it.
    const bool back = s.b || s.back || s.start;
    if (overlay_ && back && !padBack_ && onOverlayBack) onOverlayBack();
    padBack_ = back;
    // Read before the loop below masks buttons: A still has to click UI buttons under the overlay,
    // where the loop hides it from the game.
    const bool a = s.a;
    // The order must match the array in captureButton, since both index padSwallowed_.
    bool* buttons[7] = {&s.a, &s.b, &s.x, &s.y, &s.rightShoulder, &s.start, &s.back};
    for (int i = 0; i < 7; ++i) {
      // A button down under the overlay stays hidden from the game until it is seen up. B held
      // while the overlay closes does not descend; it has to be let go and pressed again.
      if (overlay_ && *buttons[i]) padSwallowed_[i] = true;
      if (!*buttons[i]) padSwallowed_[i] = false;
      if (padSwallowed_[i]) *buttons[i] = false;
    }
    if (capturing) {
      captureButton(s);  // the game and the UI's A get nothing meanwhile
      applyHeld(world, {}, {});
    } else if (!overlay_) {
      // Disarmed when no capture runs, so the next one again spends its first look on noting what
      // is already down.
      padCaptureArmed_ = false;
      pad = mapPad(s, mode, flying, pad_, padDeadZone_);
      applyHeld(world, pad.keys, pad.buttons);
    }

    // The D-pad walks the UI buttons; A clicks the chosen one when not flying (or under the overlay).
    const bool dpad[4] = {held(SDL_CONTROLLER_BUTTON_DPAD_UP), held(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                          held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)};
    for (int i = 0; i < 4; ++i) {
      if (dpad[i] && !padDpad_[i]) navigator_.step(world, i == 0 || i == 2 ? -1 : 1);
      padDpad_[i] = dpad[i];
    }
    // click acts when called, so it stands after the conditions; moved forward, it would press UI
    // buttons in flight.
    if (a && !padA_ && !capturing && (!flying || overlay_) && navigator_.click(world) && onUiClick)
      onUiClick();
    padA_ = a;
  }

  float steerX = 0;
  Vector2 steerTilt;
  steer(world, mode, steerX, steerTilt);

  // The stick axes: a held on-screen stick owns them; else the controller, else the keys
  // (and the mouse's steering, sideways).
  // Written only on change, so an input script's axis values stand until something moves.
  if (!TouchControls::of(world).joystickHeld()) {
    Vector2 arrows = arrowDeflection(stickKeys[0], stickKeys[1], stickKeys[2], stickKeys[3]);
    if (arrows.x == 0) arrows.x = steerX;
    // A controller stick at rest gives way to the keys, so a connected but idle controller does
    // not block them.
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
    sources.arrows = arrowDeflection(tiltKeys[0], tiltKeys[1], tiltKeys[2], tiltKeys[3]);
    tilt = emulatedTilt(sources);
  }
  tilt = tuneTilt(tilt, tiltTuning_);
  if (steerTilt.x != 0 || steerTilt.y != 0) {
    const float x = std::clamp(tilt.x + steerTilt.x, -kMaxTilt, kMaxTilt);
    const float y = std::clamp(tilt.y + steerTilt.y, -kMaxTilt, kMaxTilt);
    const float length = tilt.magnitude();
    // z is worked out again so that the vector keeps its length: with length 1, x 0.6 and y 0, its
    // size is 0.8. The max keeps the square root from a negative number when x and y alone are
    // already too long.
    const float z = std::sqrt(std::max(0.0f, length * length - x * x - y * y));
    tilt = {x, y, tilt.z > 0 ? z : -z};
  }
  if (!tiltWritten_ || tilt.x != lastTilt_.x || tilt.y != lastTilt_.y || tilt.z != lastTilt_.z) {
    Input::setAcceleration(tilt);
    lastTilt_ = tilt;
    tiltWritten_ = true;
  }
}

// Only switching on releases anything: keys pressed under the overlay are not held, and controller
// buttons still down when it closes are masked by padSwallowed_.
void DesktopInput::setOverlay(World& world, bool on) {
  if (on == overlay_) return;
  overlay_ = on;
  if (on) releaseAll(world);
}

// Order matters for shared codes: applyHeld leaves a code that steering still holds, and
// applySteerKeys, with padKeys_ empty by then, releases it. Keys still physically down are
// forgotten, so they act again only after a new press.
void DesktopInput::releaseAll(World& world) {
  for (const auto& [sdlKey, held] : keysHeld_) {
    for (int code : held.codes) Input::setKey(code, false);
    if (held.fireButton) Input::setButton(held.fireButton, false);
  }
  keysHeld_.clear();
  applyHeld(world, {}, {});
  applySteerKeys({});
  steerDx_ = steerTurn_ = 0;
  captureSwallowed_.clear();  // their releases will not come now
  if (mouseFiring_) Input::setButton(mouseFiring_, false);
  mouseFiring_ = nullptr;
  mouseTilting_ = false;
  fingers_.clear();
  nextFinger_ = 1;
  TouchControls::of(world).releaseAll();
}

void DesktopInput::applySettings() {
  const SettingsStore& store = SettingsStore::current();
  // Called on each update, so an unchanged store costs two comparisons. The address is compared
  // too, because another store may have an equal revision.
  if (&store == settings_ && store.revision() == settingsRevision_) return;
  settings_ = &store;
  settingsRevision_ = store.revision();
  padDeadZone_ = static_cast<float>(store.number("controller.deadZone"));
  tiltTuning_.sensitivity = static_cast<float>(store.number("tilt.sensitivity"));
  tiltTuning_.deadZone = static_cast<float>(store.number("tilt.deadZone"));
  tiltTuning_.invertX = store.flag("tilt.invertX");
  tiltTuning_.invertY = store.flag("tilt.invertY");
  const bool wasSteering = steering_.on;
  steering_.on = store.flag("mouse.steering");
  steering_.sensitivity = static_cast<float>(store.number("mouse.sensitivity"));
  steering_.invertY = store.flag("mouse.invertY");
  // The pitch outlasts the mouse's motion, so without this the old tilt would return when steering
  // is switched on again.
  if (!steering_.on) steerPitch_ = 0;

  // The tables are made again only when the stored bindings change, so a bad
  // one is logged once, and tables set by hand stand while the store has none.
  std::string texts;
  // The non-empty stored bindings form one string to compare; clearing a binding changes it too,
  // so the tables are then rebuilt without it.
  for (ControlAction a : rebindableActions()) {
    for (InputDevice d : {InputDevice::KeyboardMouse, InputDevice::Controller}) {
      const std::string key = bindingSettingKey(d, a);
      if (std::string_view text = store.text(key); !text.empty())
        texts += key + "=" + std::string(text) + "\n";
    }
  }
  if (texts != bindingTexts_) {
    bindingTexts_ = std::move(texts);
    std::vector<std::string> problems;
    keys_ = storedKeyBindings(store, problems);
    pad_ = storedPadBindings(store, problems);
    for (std::string& p : problems) {
      if (std::find(reported_.begin(), reported_.end(), p) != reported_.end()) continue;
      Log::error(p);
      reported_.push_back(std::move(p));
    }
    describeControls();
  } else if (wasSteering != steering_.on) {
    describeControls();
  }
}

bool DesktopInput::heldBesidesKeys(int code) const {
  return contains(padKeys_, code) || contains(steerKeys_, code);
}

// Returns true when the event is used up. A swallowed press has its release swallowed as well,
// even after the capture has ended, which keeps key from treating it as a stray release.
bool DesktopInput::captureKey(const SDL_Event& e) {
  const int32_t sym = e.key.keysym.sym;
  if (e.type == SDL_KEYUP) {
    auto it = std::find(captureSwallowed_.begin(), captureSwallowed_.end(), sym);
    if (it == captureSwallowed_.end()) return false;
    captureSwallowed_.erase(it);
    return true;
  }
  const std::optional<Rebinding::Capture> capture = Rebinding::capture();
  if (!capture || overlay_) return false;
  Input::setDevice(InputDevice::KeyboardMouse);
  // Noted before the choice below, so Escape, an unnamed key and a key typed while a controller
  // input is awaited are kept from the game as well.
  captureSwallowed_.push_back(sym);
  if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
    Rebinding::cancelCapture();
  } else if (capture->device == InputDevice::KeyboardMouse) {
    // A key SDL cannot name cannot be stored; the capture waits for another.
    if (std::string name = keyBindingName(sym); !name.empty()) Rebinding::finishCapture(name);
  }
  return true;
}

void DesktopInput::captureButton(const PadState& pad) {
  // The press that began the capture (A on the row's button) is not the one it takes.
  const bool armed = padCaptureArmed_;
  padCaptureArmed_ = true;
  // Called on the first look too, whose result is thrown away: it fills padCaptureHeld_ with what
  // is already down. With A held from choosing the row, that look records A, and Y pressed later
  // is the fresh one.
  const int fresh = freshPadPress(pad, padDeadZone_, padCaptureHeld_);
  const int pressed = armed ? fresh : -1;
  if (pressed < 0) return;
  Input::setDevice(InputDevice::Controller);
  // B cancels whichever device the capture waits for, so a capture cannot bind B itself.
  if (static_cast<PadInput>(pressed) == PadInput::B) {
    Rebinding::cancelCapture();
  } else if (Rebinding::capture()->device == InputDevice::Controller) {
    Rebinding::finishCapture(padInputName(static_cast<PadInput>(pressed)));
  }
  // The press that made the binding (or cancelled) must not act once the capture ends.
  const bool buttons[7] = {pad.a, pad.b, pad.x, pad.y, pad.rightShoulder, pad.start, pad.back};
  // Combined with the old value, so a button already masked stays masked. Y just bound, for
  // instance, does nothing until let go.
  for (int i = 0; i < 7; ++i) padSwallowed_[i] = padSwallowed_[i] || buttons[i];
}

bool DesktopInput::steering() const {
  return steering_.on && flying_ && !overlay_ && !Rebinding::capture().has_value();
}

void DesktopInput::setRelativeMouse(bool on) {
  if (on == relativeMouse_) return;
  relativeMouse_ = on;
  // Without a window (tests) there is nothing to hold the mouse in.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void DesktopInput::mouseFire(bool down) {
  ControlAction action;
  if (down && !mouseFiring_ && mouseActionFor(SDL_BUTTON_LEFT, mode_, mouse_, action)) {
    if (std::string_view fire = fireButtonOf(action); !fire.empty()) {
      mouseFiring_ = fire.data();
      Input::setButton(fire, true);
    }
  } else if (!down && mouseFiring_) {
    const char* fire = mouseFiring_;
    mouseFiring_ = nullptr;
    if (!keyboardHoldsButton(fire)) Input::setButton(fire, false);
  }
}

void DesktopInput::steer(World& world, FlightMode mode, float& stickX, Vector2& tiltAdd) {
  const bool on = steering();
  setRelativeMouse(on);
  float dt = world.time().unscaledDeltaTime;
  // A delta that is zero, negative or not a number would spoil the division below, so a frame of
  // 1/60 s is assumed.
  if (!(dt > 0)) dt = 1.0f / 60.0f;
  // Motion becomes a speed, so the turn does not depend on the frame rate: 10 units in 0.02 s
  // count as 500 per second.
  const float turn = on ? steeringTurn(steerDx_ / dt, steering_) : 0;
  steerDx_ = 0;
  // Smooths the jerky motion: at 1/60 s half of the gap is closed per frame, from 1/30 s on all of
  // it, and the cap prevents overshoot.
  steerTurn_ += (turn - steerTurn_) * std::min(1.0f, dt * 30);
  // The smoothing only nears zero, so a small rest is cut to 0; otherwise Buttons mode would go on
  // pulsing the turn key now and then.
  if (!on || std::abs(steerTurn_) < 0.01f) steerTurn_ = 0;

  // The turn goes where the mode turns: Buttons mode's turn keys, the
  // Joystick mode's sideways stick, the Tilt mode's sideways tilt; each past
  // the game's own dead zone of 0.2, so a small motion turns a little.
  std::vector<int> keys;
  if (mode == ControlMode::Buttons && steerTurn_ != 0) {
    // A turn key is either down or up, so strength becomes the share of frames it is down. At 0.25
    // the sum reaches 1 on the fourth frame and the key goes down for that frame; at 0.4 it is the
    // third, with 0.2 carried over.
    turnDuty_ += std::abs(steerTurn_);
    if (turnDuty_ >= 1) {
      turnDuty_ -= 1;
      keys.push_back(
          flightKeyCode(steerTurn_ > 0 ? ControlAction::TurnRight : ControlAction::TurnLeft, mode));
    }
  } else {
    turnDuty_ = 0;
  }
  applySteerKeys(keys);
  stickX = mode == ControlMode::Joystick ? pastDeadZone(steerTurn_, 0.2f) : 0;
  // The pitch hangs on the setting and not on steering(), so it holds through an overlay or a
  // capture, and it applies whatever the mode.
  tiltAdd = {mode == ControlMode::Tilt ? pastDeadZone(steerTurn_, 0.2f / kMaxTilt) * kMaxTilt : 0,
             steering_.on ? steerPitch_ * kMaxTilt : 0};
}

void DesktopInput::applySteerKeys(const std::vector<int>& keys) {
  // The keyboard or the controller may hold the same turn key; it then stays down through the gaps
  // between pulses.
  for (int k : steerKeys_)
    if (!contains(keys, k) && !keyboardHolds(k) && !contains(padKeys_, k)) Input::setKey(k, false);
  for (int k : keys)
    if (!contains(steerKeys_, k)) Input::setKey(k, true);
  steerKeys_ = keys;
}

}  // namespace kestrel::desktop
