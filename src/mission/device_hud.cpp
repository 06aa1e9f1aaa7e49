/*
 * Fades the on-screen controls in and out and shows key hints in their place, both driven by the
 * single value shown_. Start finds the controls, records the colour of each coloured piece, builds
 * one hint per known fire button and runs a first Update. From then on Update moves shown_ by the
 * setting and the time since the last touch, scales the controls by it and the hints by one minus
 * it. Colours are rewritten every frame from a remembered original, so other code may go on
 * changing them during a fade.
 */
#include "mission/device_hud.h"

#include <algorithm>

#include "mission/game_manager.h"
#include "platform/core/world.h"
#include "platform/input/control_guide.h"
#include "platform/input/key_cap.h"
#include "platform/input/touch_components.h"
#include "platform/prefs/settings_store.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {
namespace {

// The colour a pad's pieces are drawn in (the controls have no sliders).
Color* colourOf(Component& c) {
  if (auto* p = detail::componentAs<Panel>(&c)) return &p->color;
  if (auto* i = detail::componentAs<Image>(&c)) return &i->color;
  if (auto* t = detail::componentAs<Text>(&c)) return &t->color;
  return nullptr;
}

// Scales the piece's own opacity instead of replacing it: a panel at 0.72 shows at 0.36 when half
// faded.
Color withAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

void DeviceHud::describe(TypeBuilder<DeviceHud>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, controls);
  KESTREL_FIELD(b, fireButtons);
  KESTREL_FIELD(b, fadeDelay).atLeast(0);
  KESTREL_FIELD(b, fadeTime).atLeast(0);
  KESTREL_FIELD(b, hintNames);
  KESTREL_FIELD(b, hintSize);
  KESTREL_FIELD(b, hintSpacing).atLeast(0);
  KESTREL_FIELD(b, hintMargin);
  KESTREL_FIELD(b, hintFontSize).above(0);
  KESTREL_FIELD(b, hintColor);
  KESTREL_FIELD(b, keyCapColor);
}

// Any value other than "on" or "off" follows the device.
DeviceHud::Pin DeviceHud::pinFromSettings() {
  const std::string_view v = SettingsStore::current().choice("hud.touchControls");
  return v == "on" ? Pin::On : v == "off" ? Pin::Off : Pin::Auto;
}

// Fills in only what the scene left unset. fireButtons is settled first because the default list
// includes it; a scene that lists even one control gets no defaults added.
void DeviceHud::findDefaults() {
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  GameManager* gm = gameManager.get();
  GameObject* panel = gm ? gm->GamePlayPanel.get() : nullptr;
  auto named = [&](const char* name) -> GameObject* {
    Transform* t = panel ? panel->transform().find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
  };
  if (!fireButtons) fireButtons = named("FireButtons");
  if (controls.empty() && gm) {
    for (GameObject* g :
         {gm->ButtonsControl.get(), gm->JoystickControl.get(), fireButtons.get(), named("ChangeControl")})
      if (g) controls.emplace_back(*g);
  }
}

// Takes the whole subtree as it stands now; pieces added later do not fade. Both colours start as
// the present one, so the first apply sees no outside change.
void DeviceHud::collect(GameObject& g, std::vector<Tinted>& out) {
  for (const auto& c : g.components())
    if (Color* colour = colourOf(*c)) out.push_back({Ref<Component>(*c), *colour, *colour});
  Transform& t = g.transform();
  for (int i = 0; i < t.childCount(); ++i) collect(t.getChild(i).gameObject(), out);
}

void DeviceHud::Start() {
  findDefaults();
  // The hints are anchored to this object's corner, so it has to span its parent.
  if (!gameObject().getComponent<UIRect>()) gameObject().addComponent<UIRect>().stretch();
  for (const Ref<GameObject>& c : controls)
    if (GameObject* g = c.get()) collect(*g, tints_);
  buildHints();
  // A mission begun at the keyboard starts without the pads rather than fading them in front of the player.
  const Pin pin = pinFromSettings();
  // sinceTouch_ starts huge, so the Update below does not mistake a keyboard start for a recent
  // touch and bring the pads back.
  shown_ = pin == Pin::On || (pin == Pin::Auto && Input::device() == InputDevice::Touch) ? 1.0f : 0.0f;
  Update();
}

