/*
 * Shows a page with one row for each rebindable action and a button for its keyboard and its
 * controller binding. OnEnable builds the widgets the first time, then hides returnTo, places
 * everything and fills in the texts. After that Update closes the page, scales it again or
 * refreshes it when a revision counter has moved. Two agreements hold it together: layout takes
 * pieces_ in the order build made them, and OnButtonClick decodes the device and action from the
 * button names build assigned.
 */
#include "menu/bindings_panel.h"

#include <algorithm>
#include <cmath>

#include "menu/menu_widgets.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/control_guide.h"
#include "platform/input/input.h"
#include "platform/input/keycode.h"
#include "platform/input/rebinding.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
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
// Heights at scale 1. fittingScale sums them and layout multiplies them by its scale, so a new
// band has to be added in both.
constexpr float kTitle = 48, kHeader = 26, kFooter = 48;
// These must match the start of the names bindingSettingKey returns, or a click on a binding ends
// in the error log.
constexpr const char* kKeyboardPrefix = "bind.keyboard.";
constexpr const char* kControllerPrefix = "bind.controller.";

// Returns the bare title when no action shares the binding; with two others the text has the form
// "T  (also: A, B)".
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

// Searching backward from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void BindingsPanel::describe(TypeBuilder<BindingsPanel>& b) {
  KESTREL_FIELD(b, rowHeight).above(0);
  KESTREL_FIELD(b, rowGap).atLeast(0);
  KESTREL_FIELD(b, fontSize).above(0);
  // fittingScale divides by the width, so it has to stay above 0.
  KESTREL_FIELD(b, width).above(0);
  KESTREL_FIELD(b, returnTo);
  KESTREL_FIELD(b, closeWhenActive);
  KESTREL_METHOD(b, OnButtonClick);
  KESTREL_METHOD(b, Close);
}

void BindingsPanel::OnEnable() {
  // Building comes first because layout indexes the pieces and refresh fills the rows it makes.
  if (!built_) build();
  if (returnTo) returnTo->setActive(false);
  layout(fittingScale());
  refresh();
}

void BindingsPanel::OnDisable() {
  // A capture must not outlive the page, or a later key press could still be taken as a binding.
  // Clearing the flag keeps a reopened page from closing on its first Update.
  Rebinding::cancelCapture();
  closeOnNextFrame_ = false;
}

// Records a widget for layout, adding a UIRect if the object has none. The order of calls matters,
// since layout finds pieces by position alone.
BindingsPanel::Piece& BindingsPanel::piece(GameObject& g, Text& text, float fontScale) {
  Piece p;
  p.rect = g.getComponent<UIRect>() ? g.getComponent<UIRect>() : &g.addComponent<UIRect>();
  p.text = &text;
  p.fontScale = fontScale;
  pieces_.push_back(p);
  return pieces_.back();
}

// Hands the caption back through the reference, because the caller needs it both to set the text
// and to record the piece.
GameObject& BindingsPanel::makeButton(const std::string& name, GameObject& parent, Ref<Text>& caption) {
  GameObject& g = world().createObject(name, &parent.transform());
  g.addComponent<UIRect>();
  g.addComponent<Panel>().color = kBinding;
  menuButtonOn(g, gameObject());
  caption = &captionIn(g, "", fontSize, Color::white(), TextAlignment::MiddleCenter);
  return g;
}

