/*
 * Supplies the menu's building blocks: helpers that put texts and buttons on objects made at run
 * time, and four small components. ButtonMessage passes a fixed string to a handler looked up by
 * name on its target. MessagePanel times its own hiding from the moment it is enabled.
 * HangarDisplay turns its model and holds the words that HangarNameplate copies into the texts for
 * the helicopter now active.
 */
#include "menu/menu_widgets.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

Text& textOn(GameObject& g, const std::string& text, float size, Color color, TextAlignment align) {
  Text& t = g.addComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.alignment = align;
  return t;
}

// The text goes on a child object of its own, whose rectangle stretches with the parent, so the
// parent stays free to carry other components such as a Panel and a Button.
Text& captionIn(GameObject& parent, const std::string& text, float size, Color color, TextAlignment align,
                float inset) {
  GameObject& g = parent.world().createObject("Caption", &parent.transform());
  g.addComponent<UIRect>().stretch(inset);
  return textOn(g, text, size, color, align);
}

Button& menuButtonOn(GameObject& g, GameObject& target) {
  Button& b = g.addComponent<Button>();
  b.target = &target;
  b.normalColor = {0.82f, 0.82f, 0.82f, 1};
  b.highlightedColor = Color::white();
  b.pressedColor = {0.6f, 0.6f, 0.6f, 1};
  return b;
}

void ButtonMessage::Send() {
  GameObject& t = *target;
  for (const auto& c : t.components()) {
    if (!c->alive()) continue;
    const MethodInfo* m = c->type().method(handler);
    // Only the first live component with a matching method that takes a string gets the message;
    // the return below ends the search even if the handler threw.
    if (!m || !m->callWithString) continue;
    // Errors are the handler's own, reported as the button's would be.
    try {
      m->callWithString(c.get(), message);
    } catch (const std::exception& e) {
      reportCallbackError(c.get(), handler.c_str(), e.what());
    }
    return;
  }
  Log::error("'" + gameObject().name() + "': no method " + handler + " taking a name on '" + t.name() + "'");
}

void ButtonMessage::describe(TypeBuilder<ButtonMessage>& b) {
  KESTREL_FIELD(b, target);
  KESTREL_FIELD(b, handler);
  KESTREL_FIELD(b, message);
  KESTREL_METHOD(b, Send);
}

// Runs at each showing, so a panel opened again gets its full time: enabled at 12 with showFor 3,
// it hides at 15. Unscaled time keeps this independent of the time scale.
void MessagePanel::OnEnable() { shownAt_ = world().time().unscaledTime; }

void MessagePanel::Update() {
  if (showFor > 0 && world().time().unscaledTime >= shownAt_ + showFor) gameObject().setActive(false);
}

void MessagePanel::Close() { gameObject().setActive(false); }

void MessagePanel::describe(TypeBuilder<MessagePanel>& b) {
  KESTREL_FIELD(b, showFor).atLeast(0);
  KESTREL_METHOD(b, Close);
}

void HangarDisplay::Start() { startEuler_ = transform().localEulerAngles(); }

void HangarDisplay::Update() {
  // Kept as an angle of its own: Euler angles read back from a rotation may flip.
  turned_ = std::fmod(turned_ + turnSpeed * Time::deltaTime(), 360.0f);
  transform().setLocalEulerAngles({startEuler_.x, startEuler_.y + turned_, startEuler_.z});
}

void HangarDisplay::describe(TypeBuilder<HangarDisplay>& b) {
  KESTREL_FIELD(b, displayName);
  KESTREL_FIELD(b, note);
  KESTREL_FIELD(b, turnSpeed);
}

void HangarNameplate::Update() {
  Transform& all = models->transform();
  for (int i = 0; i < all.childCount(); ++i) {
    GameObject& heli = all.getChild(i).gameObject();
    const HangarDisplay* display = heli.getComponent<HangarDisplay>();
    // An active child without a HangarDisplay is passed over, and if no child qualifies the texts
    // keep their last words.
    if (!heli.activeSelf() || !display) continue;
    nameText->text = display->displayName;
    if (noteText) noteText->text = display->note;
    return;
  }
}

void HangarNameplate::describe(TypeBuilder<HangarNameplate>& b) {
  KESTREL_FIELD(b, models);
  KESTREL_FIELD(b, nameText);
  KESTREL_FIELD(b, noteText);
}

void registerMenuWidgets(ComponentRegistry& registry) {
  registry.add<ButtonMessage>();
  registry.add<MessagePanel>();
  registry.add<HangarDisplay>();
  registry.add<HangarNameplate>();
}

}  // namespace kestrel
