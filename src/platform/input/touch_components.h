#pragma once
// On-screen controls for touch screens (and the mouse): UI objects whose
// rectangle, while a pointer holds it, holds a key, a virtual button or the
// stick axes. TouchControls routes pointers to them; see touch_controls.h.
// Pads and fire buttons look pressed while what they hold is held, by a
// pointer or by anything else that holds it (the keyboard key a pad stands
// for, a controller): the draw list tints their quads, as a Button's.

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace kestrel {

class ComponentRegistry;

// Holds `keyCode` while pressed (a pad standing in for a keyboard key).
class TouchKey : public Component {
  KESTREL_COMPONENT(TouchKey)
 public:
  int keyCode = -1;  // ASCII, left shift 304, ...; negative holds nothing
  Color normalColor = Color::white();
  Color pressedColor{0.7f, 0.7f, 0.7f, 1};

  bool held() const;
  Color stateColor() const { return held() ? pressedColor : normalColor; }

  static void describe(TypeBuilder<TouchKey>& b);
};

// Holds the virtual button `buttonName` while pressed (a fire button), and
// declares it when it wakes, so the name counts as one the controls use.
class TouchButton : public Component {
  KESTREL_COMPONENT(TouchButton)
 public:
  std::string buttonName;
  Color normalColor = Color::white();
  Color pressedColor{0.7f, 0.7f, 0.7f, 1};

  bool held() const;
  Color stateColor() const { return held() ? pressedColor : normalColor; }

  void Awake();

  static void describe(TypeBuilder<TouchButton>& b);
};

// A stick: the axes "Horizontal" and "Vertical" follow the pointer's offset
// from the rectangle's centre, -1 at one edge to 1 at the other (y up), and
// go back to 0 when it lets go.
class TouchJoystick : public Component {
  KESTREL_COMPONENT(TouchJoystick)
 public:
  // Offsets shorter than this fraction of the radius read as 0, so a resting
  // thumb does not drift the helicopter; beyond it the value ramps from 0.
  float deadZone = 0.15f;
  // An optional UI object drawn as the knob: moved with the thumb, back to the centre on release.
  Ref<GameObject> knobView;

  // Where the knob is drawn: the offset from the centre as a fraction of the
  // radius (length at most 1, y up); zero when not held.
  Vector2 knob() const { return knob_; }
  bool held() const { return held_; }

  // The axis values for an offset of `offset` radii (y up): clamped to the
  // unit circle, then the dead zone taken out.
  static Vector2 axesFor(Vector2 offset, float deadZone);

  // Used by TouchControls.
  void setHeld(bool held, Vector2 knob);

  static void describe(TypeBuilder<TouchJoystick>& b);

 private:
  Vector2 knob_;
  bool held_ = false;
};

// Adds TouchKey, TouchButton, TouchJoystick, the key caps and the touch guide.
void registerTouchComponents(ComponentRegistry& registry);

}  // namespace kestrel
