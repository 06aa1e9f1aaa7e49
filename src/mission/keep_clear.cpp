/*
 * Refits the list from scratch in each LateUpdate: back to its authored position, then left in a
 * bounded number of steps, with shown() measured anew before each. Starting over lets the list
 * return once a control goes away, and keeps shifts from adding up over frames.
 */
#include "mission/keep_clear.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace kestrel {
namespace {

bool overlaps(const Rect& a, const Rect& b, float gap) {
  return a.x < b.xMax() + gap && b.x < a.xMax() + gap && a.y < b.yMax() + gap && b.y < a.yMax() + gap;
}

}  // namespace

void KeepClear::describe(TypeBuilder<KeepClear>& b) {
  KESTREL_FIELD(b, avoid);
  KESTREL_FIELD(b, gap).atLeast(0);
}

Rect KeepClear::shown() const {
  Transform& t = transform();
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.getChild(i).gameObject();
    const UIRect* r = child.activeSelf() ? child.getComponent<UIRect>() : nullptr;
    if (!r) continue;
    const Rect s = r->screenRect();
    if (!any) {
      x0 = s.x, y0 = s.y, x1 = s.xMax(), y1 = s.yMax();
      any = true;
    } else {
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.xMax()),
      y1 = std::max(y1, s.yMax());
    }
  }
  // LateUpdate has already made sure of this UIRect; other callers need one on the object when no
  // active child has its own.
  if (!any) return gameObject().getComponent<UIRect>()->screenRect();
  return {x0, y0, x1 - x0, y1 - y0};
}

void KeepClear::LateUpdate() {
  UIRect* own = gameObject().getComponent<UIRect>();
  if (!own) return;
  if (!captured_) {
    captured_ = true;
    authored_ = own->localPosition;
  }
  own->localPosition = authored_;
  const Rect full = own->screenRect();
  const float scale = own->size.x > 0 ? full.width / own->size.x : 1;  // screen pixels per reference pixel
  if (scale <= 0) return;
  // Each step clears one control; the list may step past several.
  for (std::size_t pass = 0; pass <= avoid.size(); ++pass) {
    const Rect list = shown();
    float shift = 0;
    for (const Ref<UIRect>& a : avoid) {
      const UIRect* r = a.get();
      if (!r || !r->isActiveAndEnabled()) continue;
      const Rect s = r->screenRect();
      // With the list's right edge at 1000, a control at x 950, gap 8 and scale 2, the shift is
      // 1000 - 950 + 16 = 66 screen pixels, so localPosition.x drops by 33. The edge lands at 934,
      // exactly one gap away, which the strict comparisons in overlaps() no longer count.
      if (overlaps(list, s, gap * scale)) shift = std::max(shift, list.xMax() - s.x + gap * scale);
    }
    if (shift <= 0) return;
    own->localPosition.x -= shift / scale;
  }
}

}  // namespace kestrel
