/*
 * Lays out the settings screen from the rows file and keeps its controls in step with the settings
 * store. build() runs once, from Start() or Open(), whichever comes first, and fills the lists of
 * pages, tabs and rows that the other methods walk. A click arrives in OnButtonClick() as the
 * button's name; a setting's button leads to change(), which writes the store, saves it and has
 * refresh() read the values back into the controls. Update() calls refresh() too when the store or
 * its revision differs from the last one seen.
 */
#include "menu/settings_panel.h"

#include <algorithm>
#include <cmath>

#include "menu/menu_widgets.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/prefs/settings_store.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"

namespace kestrel {
namespace {

const Color kLabel{0.81f, 0.85f, 0.89f, 1};
const Color kButton{0.18f, 0.42f, 0.64f, 1};
const Color kOn{0.23f, 0.56f, 0.27f, 1};
const Color kOff{0.35f, 0.39f, 0.44f, 1};
// A tab whose page is hidden; the tab of the page on show takes kButton.
const Color kTab{0.11f, 0.2f, 0.28f, 1};
const Color kBar{0.11f, 0.15f, 0.2f, 1};
constexpr float kStepButton = 64;  // width of a slider's - and + buttons
constexpr float kPad = 8;

// On an axis where both anchors are equal, `size` is the full size; where they are apart, it is
// added to the span between them, so {0, 0} fills the span and a negative size leaves a margin.
UIRect& rectOn(GameObject& g, Vector2 anchorMin, Vector2 anchorMax, Vector2 size, Vector2 pivot,
               Vector2 position) {
  UIRect& r = g.addComponent<UIRect>();
  r.setAnchors(anchorMin, anchorMax);
  r.size = size;
  r.pivot = pivot;
  r.localPosition = position;
  return r;
}

std::string upper(std::string s) {
  // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
  // can hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void SettingsPanel::describe(TypeBuilder<SettingsPanel>& b) {
  KESTREL_FIELD(b, rowsFile);
  KESTREL_FIELD(b, tabHeight).above(0);
  KESTREL_FIELD(b, rowHeight).above(0);
  KESTREL_FIELD(b, rowGap).atLeast(0);
  KESTREL_FIELD(b, fontSize).above(0);
  KESTREL_FIELD(b, veil);
  KESTREL_FIELD(b, returnTo);
  KESTREL_FIELD(b, closeWhenActive);
  KESTREL_METHOD(b, OnButtonClick);
  KESTREL_METHOD(b, Open);
  KESTREL_METHOD(b, Close);
}

void SettingsPanel::Start() {
  // Open() may have built the rows already; a second build would add every control twice.
  if (!built_) build();
}

// Clicks are aimed at the panel's own object, so the name given here is what OnButtonClick() has
// to recognise. The caption must stay the button's first child, as buildRow() fetches it by that
// position.
GameObject& SettingsPanel::makeButton(const std::string& name, GameObject& parent, const std::string& caption,
                                      Color color) {
  GameObject& g = world().createObject(name, &parent.transform());
  g.addComponent<Panel>().color = color;
  menuButtonOn(g, gameObject()).disabledColor = {0.55f, 0.55f, 0.55f, 0.6f};
  captionIn(g, caption, fontSize, Color::white(), TextAlignment::MiddleCenter);
  return g;
}

void SettingsPanel::build() {
  built_ = true;
  const SettingsRows list = SettingsRows::load(Content::dir() / rowsFile);
  GameObject& self = gameObject();
  const int n = static_cast<int>(list.pages.size());
  // The room the rows have, when the panel's rectangle has a size of its own (0: not known).
  const UIRect* area = self.getComponent<UIRect>();
  // Only with both anchors at one point is size.y a real height. A stretched rectangle gives 0
  // here, and its rows then keep the full rowHeight.
  const float areaHeight = area && area->anchorMin == area->resolvedAnchorMax() ? area->size.y : 0;
  float bottom = 0;  // reference pixels kept free under the rows
  if (returnTo) {
    GameObject& back = makeButton("SettingsBack", self, "BACK", kButton);
    rectOn(back, {0.5f, 0}, {0.5f, 0}, {220, rowHeight + 8}, {0.5f, 0}, {0, 0});
    // With the default sizes this is 56 + 8 + 12 = 76.
    bottom = rowHeight + 8 + rowGap * 2;
  }
  for (int i = 0; i < n; ++i) {
    const SettingsPage& p = list.pages[static_cast<std::size_t>(i)];
    GameObject& tab = makeButton("page." + p.id, self, p.title, kTab);
    const float x0 = static_cast<float>(i) / static_cast<float>(n),
                x1 = static_cast<float>(i + 1) / static_cast<float>(n);
    // The tabs share the width equally, less kPad each for a gap: of 4 tabs, the second spans 0.25
    // to 0.5 of the width and is 8 narrower than that.
    rectOn(tab, {x0, 1}, {x1, 1}, {-kPad, tabHeight}, {0.5f, 1}, {0, 0});
    tabs_.emplace_back(p.id, tab.getComponent<Panel>());

    GameObject& rows = world().createObject("Page." + p.id, &self.transform());
    // Hung from the top, below the tabs: with the defaults and a back button it starts 68 down and
    // is 68 + 76 = 144 shorter than the panel.
    rectOn(rows, {0, 0}, {1, 1}, {0, -(tabHeight + rowGap * 2) - bottom}, {0.5f, 1},
           {0, -(tabHeight + rowGap * 2)});
    pages_.emplace_back(p.id, &rows);
    // A page with more rows than its room gets thinner rows rather than spilling over.
    float height = rowHeight;
    const float room = areaHeight - (tabHeight + rowGap * 2) - bottom;
    if (areaHeight > 0 && !p.rows.empty()) {
      // The gaps come off first, one fewer than the rows. A panel 600 high has 600 - 68 - 76 = 456
      // left; 10 rows get (456 - 54) / 10 = 40.2 each, while 5 rows could have 86.4 and stay at
      // 56.
      const float fit =
          (room - rowGap * static_cast<float>(p.rows.size() - 1)) / static_cast<float>(p.rows.size());
      // The floor of 1 keeps the height positive even when the gaps alone use up the room.
      height = std::max(1.0f, std::min(rowHeight, fit));
    }
    float top = 0;
    for (const SettingsRow& row : p.rows) {
      buildRow(row, rows, top, height);
      top += height + rowGap;
    }
  }
  // Every page has been built by now; this hides all but the first.
  if (!list.pages.empty()) showPage(list.pages.front().id);
  refresh();
}

// The label takes the left half of the line and the control the right half. `top` is the distance
// down from the page's top edge, hence the minus in the position.
void SettingsPanel::buildRow(const SettingsRow& row, GameObject& parent, float top, float height) {
  const bool bindings = row.kind == SettingsRow::Kind::Bindings;
  GameObject& line = world().createObject(bindings ? "Row.Bindings" : "Row." + row.key, &parent.transform());
  rectOn(line, {0, 1}, {1, 1}, {0, height}, {0.5f, 1}, {0, -top});
  GameObject& label = world().createObject("Label", &line.transform());
  rectOn(label, {0, 0}, {0.5f, 1}, {0, 0}, {0.5f, 0.5f}, {0, 0});
  captionIn(label, row.label, fontSize, kLabel, TextAlignment::MiddleLeft);

  if (bindings) {
    // Where the bindings page plugs in; greyed out in a scene without one.
    GameObject& b = makeButton("Bindings", line, "CHANGE", kButton);
    rectOn(b, {0.5f, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}, {0, 0});
    // Decided once, while the panel is built.
    b.getComponent<Button>()->interactable = findBindingsPanel() != nullptr;
    // This row has no stored value, so it stays out of rows_ and refresh() never meets it.
    return;
  }
  RowView view;
  view.row = row;
  switch (row.kind) {
    case SettingsRow::Kind::Slider: {
      GameObject& down = makeButton(row.key + "-", line, "-", kButton);
      rectOn(down, {0.5f, 0}, {0.5f, 1}, {kStepButton, 0}, {0, 0.5f}, {0, 0});
      GameObject& up = makeButton(row.key + "+", line, "+", kButton);
      rectOn(up, {1, 0}, {1, 1}, {kStepButton, 0}, {1, 0.5f}, {0, 0});
      GameObject& bar = world().createObject("Bar", &line.transform());
      // Centred in the right half, between the two step buttons: a half 400 wide leaves 400 - 2 *
      // (64 + 8) = 256 for the bar.
      rectOn(bar, {0.5f, 0}, {1, 1}, {-2 * (kStepButton + kPad), -kPad}, {0.5f, 0.5f}, {0, 0});
      bar.addComponent<Panel>().color = kBar;
      GameObject& fill = world().createObject("Fill", &bar.transform());
      // Starts with no width; refresh() moves its right anchor to show the value.
      view.fill = &rectOn(fill, {0, 0}, {0, 1}, {0, 0}, {0, 0.5f}, {0, 0});
      fill.addComponent<Panel>().color = kButton;
      view.value = &captionIn(bar, "", fontSize, Color::white(), TextAlignment::MiddleCenter);
      break;
    }
    case SettingsRow::Kind::Toggle:
    case SettingsRow::Kind::Choice: {
      GameObject& b = makeButton(row.key, line, "", row.kind == SettingsRow::Kind::Toggle ? kOff : kButton);
      rectOn(b, {0.5f, 0}, {1, 1}, {0, 0}, {0.5f, 0.5f}, {0, 0});
      // The text that makeButton() put in as the only child; refresh() fills it.
      view.value = b.transform().getChild(0).gameObject().getComponent<Text>();
      // A choice keeps one colour, so only a toggle needs its face remembered.
      if (row.kind == SettingsRow::Kind::Toggle) view.face = b.getComponent<Panel>();
      break;
    }
    case SettingsRow::Kind::Bindings: break;
  }
  rows_.push_back(std::move(view));
}

// Matches by id, so an id that no page has would hide them all.
void SettingsPanel::showPage(const std::string& id) {
  page_ = id;
  for (auto& [pageId, rows] : pages_)
    if (rows) rows->setActive(pageId == id);
  for (auto& [pageId, face] : tabs_)
    if (face) face->color = pageId == id ? kButton : kTab;
}

void SettingsPanel::refresh() {
  const SettingsStore& s = SettingsStore::current();
  // Both are remembered because another store could happen to have the same revision number.
  seenStore_ = &s;
  seenRevision_ = s.revision();
  for (RowView& v : rows_) {
    const SettingInfo* info = findSetting(v.row.key);
    // A row whose key is no known setting keeps its empty caption, and change() ignores its
    // clicks.
    if (!info || !v.value) continue;
    switch (v.row.kind) {
      case SettingsRow::Kind::Slider: {
        const double value = s.number(v.row.key);
        v.value->text = formatSettingValue(value, v.row.show);
        // The filled share of the bar: 0.5 in a range of 0 to 2 gives 0.25. A range with no width
        // gives 0 instead of a division by zero, and the clamp below keeps the fill inside the
        // bar.
        const double share = info->max > info->min ? (value - info->min) / (info->max - info->min) : 0;
        if (v.fill) v.fill->setAnchors({0, 0}, {static_cast<float>(std::clamp(share, 0.0, 1.0)), 1});
        break;
      }
      case SettingsRow::Kind::Toggle: {
        const bool on = s.flag(v.row.key);
        v.value->text = on ? "ON" : "OFF";
        if (v.face) v.face->color = on ? kOn : kOff;
        break;
      }
      case SettingsRow::Kind::Choice: {
        const std::string_view value = s.choice(v.row.key);
        auto it = v.row.names.find(value);
        // A value the rows file gives no name for shows as its own id in capitals, "high" as
        // "HIGH".
        v.value->text = it != v.row.names.end() ? it->second : upper(std::string(value));
        break;
      }
      case SettingsRow::Kind::Bindings: break;
    }
  }
}

// `direction` is -1 or 1 and counts only for a slider; a toggle flips and a choice steps forward
// whatever it is.
void SettingsPanel::change(const SettingsRow& row, int direction) {
  SettingsStore& s = SettingsStore::current();
  const SettingInfo* info = findSetting(row.key);
  if (!info) return;
  switch (row.kind) {
    // A value off the grid is first rounded to the nearest step: with minimum 0 and step 0.05,
    // 0.12 is 2.4 steps, so 2, and "+" makes it 3, which is 0.15.
    case SettingsRow::Kind::Slider: {
      // Kept on the row's grid of steps from the minimum, so repeated steps never drift.
      const double steps = std::round((s.number(row.key) - info->min) / row.step) + direction;
      // Rounded to a millionth, so the file says 0.15 rather than 0.15000000000000002.
      s.setNumber(row.key, std::round((info->min + steps * row.step) * 1e6) / 1e6);
      break;
    }
    case SettingsRow::Kind::Toggle: s.setFlag(row.key, !s.flag(row.key)); break;
    case SettingsRow::Kind::Choice: {
      const std::string_view now = s.choice(row.key);
      auto it = std::find(info->choices.begin(), info->choices.end(), now);
      const std::size_t i =
          it == info->choices.end() ? 0 : static_cast<std::size_t>(it - info->choices.begin());
      // Wraps from the last choice to the first. A stored value that is not in the list counts as
      // the first, so the click goes to the second.
      s.setChoice(row.key, info->choices[(i + 1) % info->choices.size()]);
      break;
    }
    case SettingsRow::Kind::Bindings: break;
  }
  // A change is kept at once, as the player expects of a settings screen.
  if (s.dirty()) s.flush();
  refresh();
}

void SettingsPanel::OnButtonClick(const std::string& name) {
  if (name.rfind("page.", 0) == 0) {
    // 5 is the length of "page.", so "page.audio" shows the page "audio".
    showPage(name.substr(5));
    return;
  }
  if (name == "Bindings") {
    if (GameObject* bindings = findBindingsPanel()) bindings->setActive(true);
    return;
  }
  if (name == "SettingsBack") {
    Close();
    return;
  }
  // Names are compared whole, and a slider answers only to its key with "-" or "+" added; its bare
  // key ends in the error below.
  for (const RowView& v : rows_) {
    if (v.row.kind == SettingsRow::Kind::Slider) {
      if (name == v.row.key + "-") return change(v.row, -1);
      if (name == v.row.key + "+") return change(v.row, 1);
    } else if (name == v.row.key) {
      return change(v.row, 1);
    }
  }
  Log::error("SettingsPanel: no row for the button '" + name + "'");
}

void SettingsPanel::Update() {
  const SettingsStore& s = SettingsStore::current();
  // Changes made elsewhere (a reset, another panel) show too.
  if (&s != seenStore_ || s.revision() != seenRevision_) refresh();
  // Unlike Close(), this leaves returnTo hidden, since another screen has just taken over.
  if (closeWhenActive && closeWhenActive->activeInHierarchy()) shown().setActive(false);
}

void SettingsPanel::Open() {
  if (returnTo) returnTo->setActive(false);
  shown().setActive(true);
  // The veil may be another object, so showing it need not switch on the panel itself.
  gameObject().setActive(true);
  // Built here if Start() has not done it, so the page is complete when Open() returns.
  if (!built_) build();
}

void SettingsPanel::Close() {
  shown().setActive(false);
  if (returnTo) returnTo->setActive(true);
}

// Walks the scene with its own stack, taking the last root and the last child first; if two
// objects had the name, the one met first that way would be used. Null when there is none.
GameObject* SettingsPanel::findBindingsPanel() const {
  // Inactive until opened, so searched for among every object, not only the active ones.
  std::vector<Transform*> open;
  for (GameObject* root : world().roots()) open.push_back(&root->transform());
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    if (t->gameObject().name() == "BindingsPanel") return &t->gameObject();
    for (int i = 0; i < t->childCount(); ++i) open.push_back(&t->getChild(i));
  }
  return nullptr;
}

void registerSettingsPanel(ComponentRegistry& registry) { registry.add<SettingsPanel>(); }

}  // namespace kestrel