void DeviceHud::buildHints() {
  GameObject* fire = fireButtons.get();
  if (!fire) return;
  for (TouchButton* button : fire->getComponentsInChildren<TouchButton>(true)) {
    const auto at = std::find(Input::kTouchButtons.begin(), Input::kTouchButtons.end(), button->buttonName);
    if (at == Input::kTouchButtons.end()) continue;
    // The same index picks the short name; a button beyond the end of hintNames shows its own
    // name.
    const size_t index = static_cast<size_t>(at - Input::kTouchButtons.begin());
    const std::string name = index < hintNames.size() ? hintNames[index] : button->buttonName;

    GameObject& view = world().createObject(button->buttonName + "Hint", &transform());
    UIRect& r = view.addComponent<UIRect>();
    // Anchor and pivot both sit at the bottom-right corner, so Update can place a hint by its
    // distance from there.
    r.setAnchor({1, 0});
    r.pivot = {1, 0};
    r.size = hintSize;
    view.addComponent<Panel>().color = hintColor;

    // The key cap on the left, the weapon's short name beside it.
    GameObject& cap = world().createObject("KeyCap", &view.transform());
    UIRect& capRect = cap.addComponent<UIRect>();
    // The cap spans the left 60% of the hint and the negative size trims it: 140 by 30 gives 84 by
    // 30, less 8 each way, so 76 by 22.
    capRect.setAnchors({0, 0}, {0.6f, 1});
    capRect.size = {-8, -8};
    capRect.localPosition = {0, 0};
    cap.addComponent<Panel>().color = keyCapColor;
    GameObject& keyObject = world().createObject("Key", &cap.transform());
    keyObject.addComponent<UIRect>().stretch(2);
    Text& key = keyObject.addComponent<Text>();
    key.fontSize = hintFontSize;
    key.color = {0.08f, 0.08f, 0.08f, 1};
    key.alignment = TextAlignment::MiddleCenter;

    GameObject& label = world().createObject("Name", &view.transform());
    UIRect& labelRect = label.addComponent<UIRect>();
    labelRect.setAnchors({0.6f, 0}, {1, 1});
    labelRect.size = {0, 0};
    Text& text = label.addComponent<Text>();
    text.text = name;
    text.fontSize = hintFontSize;
    text.color = Color::white();
    text.alignment = TextAlignment::MiddleCenter;

    Hint h{Ref<TouchButton>(*button), Ref<GameObject>(view), Ref<Text>(key), {}};
    // Collected only once all parts exist and have their colours, so the whole hint fades
    // together.
    collect(view, h.tints);
    hints_.push_back(std::move(h));
  }
  // In the order the short names list them, bottom up: the gun nearest the corner.
  std::stable_sort(hints_.begin(), hints_.end(), [](const Hint& a, const Hint& b) {
    // A hint whose button is gone ranks 0; equal ranks keep the order they were found in.
    auto rank = [](const Hint& h) {
      const TouchButton* t = h.button.get();
      return t ? std::find(Input::kTouchButtons.begin(), Input::kTouchButtons.end(), t->buttonName) -
                     Input::kTouchButtons.begin()
               : 0;
    };
    return rank(a) < rank(b);
  });
}

