#include "mission/hud_area.h"

#include "mission/game_manager.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/touch_components.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {
namespace {

// Below this opacity a widget counts as not drawn (a faded pad).
constexpr float kSeen = 0.05f;

bool meets(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Whether the object draws something of the HUD's own that can be seen.
// Runs for every HUD object in every GUI pass: the class tests are the
// engine's cached ones, not dynamic casts.
bool drawsHud(const GameObject& g) {
  using detail::componentAs;
  float alpha = 0;
  bool control = false;
  for (const auto& owned : g.components()) {
    Component* c = owned.get();
    if (!c->enabled()) continue;
    if (const auto* p = componentAs<Panel>(c)) {
      alpha = std::max(alpha, p->color.a);
    } else if (const auto* i = componentAs<Image>(c)) {
      alpha = std::max(alpha, i->color.a);
      control = true;
    } else if (const auto* s = componentAs<Slider>(c)) {
      alpha = std::max({alpha, s->backgroundColor.a, s->fillColor.a});
      control = true;
    } else if (const auto* t = componentAs<Text>(c)) {
      if (!t->text.empty()) {
        alpha = std::max(alpha, t->color.a);
        control = true;
      }
    } else if (componentAs<Button>(c) || componentAs<TouchKey>(c) || componentAs<TouchButton>(c) ||
               componentAs<TouchJoystick>(c)) {
      control = true;
    }
  }
  return control && alpha > kSeen;
}

// Placed top down from the root, so each object's rectangle costs one step.
void collectFrom(const GameObject& g, const UiPlacement& at, std::vector<Rect>& out) {
  if (g.getComponent<UIRect>() && drawsHud(g)) {
    // Screen-wide pieces (hit glows along an edge, backdrops) are no controls.
    if (at.rect.width <= 0.5f * static_cast<float>(Screen::width()) &&
        at.rect.height <= 0.5f * static_cast<float>(Screen::height()))
      out.push_back(at.rect);
  }
  const Transform& t = g.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject& child = t.getChild(i).gameObject();
    if (child.activeSelf()) collectFrom(child, placeChild(at, child), out);
  }
}

}  // namespace

HudArea& HudArea::of(World& world) { return world.service<HudArea>(); }

void HudArea::collect(const GameObject& root, std::vector<Rect>& out) {
  out.clear();
  if (root.activeInHierarchy()) collectFrom(root, placeUi(root), out);
}

bool HudArea::covers(const GameManager& gm, const Rect& screenRect) {
  const GameObject* panel = gm.GamePlayPanel.get();
  if (!panel) return false;
  HudArea& self = of(gm.world());
  // Once a pass: the HUD does not move while the overlays draw.
  if (!self.fresh_ || self.root_ != panel) {
    collect(*panel, self.rects_);
    self.root_ = panel;
    self.fresh_ = true;
  }
  for (const Rect& r : self.rects_)
    if (meets(r, screenRect)) return true;
  return false;
}

}  // namespace kestrel
