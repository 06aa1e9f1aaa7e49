#pragma once
// The window's devices to the game's input: keyboard, mouse, touches, game
// controllers and the accelerometer (or its emulation). Call handle() for
// each SDL event after Input::beginFrame(), then update() once. Each event
// also tells the input layer which kind of device the player is using (a key
// or a click, a controller's button or stick, a touch), and the keyboard,
// mouse and controller tables name their inputs in the controls guide.
// Outside flight the arrow keys and the D-pad move between the screen's
// buttons; Enter and the controller's A click the one chosen.
//
// The player's settings (SettingsStore::current()) apply the frame they
// change: the stored key and controller bindings, the controller's dead zone,
// the tilt's sensitivity, dead zone and inverts, and mouse steering (the
// mouse held in the window while flying: its sideways speed turns, its up and
// down motion aims; the left button fires). While a binding is being
// captured (Rebinding::capture()) the next key or controller button goes to
// the capture, not to the game or the UI; Escape or B cancels it.
//
// While an overlay owns the screen (a full-screen ad) the game gets no keys,
// controller buttons or sticks: the back key (Escape, the controller's B,
// Back and Start) goes to onOverlayBack, and the arrows, D-pad, Enter and A
// walk and click the buttons left uncovered, in flight too. Pointers still go
// to the UI, where the overlay's own buttons lie over the game's.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/controller_mapping.h"
#include "platform/desktop/flight_mode.h"
#include "platform/desktop/key_mapping.h"
#include "platform/desktop/pad_navigator.h"
#include "platform/desktop/tilt_mapping.h"
#include "platform/math/vector3.h"
#include "platform/prefs/settings_store.h"

union SDL_Event;

namespace kestrel {
class World;
}

namespace kestrel::desktop {

class DesktopInput {
 public:
  DesktopInput();
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // Starts the controller and sensor parts of SDL and opens the accelerometer
  // when the device has one. Without them the game still plays (keyboard,
  // mouse). Names the controls in the guide.
  void open();

  // The tables played by (the defaults until changed); each change renames
  // the controls in the guide. Keys held meanwhile keep what they held.
  void setKeyBindings(std::vector<KeyBinding> keys, std::vector<MouseBinding> mouse);
  void setPadBindings(std::vector<PadBinding> pad);
  // Writes the keyboard's, mouse's and controller's labels into the controls guide.
  void describeControls() const;
  // Reads the settings again if they changed since the last call (update() calls it).
  void applySettings();
  // The mouse steers now: it is held in the window (SDL's relative mode).
  bool mouseSteers() const { return relativeMouse_; }

  // `pixelsPerUnit`: drawable pixels per window unit (high-DPI screens give 2).
  void handle(const SDL_Event& event, World& world, float pixelsPerUnit);
  // Controller, stick axes and tilt for this frame. `windowWidth/Height` in window units.
  void update(World& world, FlightMode mode, bool flying, int windowWidth, int windowHeight);
  // Lets go of every key, button and pointer (focus lost).
  void releaseAll(World& world);
  // Before each frame's events. Turning it on lets go of what the game held;
  // a controller button held when it ends counts only once let go of, so the
  // press that closed the overlay does nothing to the game.
  void setOverlay(World& world, bool on);

  bool hasAccelerometer() const { return sensor_ != nullptr; }
  // Called when a pointer or the controller clicked a UI button (the click sound).
  std::function<void()> onUiClick;
  // The back key pressed while the overlay is on.
  std::function<void()> onOverlayBack;

