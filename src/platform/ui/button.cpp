#include "platform/ui/button.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {
Ref<GameObject> gSelected;
}  // namespace

void Button::describe(TypeBuilder<Button>& b) {
  KESTREL_FIELD(b, interactable);
  KESTREL_FIELD(b, target);
  KESTREL_FIELD(b, handler);
}

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  EventSystem::setSelected(&gameObject());
  GameObject* t = target.get();
  if (!t) {
    Log::error("Button '" + gameObject().name() + "' has no target to call");
    return true;
  }
  for (const auto& c : t->components()) {
    if (!c->alive()) continue;
    const MethodInfo* m = c->type().method(handler);
    if (m && m->callWithString) {
      try {
        m->callWithString(c.get(), gameObject().name());
      } catch (const std::exception& e) {
        reportCallbackError(c.get(), handler.c_str(), e.what());
      }
      return true;
    }
  }
  Log::error("Button '" + gameObject().name() + "': no " + handler + "(string) on '" + t->name() + "'");
  return true;
}

GameObject* EventSystem::selected() { return gSelected.get(); }
void EventSystem::setSelected(GameObject* object) { gSelected = object; }

Button* findClickableButton(World& world, std::string_view name) {
  for (Button* b : world.findObjectsOfType<Button>())
    if (b->gameObject().name() == name && b->interactable && b->isActiveAndEnabled()) return b;
  return nullptr;
}

}  // namespace kestrel
