#include "menu/bindings_panel.h"

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/control_guide.h"
#include "platform/input/rebinding.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {
namespace {

const Color kBox{0.04f, 0.09f, 0.13f, 0.94f};
const Color kLabel{0.81f, 0.85f, 0.89f, 1};
const Color kConflict{1, 0.38f, 0.32f, 1};
const Color kBinding{0.18f, 0.42f, 0.64f, 1};
const Color kHeading{0.55f, 0.63f, 0.7f, 1};
constexpr float kLabelShare = 0.36f;  // of the box's width; the two binding columns share the rest
constexpr float kPad = 12;
constexpr float kTitle = 48, kHeader = 26, kFooter = 48;
constexpr const char* kKeyboardPrefix = "bind.keyboard.";
constexpr const char* kControllerPrefix = "bind.controller.";

UIRect& rectOn(GameObject& g, Vector2 anchorMin, Vector2 anchorMax, Vector2 size, Vector2 pivot,
               Vector2 position) {
  UIRect& r = g.addComponent<UIRect>();
  r.setAnchors(anchorMin, anchorMax);
  r.size = size;
  r.pivot = pivot;
  r.localPosition = position;
  return r;
}

Text& textOn(GameObject& g, const std::string& text, float size, Color color, TextAlignment align) {
  Text& t = g.addComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.alignment = align;
  return t;
}

// A text of its own inside `parent`, inset a little.
Text& captionIn(GameObject& parent, const std::string& text, float size, Color color, TextAlignment align) {
  GameObject& g = parent.world().createObject("Caption", &parent.transform());
  g.addComponent<UIRect>().stretch(4);
  return textOn(g, text, size, color, align);
}

std::string withAlso(ControlAction action, const std::vector<ControlAction>& others) {
  std::string s(actionTitle(action));
  if (others.empty()) return s;
  s += "  (also: ";
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (i) s += ", ";
    s += actionTitle(others[i]);
  }
  return s + ")";
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void BindingsPanel::describe(TypeBuilder<BindingsPanel>& b) {
  KESTREL_FIELD(b, rowHeight).above(0);
  KESTREL_FIELD(b, rowGap).atLeast(0);
  KESTREL_FIELD(b, fontSize).above(0);
  KESTREL_FIELD(b, width).above(0);
  KESTREL_FIELD(b, returnTo);
  KESTREL_FIELD(b, closeWhenActive);
  KESTREL_METHOD(b, OnButtonClick);
  KESTREL_METHOD(b, Close);
}

void BindingsPanel::OnEnable() {
  if (!built_) build();
  if (returnTo) returnTo->setActive(false);
  refresh();
}

void BindingsPanel::OnDisable() { Rebinding::cancelCapture(); }

GameObject& BindingsPanel::makeButton(const std::string& name, GameObject& parent, Ref<Text>& caption) {
  GameObject& g = world().createObject(name, &parent.transform());
  g.addComponent<Panel>().color = kBinding;
  Button& b = g.addComponent<Button>();
  b.target = &gameObject();
  // The menu's buttons' tints: the chosen one shows brighter.
  b.normalColor = {0.82f, 0.82f, 0.82f, 1};
  b.highlightedColor = Color::white();
  b.pressedColor = {0.6f, 0.6f, 0.6f, 1};
  caption = &captionIn(g, "", fontSize, Color::white(), TextAlignment::MiddleCenter);
  return g;
}

void BindingsPanel::build() {
  built_ = true;
  const std::span<const ControlAction> actions = rebindableActions();
  const float rows = static_cast<float>(actions.size());
  const float height = kTitle + kHeader + rows * (rowHeight + rowGap) + kFooter + 3 * kPad;
  GameObject& box = world().createObject("Box", &gameObject().transform());
  rectOn(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {width, height}, {0.5f, 0.5f}, {});
  box.addComponent<Panel>().color = kBox;

  GameObject& title = world().createObject("Title", &box.transform());
  rectOn(title, {0, 1}, {1, 1}, {-2 * kPad, kTitle}, {0.5f, 1}, {0, -kPad});
  textOn(title, "KEY BINDINGS", fontSize * 1.8f, Color::white(), TextAlignment::MiddleCenter);

  // Columns: the action, then the keyboard's and the controller's bindings.
  const float inner = width - 2 * kPad;
  const float labelW = inner * kLabelShare, bindW = (inner - labelW) / 2 - rowGap;
  const float columnX[3] = {kPad, kPad + labelW + rowGap, kPad + labelW + bindW + 2 * rowGap};
  const float columnW[3] = {labelW - rowGap, bindW, bindW};
  auto place = [&](GameObject& g, int column, float top, float h) {
    rectOn(g, {0, 1}, {0, 1}, {columnW[column], h}, {0, 1}, {columnX[column], -top});
  };

  float top = kPad + kTitle;
  const char* headings[3] = {"ACTION", "KEYBOARD", "CONTROLLER"};
  for (int c = 0; c < 3; ++c) {
    GameObject& h = world().createObject("Heading", &box.transform());
    place(h, c, top, kHeader);
    textOn(h, headings[c], fontSize * 0.8f, kHeading,
           c == 0 ? TextAlignment::MiddleLeft : TextAlignment::MiddleCenter);
  }
  top += kHeader;

  for (ControlAction a : actions) {
    RowView v;
    v.action = a;
    GameObject& label =
        world().createObject(std::string("Row.") + std::string(controlActionName(a)), &box.transform());
    place(label, 0, top, rowHeight);
    v.label = &textOn(label, std::string(actionTitle(a)), fontSize, kLabel, TextAlignment::MiddleLeft);
    place(makeButton(bindingSettingKey(InputDevice::KeyboardMouse, a), box, v.keyboard), 1, top, rowHeight);
    place(makeButton(bindingSettingKey(InputDevice::Controller, a), box, v.controller), 2, top, rowHeight);
    rows_.push_back(v);
    top += rowHeight + rowGap;
  }

  top += kPad;
  GameObject& status = world().createObject("Status", &box.transform());
  rectOn(status, {0, 1}, {0, 1}, {inner - 2 * 200 - 2 * rowGap, kFooter}, {0, 1}, {kPad, -top});
  status_ = &textOn(status, "", fontSize * 0.85f, kLabel, TextAlignment::MiddleLeft);
  Ref<Text> caption;
  GameObject& reset = makeButton("BindingsReset", box, caption);
  rectOn(reset, {1, 1}, {1, 1}, {200, kFooter}, {1, 1}, {-kPad - 200 - rowGap, -top});
  caption->text = "RESET";
  GameObject& back = makeButton("BindingsBack", box, caption);
  rectOn(back, {1, 1}, {1, 1}, {200, kFooter}, {1, 1}, {-kPad, -top});
  caption->text = "BACK";
}

void BindingsPanel::refresh() {
  seenBindings_ = Rebinding::revision();
  seenLabels_ = ControlGuide::revision();
  const std::optional<Rebinding::Capture> capture = Rebinding::capture();
  const std::vector<BindingRow> rows = Rebinding::rows();
  for (RowView& v : rows_) {
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const BindingRow& r) { return r.action == v.action; });
    if (row == rows.end()) continue;
    const bool conflict = row->keyboardConflict || row->controllerConflict;
    v.label->text = withAlso(v.action, row->conflictsWith);
    v.label->color = conflict ? kConflict : kLabel;
    auto waiting = [&](InputDevice d) {
      return capture && capture->action == v.action && capture->device == d;
    };
    v.keyboard->text = waiting(InputDevice::KeyboardMouse) ? "press a key..."
                       : row->keyboard.empty()             ? "-"
                                                           : row->keyboard;
    v.controller->text = waiting(InputDevice::Controller) ? "press a button..."
                         : row->controller.empty()        ? "-"
                                                          : row->controller;
  }
  if (capture) {
    status_->text = std::string("New ") + (capture->device == InputDevice::Controller ? "button" : "key") +
                    " for " + std::string(actionTitle(capture->action)) + "; Esc or B cancels";
  } else {
    status_->text = "Choose a binding to change it.";
  }
}

