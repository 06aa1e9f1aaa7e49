#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/math/mathf.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {
namespace {

// Counter-clockwise on screen; with y pointing down that is (x, y) -> (x c + y s, -x s + y c).
Vector2 turn(Vector2 v, float degrees) {
  if (degrees == 0) return v;
  const float c = std::cos(degrees * mathf::kDeg2Rad), s = std::sin(degrees * mathf::kDeg2Rad);
  return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

const GameObject* parentOf(const GameObject& o) {
  const Transform* p = o.transform().parent();
  return p ? &p->gameObject() : nullptr;
}

}  // namespace

Vector2 UiPlacement::toScreen(Vector2 p) const { return turn(p, rotation) + shift; }
Vector2 UiPlacement::fromScreen(Vector2 p) const { return turn(p - shift, -rotation); }

std::array<Vector2, 4> UiPlacement::corners(const Rect& r) const {
  return {toScreen({r.x, r.y}), toScreen({r.xMax(), r.y}), toScreen({r.xMax(), r.yMax()}),
          toScreen({r.x, r.yMax()})};
}

namespace {
// The screen less its safe-area insets; never less than nothing.
Rect safeRect() {
  const Screen::Insets& in = Screen::safeAreaInsets();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float left = std::min(static_cast<float>(in.left), w), top = std::min(static_cast<float>(in.top), h);
  return {left, top, std::max(0.0f, w - left - static_cast<float>(in.right)),
          std::max(0.0f, h - top - static_cast<float>(in.bottom))};
}
}  // namespace

UiPlacement placeCanvas(const Canvas& canvas) {
  UiPlacement p;
  p.rect = safeRect();
  p.scale = canvas.scaleFactor();
  return p;
}

UiPlacement placeChild(const UiPlacement& parent, const GameObject& child) {
  const UIRect* r = child.getComponent<UIRect>();
  if (!r) return parent;
  float s = parent.scale;
  if (r->hudScale) {
    float hud = Canvas::hudScale();
    const float width = r->fullScreen ? static_cast<float>(Screen::width()) : parent.rect.width;
    if (hud > 1 && r->hudMinWidth > 0 && s > 0 && width < r->hudMinWidth * s * hud)
      hud = std::max(1.0f, width / (r->hudMinWidth * s));
    s *= hud;
  }
  UiPlacement base = parent;
  if (r->fullScreen) {
    base = {};
    base.rect = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    base.scale = s;
  }
  const Rect& box = base.rect;
  // Anchors and pivot count y up; the screen counts it down.
  const Vector2 aMin = r->anchorMin, aMax = r->resolvedAnchorMax();
  const float left = box.x + aMin.x * box.width, right = box.x + aMax.x * box.width;
  const float bottom = box.y + (1 - aMin.y) * box.height, top = box.y + (1 - aMax.y) * box.height;
  const float spanW = right - left, spanH = bottom - top;
  if (r->fitInside && s > 0) {
    // The scale at which its own size (beyond the anchors' span) fits the parent.
    const float w = spanW + r->size.x * s, h = spanH + r->size.y * s;
    float fit = 1;
    if (w > box.width && r->size.x > 0) fit = std::min(fit, (box.width - spanW) / (r->size.x * s));
    if (h > box.height && r->size.y > 0) fit = std::min(fit, (box.height - spanH) / (r->size.y * s));
    s *= std::max(fit, 0.0f);
  }
  // The pivot's point in the anchors' span, then moved by localPosition.
  const Vector2 from{left + r->pivot.x * spanW, bottom - r->pivot.y * spanH};
  const Vector2 pivot{from.x + r->localPosition.x * s, from.y - r->localPosition.y * s};
  const float w = std::max(0.0f, spanW + r->size.x * s), h = std::max(0.0f, spanH + r->size.y * s);

  UiPlacement p;
  p.scale = s;
  p.rect = {pivot.x - r->pivot.x * w, pivot.y - (1 - r->pivot.y) * h, w, h};
  // Turning about the pivot, then by the parent's placement.
  p.rotation = base.rotation + r->rotation;
  p.shift = base.shift + turn(pivot - turn(pivot, r->rotation), base.rotation);
  return p;
}

const Canvas* rootCanvas(const GameObject& object) {
  const Canvas* found = nullptr;
  for (const GameObject* g = &object; g; g = parentOf(*g))
    if (const Canvas* c = g->getComponent<Canvas>()) found = c;
  return found;
}

namespace {
// The rotation of placeChild down the chain from below `top` to g, summed top down.
float turnDown(const GameObject& g, const GameObject* top) {
  const GameObject* parent = parentOf(g);
  const float base = parent && parent != top ? turnDown(*parent, top) : 0;
  const UIRect* r = g.getComponent<UIRect>();
  if (!r) return base;
  return (r->fullScreen ? 0 : base) + r->rotation;
}
}  // namespace

float uiTurn(const GameObject& object) {
  const Canvas* canvas = rootCanvas(object);
  const GameObject* top = canvas ? &canvas->gameObject() : nullptr;
  return &object == top ? 0 : turnDown(object, top);
}

UiPlacement placeUi(const GameObject& object) {
  const Canvas* canvas = rootCanvas(object);
  // From the object up to the top of its layout. Placed every frame for every
  // marker, so the usual depth is kept off the heap.
  constexpr size_t kInline = 64;
  const GameObject* inlineChain[kInline];
  std::vector<const GameObject*> deep;
  size_t depth = 0;
  for (const GameObject* g = &object; g; g = parentOf(*g)) {
    if (canvas && g == &canvas->gameObject()) break;
    if (depth == kInline) deep.assign(inlineChain, inlineChain + kInline);
    if (depth >= kInline)
      deep.push_back(g);
    else
      inlineChain[depth] = g;
    ++depth;
  }
  const GameObject* const* chainBegin = depth > kInline ? deep.data() : inlineChain;
  std::span<const GameObject* const> chain(chainBegin, depth);
  UiPlacement p;
  if (canvas) {
    p = placeCanvas(*canvas);
  } else {
    p.rect = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = placeChild(p, **it);
  return p;
}

}  // namespace kestrel
