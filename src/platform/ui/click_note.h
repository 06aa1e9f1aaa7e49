#pragma once
// A short answer to a button's click: `view` shows `message` for `seconds`
// of real time after each click of `button` (a paused game still sees it go),
// then hides. Sits on an object that stays active, beside the button.

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kestrel {

class ClickNote : public Component {
  KESTREL_COMPONENT(ClickNote)
 public:
  Ref<Button> button;
  Ref<GameObject> view;  // shown while the note is up
  Ref<Text> text;        // gets the message when shown (none: the view says it already)
  std::string message;
  float seconds = 1.5f;

  void Start();
  void Update();

  bool showing() const { return showing_; }

  static void describe(TypeBuilder<ClickNote>& b);

 private:
  void show(bool on);

  unsigned seenClicks_ = 0;
  double until_ = 0;  // unscaled time
  bool showing_ = false;
};

}  // namespace kestrel
