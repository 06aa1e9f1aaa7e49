#pragma once
// Routes the pointers of one world (the mouse, each touch) either to the
// on-screen controls (TouchKey, TouchButton, TouchJoystick) or to the UI's
// EventSystem. A pointer pressed on a control holds that control's key,
// button or axes until it lets go, wherever it moves meanwhile (a thumb
// sliding off a pad still holds it, as on a gamepad); a control that goes
// inactive (its panel hidden) lets go at the end of the frame.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world_service.h"
#include "platform/input/touch_components.h"
#include "platform/math/vector3.h"

namespace kestrel {

class Button;

// Where a pointer press went.
enum class PointerRoute { TouchControl, UiButton, Nothing };

class TouchControls : public WorldService {
 public:
  using WorldService::WorldService;
  static TouchControls& of(World& world);

  // Screen pixels, top-left origin; `pointer` tells pointers apart (0 for the mouse).
  static PointerRoute pointerDown(World& world, int pointer, Vector2 screenPoint);
  static void pointerMove(World& world, int pointer, Vector2 screenPoint);
  // The UI button clicked by this release, else null.
  static Button* pointerUp(World& world, int pointer, Vector2 screenPoint);

  // The topmost active on-screen control under the point, unless a clickable
  // UI button is drawn over it there; else null.
  static Component* controlAt(World& world, Vector2 screenPoint);

  // A key, a controller button or a script line that stands for the
  // on-screen button `name` presses it only while such a button is shown: a
  // hidden button cannot be pressed, so neither can its key (the missile
  // button of a kind the helicopter lacks). A scene with no on-screen button
  // of that name takes every press. Releases always go through.
  static bool buttonShown(World& world, std::string_view name);
  static void setButtonFor(World& world, std::string_view name, bool down);

  // A stick is held (the front end then leaves the stick axes to it).
  bool joystickHeld() const;
  // Lets go of everything (the window lost focus).
  void releaseAll();

  void frameEnd(float realDelta) override;

 private:
  enum class Kind { Ui, Key, Button, Stick };
  // What a pointer holds, copied at the press so that it can be let go of
  // even when the control is gone.
  struct Capture {
    int pointer;
    Kind kind;
    Ref<Component> control;
    int keyCode = -1;
    std::string buttonName;
  };
  Capture* find(int pointer);
  static Capture captureOf(int pointer, Component& control);
  void drag(const Capture& capture, Vector2 screenPoint);
  void release(const Capture& capture);
  bool heldByOthers(const Capture& capture) const;

  std::vector<Capture> captures_;
};

}  // namespace kestrel
