#include "mission/hud_area.h"

#include <algorithm>
#include <cmath>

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

// About the size of a HUD control: a health bar spans one or two cells.
constexpr float kCell = 64;

// A rectangle with an edge not a number meets nothing; an infinite edge
// stays (it reaches the cells at the screen's edge).
bool numbers(const Rect& r) {
  return !std::isnan(r.x) && !std::isnan(r.y) && !std::isnan(r.xMax()) && !std::isnan(r.yMax());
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

// Both ends in order: a rectangle of negative width still meets one that holds it whole.
RectIndex::Span RectIndex::cellsBetween(float a, float b, int cells) {
  auto cell = [cells](float v) {
    return static_cast<int>(std::clamp(std::floor(v / kCell), 0.0f, static_cast<float>(cells) - 1.0f));
  };
  return {cell(std::min(a, b)), cell(std::max(a, b))};
}

void RectIndex::build(const std::vector<Rect>& rects, float screenWidth, float screenHeight) {
  rects_.clear();
  for (const Rect& r : rects)
    if (numbers(r)) rects_.push_back(r);
  // Any number of cells gives the same answers: a screen of no size (or not a
  // number) files everything in one, a huge one is cut like a large screen.
  auto cells = [](float pixels) {
    return pixels >= kCell ? static_cast<int>(std::ceil(std::min(pixels, 16384.0f) / kCell)) : 1;
  };
  cols_ = cells(screenWidth);
  rows_ = cells(screenHeight);
  cellStart_.assign(static_cast<size_t>(cols_) * rows_ + 1, 0);
  // Counted, then filed: one block for all cells.
  auto eachCell = [this](const Rect& r, auto&& f) {
    const Span c = columns(r.x, r.xMax()), w = rows(r.y, r.yMax());
    for (int y = w.lo; y <= w.hi; ++y)
      for (int x = c.lo; x <= c.hi; ++x) f(static_cast<size_t>(y) * cols_ + x);
  };
  for (const Rect& r : rects_) eachCell(r, [this](size_t cell) { ++cellStart_[cell + 1]; });
  for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
  items_.resize(cellStart_.back());
  std::vector<uint32_t>& next = scratch_;
  next.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t i = 0; i < rects_.size(); ++i)
    eachCell(rects_[i], [&](size_t cell) { items_[next[cell]++] = i; });
}

bool RectIndex::meets(const Rect& r) const {
  if (rects_.empty() || !numbers(r)) return false;
  const Span c = columns(r.x, r.xMax()), w = rows(r.y, r.yMax());
  for (int y = w.lo; y <= w.hi; ++y)
    for (int x = c.lo; x <= c.hi; ++x) {
      const size_t cell = static_cast<size_t>(y) * cols_ + x;
      for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
        if (kestrel::meets(rects_[items_[k]], r)) return true;
    }
  return false;
}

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
    self.index_.build(self.rects_, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    self.root_ = panel;
    self.fresh_ = true;
  }
  return self.index_.meets(screenRect);
}

}  // namespace kestrel
