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
#include "platform/ui/ui_rect.h"

namespace kestrel {
namespace {

// Below this opacity a widget counts as not drawn (a faded pad).
constexpr float kSeen = 0.05f;

bool meets(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Whether the object draws something of the HUD's own that can be seen.
bool drawsHud(const GameObject& g) {
  float alpha = 0;
  bool control = false;
  for (const auto& c : g.components()) {
    if (!c->enabled()) continue;
    if (const auto* p = dynamic_cast<const Panel*>(c.get())) {
      alpha = std::max(alpha, p->color.a);
    } else if (const auto* i = dynamic_cast<const Image*>(c.get())) {
      alpha = std::max(alpha, i->color.a);
      control = true;
    } else if (const auto* s = dynamic_cast<const Slider*>(c.get())) {
      alpha = std::max({alpha, s->backgroundColor.a, s->fillColor.a});
      control = true;
    } else if (const auto* t = dynamic_cast<const Text*>(c.get())) {
      if (!t->text.empty()) {
        alpha = std::max(alpha, t->color.a);
        control = true;
      }
    } else if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const TouchKey*>(c.get()) ||
               dynamic_cast<const TouchButton*>(c.get()) || dynamic_cast<const TouchJoystick*>(c.get())) {
      control = true;
    }
  }
  return control && alpha > kSeen;
}

void collectFrom(const GameObject& g, std::vector<Rect>& out) {
  if (!g.activeSelf()) return;
  if (const UIRect* r = g.getComponent<UIRect>(); r && drawsHud(g)) {
    const Rect s = r->screenRect();
    // Screen-wide pieces (hit glows along an edge, backdrops) are no controls.
    if (s.width <= 0.5f * static_cast<float>(Screen::width()) &&
        s.height <= 0.5f * static_cast<float>(Screen::height()))
      out.push_back(s);
  }
  const Transform& t = g.transform();
  for (int i = 0; i < t.childCount(); ++i) collectFrom(t.getChild(i).gameObject(), out);
}

}  // namespace

HudArea& HudArea::of(World& world) { return world.service<HudArea>(); }

void HudArea::collect(const GameObject& root, std::vector<Rect>& out) {
  out.clear();
  if (root.activeInHierarchy()) collectFrom(root, out);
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
