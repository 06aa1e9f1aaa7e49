#pragma once
// A clickable UI button. A click (by a player, or the sim's `click` action)
// selects the button and calls its handler: the method named `handler`
// (taking a string) on the first component of `target` that has one, with the
// button object's own name. Its look is drawn by the Panel or Image on the same
// object, tinted with the colour of the button's current state.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"

namespace kestrel {

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button : public Component {
  KESTREL_COMPONENT(Button)
 public:
  bool interactable = true;  // the clickable flag
  Ref<GameObject> target;    // whose handler the click calls
  std::string handler = "OnButtonClick";
  // Seconds of real time (unaffected by the time scale, so it shows while
  // paused) that the pressed look lasts after a click.
  float pressedFor = 0.1f;
  Color normalColor = Color::white();
  Color highlightedColor{0.9f, 0.9f, 0.9f, 1};
  Color pressedColor{0.7f, 0.7f, 0.7f, 1};
  Color disabledColor{0.7f, 0.7f, 0.7f, 0.5f};

  // Clicks as a player would: nothing happens unless the button is active,
  // enabled and interactable. Returns whether it was clicked.
  bool click();

  // Disabled when not interactable; pressed while a pointer holds it (and is
  // over it) or just after a click; highlighted while a pointer is over it.
  ButtonState state() const;
  Color stateColor() const;
  // Clicks so far (those that went through), for views that answer a click.
  unsigned clickCount() const { return clicks_; }

  static void describe(TypeBuilder<Button>& b);

 private:
  double pressedUntil_ = -1;  // real time (the world's unscaled clock), seconds
  unsigned clicks_ = 0;
};

// The active, clickable button whose object is named `name`, else null.
Button* findClickableButton(World& world, std::string_view name);

}  // namespace kestrel