void BindingsPanel::Update() {
  if (closeWhenActive && closeWhenActive->activeInHierarchy()) {
    gameObject().setActive(false);
    return;
  }
  if (Rebinding::revision() != seenBindings_ || ControlGuide::revision() != seenLabels_) refresh();
}

void BindingsPanel::OnButtonClick(const std::string& name) {
  if (name == "BindingsBack") return Close();
  if (name == "BindingsReset") return Rebinding::resetToDefaults();
  for (const auto& [prefix, device] : {std::pair{kKeyboardPrefix, InputDevice::KeyboardMouse},
                                       std::pair{kControllerPrefix, InputDevice::Controller}}) {
    ControlAction action;
    if (!startsWith(name, prefix) ||
        !parseControlAction(name.substr(std::string_view(prefix).size()), action))
      continue;
    // A second click on the binding waiting gives up, as Escape would.
    const std::optional<Rebinding::Capture> now = Rebinding::capture();
    if (now && now->action == action && now->device == device)
      Rebinding::cancelCapture();
    else
      Rebinding::beginCapture(action, device);
    return;
  }
  Log::error("BindingsPanel: no binding for the button '" + name + "'");
}

void BindingsPanel::Close() {
  gameObject().setActive(false);
  if (returnTo) returnTo->setActive(true);
}

void registerBindingsPanel(ComponentRegistry& registry) { registry.add<BindingsPanel>(); }

}  // namespace kestrel
