/*
 * Compares a button's click count with the last one seen at each update, and shows or hides a view
 * to match. Several clicks between two updates show the note once, and a click while it is up
 * restarts its time.
 */
#include "platform/ui/click_note.h"

#include "platform/core/world.h"

namespace kestrel {

void ClickNote::describe(TypeBuilder<ClickNote>& b) {
  KESTREL_FIELD(b, button);
  KESTREL_FIELD(b, view);
  KESTREL_FIELD(b, text);
  KESTREL_FIELD(b, message);
  KESTREL_FIELD(b, seconds).atLeast(0);
}

void ClickNote::Start() {
  // Clicks made before this started (a click on the scene's first frame) still count.
  show(false);
}

void ClickNote::show(bool on) {
  showing_ = on;
  if (on)
    if (Text* t = text.get()) t->text = message;
  if (GameObject* v = view.get()) v->setActive(on);
}

void ClickNote::Update() {
  const double now = world().time().unscaledTime;
  if (const Button* b = button.get(); b && b->clickCount() != seenClicks_) {
    seenClicks_ = b->clickCount();
    until_ = now + seconds;
    show(true);
  } else if (showing_ && now >= until_) {
    show(false);
  }
}

}  // namespace kestrel
