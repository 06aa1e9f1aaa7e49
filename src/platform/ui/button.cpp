/*
 * Turns a click into a call on a component of another object, and works out the button's look.
 * click() records the end of the press and the count, selects the button, then searches the target
 * for the handler. state() derives its answer from that time and the event system at each call, so
 * no look has to be kept up to date.
 */
#include "platform/ui/button.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/event_system.h"

namespace kestrel {

void Button::describe(TypeBuilder<Button>& b) {
  KESTREL_FIELD(b, interactable);
  KESTREL_FIELD(b, target);
  KESTREL_FIELD(b, handler);
  KESTREL_FIELD(b, pressedFor).atLeast(0);
  KESTREL_FIELD(b, normalColor);
  KESTREL_FIELD(b, highlightedColor);
  KESTREL_FIELD(b, pressedColor);
  KESTREL_FIELD(b, disabledColor);
}

// Returns true once the click is counted, even when the target or handler is missing or the
// handler throws a std::exception.
bool Button::click() {
  // A click before the scene's first frame would otherwise be undone by the Start that follows it.
  world().startPending();
  if (!interactable || !isActiveAndEnabled()) return false;
  // A click at 20 s with pressedFor 0.1 looks pressed until 20.1 s.
  pressedUntil_ = world().time().unscaledTime + pressedFor;
  ++clicks_;
  EventSystem::of(world()).select(&gameObject());
  GameObject* t = target.get();
  if (!t) {
    Log::error("Button '" + gameObject().name() + "' has no target to call");
    return true;
  }
  for (const auto& c : t->components()) {
    if (!c->alive()) continue;
    // The first live component with a callable handler ends the search, even if it throws; the
    // string form wins when both exist.
    const MethodInfo* m = c->type().method(handler);
    // A handler takes the button's name, or nothing (a button with a job of its own).
    if (m && (m->callWithString || m->call)) {
      try {
        if (m->callWithString)
          m->callWithString(c.get(), gameObject().name());
        else
          m->call(c.get());
      } catch (const std::exception& e) {
        reportCallbackError(c.get(), handler.c_str(), e.what());
      }
      return true;
    }
  }
  Log::error("Button '" + gameObject().name() + "': no method " + handler + " on '" + t->name() + "'");
  return true;
}

ButtonState Button::state() const {
  // The order ranks the states: not being interactable hides a recent press, and a press hides
  // hovering.
  if (!interactable) return ButtonState::Disabled;
  if (world().time().unscaledTime < pressedUntil_) return ButtonState::Pressed;
  const EventSystem& events = EventSystem::of(world());
  if (events.isHeld(*this)) return ButtonState::Pressed;
  if (events.isHovered(*this)) return ButtonState::Highlighted;
  return ButtonState::Normal;
}

Color Button::stateColor() const {
  switch (state()) {
    case ButtonState::Normal: return normalColor;
    case ButtonState::Highlighted: return highlightedColor;
    case ButtonState::Pressed: return pressedColor;
    case ButtonState::Disabled: return disabledColor;
  }
  return normalColor;
}

// Pending Start calls run first because they may change names or flags. Among several matches, the
// first that findObjectsOfType() lists is returned.
Button* findClickableButton(World& world, std::string_view name) {
  world.startPending();
  for (Button* b : world.findObjectsOfType<Button>())
    if (b->gameObject().name() == name && b->interactable && b->isActiveAndEnabled()) return b;
  return nullptr;
}

}  // namespace kestrel
