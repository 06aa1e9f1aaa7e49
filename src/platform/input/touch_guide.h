#pragma once
// The controls guide's touch labels, read from the scene's own on-screen
// controls so the help names what the player sees: each mode's pads by their
// captions (a pad's action is the one its key holds in that mode), the
// stick's directions and the device's tilt by words, the fire buttons and the
// pause button by their captions.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/control_guide.h"

namespace kestrel {

class TouchGuide : public Component {
  KESTREL_COMPONENT(TouchGuide)
 public:
  // The pads shown in each mode (none: that mode has no pads).
  Ref<GameObject> buttonsModePads;
  Ref<GameObject> joystickModePads;
  Ref<GameObject> tiltModePads;
  Ref<GameObject> fireButtons;  // holds the TouchButtons
  Ref<GameObject> pauseButton;
  // The stick's up, down, left and right ("stick up", ...), in the modes whose pads hold it.
  std::vector<std::string> stickWords;
  // Tilting forward, back, left, right, and any way (the tilt as a whole).
  std::vector<std::string> tiltWords;

  void Awake();

  // What Awake gives the guide.
  std::vector<ControlLabel> labels() const;

  static void describe(TypeBuilder<TouchGuide>& b);
};

}  // namespace kestrel
