#pragma once
// The button a keyboard or controller player has chosen, so it can be drawn
// with a ring around it: a hover tint alone is too faint to find on a busy
// screen. Whoever moves between buttons without a pointer (the desktop's pad
// navigator) sets it; the retained UI's draw list adds the ring over
// everything else of its canvas.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world_service.h"
#include "platform/math/color.h"

namespace kestrel {

class Button;

// On a button: the one its screen opens with, rather than the screen's first
// (the hangar's Select before its arrows).
class FirstChoice : public Component {
  KESTREL_COMPONENT(FirstChoice)
 public:
  static void describe(TypeBuilder<FirstChoice>&) {}
};

class UiFocus : public WorldService {
 public:
  using WorldService::WorldService;
  static UiFocus& of(World& world);

  Color ringColor{1.0f, 0.78f, 0.18f, 1};
  float ringWidth = 3;  // reference pixels
  float ringGap = 3;    // reference pixels between the button and the ring

  // The chosen button, or null; `ring` says whether it shows a ring (not
  // while touch is the input, nor in flight).
  void set(Button* button, bool ring);
  Button* focused() const;
  // The button to draw a ring around: chosen, ring on, still active and enabled.
  const Button* ringed() const;

 private:
  Ref<Button> focused_;
  bool ring_ = false;
};

}  // namespace kestrel