void DeviceHud::refreshKeys() {
  // Touch counts as keyboard here, so the hints have key names ready before the first key is
  // pressed. As keysFor_ starts as Touch, which this never yields, the first call always fills
  // them in.
  const InputDevice device =
      Input::device() == InputDevice::Controller ? InputDevice::Controller : InputDevice::KeyboardMouse;
  if (guideRevision_ == ControlGuide::revision() && keysFor_ == device) return;
  guideRevision_ = ControlGuide::revision();
  keysFor_ = device;
  for (Hint& h : hints_) {
    const TouchButton* button = h.button.get();
    Text* key = h.key.get();
    if (!button || !key) continue;
    ControlAction action;
    if (device == InputDevice::Controller && fireActionOf(button->buttonName, action))
      key->text = std::string(ControlGuide::label(device, ControlGuide::mode(), action));
    else
      key->text = KeyCap::keyFor(*button, ControlGuide::mode());
  }
}

// Works from the authored colour, since scaling the current one would compound frame after frame.
// At alpha 0.5 an authored 0.8 is written as 0.4; if a cooldown then sets 1, that becomes the
// authored value and 0.5 is written.
void DeviceHud::apply(std::vector<Tinted>& tints, float alpha) {
  for (Tinted& t : tints) {
    Component* c = t.widget.get();
    Color* colour = c ? colourOf(*c) : nullptr;
    if (!colour) continue;
    // Changed by someone else since (a pressed look, a cooldown): that is the look to fade now.
    if (!(*colour == t.written)) t.authored = *colour;
    t.written = withAlpha(t.authored, alpha);
    *colour = t.written;
  }
}

void DeviceHud::setPointerTaking(bool on) {
  // Acts only on a change, so it does not override the enabled state every frame.
  if (on == takesPointers_) return;
  takesPointers_ = on;
  // Fire buttons keep their TouchButton on: a disabled one would count as hidden, and its key would
  // stop firing. The mode switch stays clickable too, as a script's click or the pad navigator expect.
  for (const Ref<GameObject>& c : controls) {
    GameObject* g = c.get();
    if (!g) continue;
    for (TouchKey* k : g->getComponentsInChildren<TouchKey>(true)) k->setEnabled(on);
    for (TouchJoystick* j : g->getComponentsInChildren<TouchJoystick>(true)) j->setEnabled(on);
  }
}

void DeviceHud::Update() {
  // Unscaled time, so the fade does not depend on the game's time scale.
  const float dt = world().time().unscaledDeltaTime;
  if (Input::device() == InputDevice::Touch)
    sinceTouch_ = 0;
  else
    sinceTouch_ += dt;
  const Pin pin = pinFromSettings();
  const bool wanted = pin == Pin::On || (pin == Pin::Auto && sinceTouch_ < fadeDelay);
  if (wanted)
    shown_ = 1;  // at once: the finger is already on its way
  else
    shown_ = fadeTime > 0 ? std::max(0.0f, shown_ - dt / fadeTime) : 0.0f;
  apply(tints_, shown_);
  // Half-faded controls still take the pointer; only at exactly zero do they let go.
  setPointerTaking(shown_ > 0);

  refreshKeys();
  // The hints stand in for the fire buttons while those are faded, bottom up from the corner.
  const float hintAlpha = 1 - shown_;
  float y = hintMargin.y;
  for (Hint& h : hints_) {
    GameObject* view = h.view.get();
    const TouchButton* button = h.button.get();
    if (!view) continue;
    // A weapon whose button is inactive gets no hint and takes up no row, so the ones above close
    // up.
    const bool on = hintAlpha > 0 && button && button->isActiveAndEnabled();
    view->setActive(on);
    if (!on) continue;
    if (UIRect* r = view->getComponent<UIRect>()) {
      r->size = hintSize;
      r->localPosition = {-hintMargin.x, y};
    }
    // With the defaults the rows start at 14, 50 and 86: each is 30 high plus 6 of spacing.
    y += hintSize.y + hintSpacing;
    apply(h.tints, hintAlpha);
  }
}

// The hint returned may be inactive at the moment, as hints are hidden while the controls show
// fully.
GameObject* DeviceHud::hintFor(const std::string& name) const {
  for (const Hint& h : hints_)
    if (const TouchButton* b = h.button.get(); b && b->buttonName == name) return h.view.get();
  return nullptr;
}

}  // namespace kestrel
