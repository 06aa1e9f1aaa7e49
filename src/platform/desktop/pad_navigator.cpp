#include "platform/desktop/pad_navigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_tree.h"

namespace kestrel::desktop {
namespace {

Vector2 centreOf(const Button& b) {
  const UiPlacement p = placeUi(b.gameObject());
  return p.toScreen(p.rect.center());
}

struct Entry {
  Button* button;
  Vector2 centre;
};

// The buttons a tap could reach, in draw order (the screen's own order).
std::vector<Entry> reachable(World& world) {
  std::vector<Entry> found;
  forEachUiObject(world, [&](GameObject& object, const UiPlacement& placement, const Canvas&) {
    Button* b = object.getComponent<Button>();
    if (b && b->interactable && b->isActiveAndEnabled())
      found.push_back({b, placement.toScreen(placement.rect.center())});
  });
  // A button a tap could not reach (under a veil, an ad) is no stop either.
  std::erase_if(found, [&](const Entry& e) { return hitTest(world, e.centre) != e.button; });
  return found;
}

bool holds(const std::vector<Entry>& list, const Button* b) {
  return b && std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.button == b; });
}

constexpr std::size_t kBehindKept = 8;  // panels stacked over each other, more than any screen has

}  // namespace

std::vector<Button*> PadNavigator::buttons(World& world) {
  std::vector<Entry> found = reachable(world);
  // Rows of 16 pixels, so buttons on one line read left to right despite small offsets.
  std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    const float ra = std::floor(a.centre.y / 16), rb = std::floor(b.centre.y / 16);
    return ra != rb ? ra < rb : a.centre.x < b.centre.x;
  });
  std::vector<Button*> out;
  for (const Entry& e : found) out.push_back(e.button);
  return out;
}

Button* PadNavigator::step(World& world, int direction) {
  const std::vector<Button*> list = buttons(world);
  if (list.empty()) {
    choose(world, nullptr);
    return nullptr;
  }
  const int n = static_cast<int>(list.size());
  auto at = std::find(list.begin(), list.end(), chosen_.get());
  int index;
  if (at == list.end())
    index = direction >= 0 ? 0 : n - 1;
  else
    index = ((static_cast<int>(at - list.begin()) + (direction >= 0 ? 1 : -1)) % n + n) % n;
  choose(world, list[index]);
  return list[index];
}

Button* PadNavigator::click(World& world) {
  Button* b = chosen_.get();
  if (!b || !b->interactable || !b->isActiveAndEnabled()) return nullptr;
  EventSystem& events = EventSystem::of(world);
  const Vector2 at = centreOf(*b);
  // Covered since it was chosen: the press would land on what covers it.
  if (hitTest(world, at) != b) return nullptr;
  events.pointerDown(at, kPointer);
  return events.pointerUp(at, kPointer);
}

void PadNavigator::choose(World& world, Button* button) {
  chosen_ = button;
  UiFocus::of(world).set(button, ring_);
  EventSystem& events = EventSystem::of(world);
  if (button)
    events.pointerMove(centreOf(*button), kPointer);
  else
    events.pointerLeave(kPointer);
}

bool PadNavigator::among(const std::vector<Ref<Button>>& set, const Button* b) {
  return std::any_of(set.begin(), set.end(), [&](const Ref<Button>& r) { return r.get() == b; });
}

void PadNavigator::update(World& world, bool active, bool ring) {
  ring_ = ring && active;
  const std::vector<Entry> list = reachable(world);
  Button* now = chosen_.get();
  if (!active) {
    if (now) choose(world, nullptr);
    behind_.clear();
    // The HUD's buttons: no screen of their own to open with, when the flight stops.
    flight_.clear();
    for (const Entry& e : list) flight_.emplace_back(*e.button);
  } else {
    std::erase_if(flight_, [&](const Ref<Button>& b) { return !holds(list, b.get()); });
    // The first to come since the last update (a panel has opened), and the screen's first;
    // a button marked as its screen's first choice before either.
    Button *first = nullptr, *any = nullptr;
    bool firstMarked = false, anyMarked = false;
    for (const Entry& e : list) {
      if (among(flight_, e.button)) continue;
      const FirstChoice* mark = e.button->gameObject().getComponent<FirstChoice>();
      const bool marked = mark && mark->enabled();
      if (!any || (marked && !anyMarked)) any = e.button, anyMarked = marked;
      if (!among(known_, e.button) && (!first || (marked && !firstMarked)))
        first = e.button, firstMarked = marked;
    }
    Button* next = holds(list, now) ? now : nullptr;
    // A panel over the chosen one has closed: back to it.
    while (!next && !behind_.empty()) {
      Button* b = behind_.back().get();
      behind_.pop_back();
      if (holds(list, b)) next = b;
    }
    if (first && (!next || next == now)) {
      // Still there under the new panel: given back when that closes.
      if (now && now->gameObject().activeInHierarchy()) {
        behind_.emplace_back(*now);
        if (behind_.size() > kBehindKept) behind_.erase(behind_.begin());
      }
      next = first;
    }
    if (!next) next = any;
    if (next != now)
      choose(world, next);
    else if (next)
      EventSystem::of(world).pointerMove(centreOf(*next), kPointer);  // it may have moved
  }
  known_.clear();
  for (const Entry& e : list) known_.emplace_back(*e.button);
  ring_ = ring && active;
  UiFocus::of(world).set(chosen_.get(), ring_);
}

}  // namespace kestrel::desktop
