#pragma once
// A clickable UI button. A click (by a player, or the sim's `click` action)
// selects the button and calls its handler: the method named `handler`
// (taking a string) on the first component of `target` that has one, with the
// button object's own name.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace kestrel {

class Button : public Component {
  KESTREL_COMPONENT(Button)
 public:
  bool interactable = true;  // the clickable flag
  Ref<GameObject> target;    // whose handler the click calls
  std::string handler = "OnButtonClick";

  // Clicks as a player would: nothing happens unless the button is active,
  // enabled and interactable. Returns whether it was clicked.
  bool click();

  static void describe(TypeBuilder<Button>& b);
};

// The widget currently selected (the last button clicked), per world.
class EventSystem {
 public:
  static GameObject* selected();
  static void setSelected(GameObject* object);
};

// The active, clickable button whose object is named `name`, else null.
Button* findClickableButton(World& world, std::string_view name);

}  // namespace kestrel