// Creates the pieces in reading order: title, three headings, then label, keyboard and controller
// for each row, then status, reset and back. That makes 7 + 3 * rows pieces, and layout must place
// exactly as many.
void BindingsPanel::build() {
  built_ = true;
  GameObject& box = world().createObject("Box", &gameObject().transform());
  box_ = &box.addComponent<UIRect>();
  box.addComponent<Panel>().color = kBox;
  auto plain = [&](const std::string& name, const std::string& text, float fontScale, Color color,
                   TextAlignment align) -> Text& {
    GameObject& g = world().createObject(name, &box.transform());
    Text& t = textOn(g, text, fontSize * fontScale, color, align);
    piece(g, t, fontScale);
    return t;
  };
  plain("Title", "KEY BINDINGS", 1.8f, Color::white(), TextAlignment::MiddleCenter);
  // Only ACTION is aligned left, to stand over the left-aligned labels; the other two are centred
  // over their buttons.
  for (const char* heading : {"ACTION", "KEYBOARD", "CONTROLLER"})
    plain("Heading", heading, 0.8f, kHeading,
          heading[0] == 'A' ? TextAlignment::MiddleLeft : TextAlignment::MiddleCenter);
  for (ControlAction a : rebindableActions()) {
    RowView v;
    v.action = a;
    v.label = &plain(std::string("Row.") + std::string(controlActionName(a)), std::string(actionTitle(a)), 1,
                     kLabel, TextAlignment::MiddleLeft);
    // The button's name carries its device and action, which is how OnButtonClick knows what was
    // clicked.
    GameObject& keyboard = makeButton(bindingSettingKey(InputDevice::KeyboardMouse, a), box, v.keyboard);
    piece(keyboard, *v.keyboard, 1);
    GameObject& controller = makeButton(bindingSettingKey(InputDevice::Controller, a), box, v.controller);
    piece(controller, *v.controller, 1);
    rows_.push_back(v);
  }
  status_ = &plain("Status", "", 0.85f, kLabel, TextAlignment::MiddleLeft);
  Ref<Text> caption;
  for (const char* name : {"BindingsReset", "BindingsBack"}) {
    GameObject& button = makeButton(name, box, caption);
    // Comparing through string_view compares the characters, where two plain pointers would
    // compare addresses.
    caption->text = name == std::string_view("BindingsReset") ? "RESET" : "BACK";
    piece(button, *caption, 1);
  }
}

// Finds the scale at which the whole box fits the page, from 0.4 to 1. Without a canvas, an own
// rectangle or a positive canvas scale it returns 1, which also avoids dividing by zero.
float BindingsPanel::fittingScale() const {
  const float rows = static_cast<float>(rebindableActions().size());
  // Has to equal the height layout computes at scale 1, or the box would be fitted to the wrong
  // size.
  const float natural = kTitle + kHeader + rows * (rowHeight + rowGap) + kFooter + 3 * kPad;
  // The page's own rectangle in reference pixels: the screen less the canvas's scaling.
  const Canvas* canvas = nullptr;
  for (const Transform* t = &transform(); t && !canvas; t = t->parent())
    canvas = t->gameObject().getComponent<Canvas>();
  const UIRect* own = gameObject().getComponent<UIRect>();
  if (!canvas || !own || canvas->scaleFactor() <= 0) return 1;
  const Rect r = own->screenRect();
  // A page 1080 high under a canvas scale of 2 leaves 540 - 24 = 516 units; a natural height of
  // 688 then gives 0.75.
  const float high = r.height / canvas->scaleFactor() - 2 * kPad;
  const float wide = r.width / canvas->scaleFactor() - 2 * kPad;
  // The tighter direction decides. The box is not enlarged past 1, and below 0.4 it may overrun
  // the page so that the text does not shrink further.
  return std::clamp(std::min(high / natural, wide / width), 0.4f, 1.0f);
}