 private:
  // What one key press holds, kept until its release (the mode may change meanwhile).
  struct HeldKey {
    std::vector<int> codes;
    const char* fireButton = nullptr;
    int stickDirection = -1;  // of the stick axes: 0 up, 1 down, 2 left, 3 right
    int tiltDirection = -1;
  };
  // A fire button's key presses it only while its on-screen button is shown (TouchControls::setButtonFor).
  void key(World& world, int32_t sdlKey, bool down);
  // Outside flight the arrows walk the UI buttons as the D-pad does, and Enter clicks the chosen one.
  void navigate(World& world, int32_t sdlKey);
  bool keyboardHolds(int code) const;
  bool keyboardHoldsButton(std::string_view button) const;
  bool mouseHolds(std::string_view button) const;
  void heldDirections(bool (&stick)[4], bool (&tilt)[4]) const;
  // Held by a device other than the keyboard: the controller or the mouse's steering.
  bool heldBesidesKeys(int code) const;
  // The key event went to a binding's capture (or was the release of one that did).
  bool captureKey(const SDL_Event& e);
  void captureButton(const PadState& pad);
  bool steering() const;
  void setRelativeMouse(bool on);
  void mouseFire(bool down);
  void steer(World& world, FlightMode mode, float& stickX, Vector2& tiltAdd);
  void applySteerKeys(const std::vector<int>& keys);
  void pointerDown(World& world, int pointer, Vector2 pixels);
  void pointerUp(World& world, int pointer, Vector2 pixels);
  int fingerPointer(int64_t fingerId, bool make);
  void applyHeld(World& world, const std::vector<int>& keys, const std::vector<const char*>& buttons);

  std::vector<KeyBinding> keys_ = defaultKeyBindings();
  std::vector<MouseBinding> mouse_ = defaultMouseBindings();
  std::vector<PadBinding> pad_ = defaultPadBindings();
  ControlMode mode_ = ControlMode::Buttons;  // as the last update() said
  bool flying_ = false;                      // likewise
  std::map<int32_t, HeldKey> keysHeld_;      // by SDL key
  const char* mouseFiring_ = nullptr;        // the fire button the mouse holds off the controls
  bool mouseTilting_ = false;                // the tilting button held
  Vector2 mouseUnits_;                       // last mouse position, window units
  std::map<int64_t, int> fingers_;           // SDL finger id -> our pointer id
  int nextFinger_ = 1;

  std::vector<void*> pads_;  // SDL_GameController*
  std::vector<int> padKeys_;
  std::vector<const char*> padButtons_;
  bool padDpad_[4] = {};  // up, down, left, right as last seen
  bool padA_ = false;
  bool padBack_ = false;       // B, Back or Start as last seen, for the overlay
  bool padSwallowed_[7] = {};  // A, B, X, Y, RB, Start, Back pressed under the overlay, until let go
  bool overlay_ = false;
  PadNavigator navigator_;

  void* sensor_ = nullptr;  // SDL_Sensor*
  bool started_ = false;
  bool axesWritten_ = false;
  Vector2 lastAxes_;
  Vector3 lastTilt_{0, 0, -1};
  bool tiltWritten_ = false;

  // The settings as last read.
  const SettingsStore* settings_ = nullptr;
  unsigned settingsRevision_ = 0;
  std::string bindingTexts_;           // the stored bindings the tables were made from
  std::vector<std::string> reported_;  // bad ones already logged: once a run is enough
  float padDeadZone_ = kStickDeadZone;
  TiltTuning tiltTuning_;
  MouseSteering steering_;

  // Mouse steering.
  bool relativeMouse_ = false;
  float steerDx_ = 0;     // window units moved sideways since the last update
  float steerTurn_ = 0;   // -1..1, smoothed over frames (motion does not come every frame)
  float steerPitch_ = 0;  // -1..1, forward positive as the tilt's
  float turnDuty_ = 0;    // Buttons mode turns by keys: held for a share of frames as large as the turn
  std::vector<int> steerKeys_;

  // Capture.
  std::vector<int32_t> captureSwallowed_;  // keys pressed for a capture: their releases are its too
  bool padCaptureArmed_ = false;
  bool padCaptureHeld_[kPadInputCount] = {};  // as last seen: a capture takes a fresh press only
};

}  // namespace kestrel::desktop
