#pragma once
// The UI's input state of one world: the selected widget (the last button
// clicked) and the pointers (the mouse, or each touch) over its buttons.
// Front ends feed pointer events in screen pixels, top-left origin. A button
// pressed by a pointer looks pressed while the pointer holds it and is over
// it, and is clicked when the pointer is released over it, as players expect:
// sliding off before letting go cancels the click.
//
// Each World has its own: a selection in one world (a test's, a tool's) never
// leaks into another.

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world_service.h"
#include "platform/math/vector3.h"

namespace kestrel {

class Button;

class EventSystem : public WorldService {
 public:
  using WorldService::WorldService;
  static EventSystem& of(World& world);

  // The selected widget of the current world (null when there is none, or no world).
  static GameObject* selected();
  static void setSelected(GameObject* object);

  GameObject* selectedObject() const { return selected_.get(); }
  void select(GameObject* object) { selected_ = object; }

  // `pointer` tells pointers apart (0 for the mouse, touch ids as they come).
  // Down presses the topmost clickable button under the point, if any, and returns it.
  Button* pointerDown(Vector2 screenPoint, int pointer = 0);
  // Updates which button the pointer is over (hover, and whether a held button still shows pressed).
  void pointerMove(Vector2 screenPoint, int pointer = 0);
  // Releases: clicks the pressed button when the point is over it. Returns the clicked button, else null.
  Button* pointerUp(Vector2 screenPoint, int pointer = 0);
  // The pointer is gone (a touch ended, the mouse left the window): no hover, no click.
  void pointerLeave(int pointer = 0);

  bool isHeld(const Button& button) const;
  bool isHovered(const Button& button) const;

 private:
  struct Pointer {
    int id;
    Ref<Button> pressed;  // the button pressed down on, until release
    Ref<Button> over;     // the topmost clickable button under the pointer
  };
  Pointer& pointer(int id);

  Ref<GameObject> selected_;
  std::vector<Pointer> pointers_;
};

}  // namespace kestrel