void BindingsPanel::layout(float k) {
  laidOutAt_ = k;
  const float pad = kPad * k, gap = rowGap * k, rowH = rowHeight * k;
  const float w = width * k, inner = w - 2 * pad;
  const float rows = static_cast<float>(rows_.size());
  const float h = (kTitle + kHeader + kFooter) * k + rows * (rowH + gap) + 3 * pad;
  box_->setAnchor({0.5f, 0.5f});
  box_->size = {w, h};
  box_->pivot = {0.5f, 0.5f};
  box_->localPosition = {};

  // Columns: the action, then the keyboard's and the controller's bindings.
  const float labelW = inner * kLabelShare, bindW = (inner - labelW) / 2 - gap;
  const float columnX[3] = {pad, pad + labelW + gap, pad + labelW + bindW + 2 * gap};
  const float columnW[3] = {labelW - gap, bindW, bindW};
  std::size_t next = 0;
  auto place = [&](float x, float top, float pw, float ph) {
    // Each call takes the next piece, so adding, dropping or reordering a call shifts all the
    // widgets after it.
    Piece& p = pieces_[next++];
    p.rect->setAnchor({0, 1});
    p.rect->pivot = {0, 1};
    p.rect->size = {pw, ph};
    // The anchor is the box's top left corner with y pointing up, so a distance down from the top
    // is stored as a negative y.
    p.rect->localPosition = {x, -top};
    p.text->fontSize = fontSize * p.fontScale * k;
  };
  place(pad, pad, inner, kTitle * k);
  float top = pad + kTitle * k;
  for (int c = 0; c < 3; ++c) place(columnX[c], top, columnW[c], kHeader * k);
  top += kHeader * k;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    for (int c = 0; c < 3; ++c) place(columnX[c], top, columnW[c], rowH);
    top += rowH + gap;
  }
  // The second of the three pads counted in h; the first is above the title and the last below the
  // footer.
  top += pad;
  const float buttonW = 200 * k, footer = kFooter * k;
  place(pad, top, inner - 2 * buttonW - 2 * gap, footer);
  place(w - pad - 2 * buttonW - gap, top, buttonW, footer);
  place(w - pad - buttonW, top, buttonW, footer);
}

void BindingsPanel::refresh() {
  // Storing both revisions here is what stops Update from refreshing again until one of them
  // changes.
  seenBindings_ = Rebinding::revision();
  seenLabels_ = ControlGuide::revision();
  const std::optional<Rebinding::Capture> capture = Rebinding::capture();
  const std::vector<BindingRow> rows = Rebinding::rows();
  for (RowView& v : rows_) {
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const BindingRow& r) { return r.action == v.action; });
    // Rows are matched by action and not by position; one with no match keeps its present text.
    if (row == rows.end()) continue;
    const bool conflict = row->keyboardConflict || row->controllerConflict;
    v.label->text = withAlso(v.action, row->conflictsWith);
    v.label->color = conflict ? kConflict : kLabel;
    auto waiting = [&](InputDevice d) {
      return capture && capture->action == v.action && capture->device == d;
    };
    // A running capture takes precedence over the stored binding, and an empty binding shows as a
    // dash so the button is not blank.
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
  // Here the page only hides itself: unlike Close, it does not bring returnTo back.
  if (closeWhenActive && closeWhenActive->activeInHierarchy()) {
    gameObject().setActive(false);
    return;
  }
  // The back key leaves the page for the one it opened over, a frame late: the
  // screen's own back key handling sees this frame with that page hidden and
  // does nothing, whichever of the two updates first.
  if (closeOnNextFrame_) return Close();
  if (Input::getKeyUp(keycode::kEscape) && returnTo && !returnTo->activeSelf()) closeOnNextFrame_ = true;
  // The tolerance keeps rounding noise in the scale from causing a new layout every frame.
  if (const float k = fittingScale(); std::abs(k - laidOutAt_) > 0.001f) layout(k);
  if (Rebinding::revision() != seenBindings_ || ControlGuide::revision() != seenLabels_) refresh();
}

void BindingsPanel::OnButtonClick(const std::string& name) {
  if (name == "BindingsBack") return Close();
  if (name == "BindingsReset") return Rebinding::resetToDefaults();
  for (const auto& [prefix, device] : {std::pair{kKeyboardPrefix, InputDevice::KeyboardMouse},
                                       std::pair{kControllerPrefix, InputDevice::Controller}}) {
    ControlAction action;
    // A name that has the prefix but no known action moves on as well, and so reaches the error
    // log below.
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
  closeOnNextFrame_ = false;
  // The page is hidden before the other one is shown, so the two are not active together.
  gameObject().setActive(false);
  if (returnTo) returnTo->setActive(true);
}

void registerBindingsPanel(ComponentRegistry& registry) { registry.add<BindingsPanel>(); }

}  // namespace kestrel
