/*
 * Holds the focused button and its ring flag; ringed() rechecks the button's state on each call,
 * so disabling it hides the ring but keeps the focus.
 */
#include "platform/ui/ui_focus.h"

#include "platform/core/world.h"
#include "platform/ui/button.h"

namespace kestrel {

UiFocus& UiFocus::of(World& world) { return world.service<UiFocus>(); }

void UiFocus::set(Button* button, bool ring) {
  focused_ = button;
  ring_ = ring && button;
}

Button* UiFocus::focused() const { return focused_.get(); }

const Button* UiFocus::ringed() const {
  const Button* b = focused_.get();
  return ring_ && b && b->isActiveAndEnabled() ? b : nullptr;
}

}  // namespace kestrel
