/*
 * Flattens the UI tree into draw items. One walk over the objects appends items in visiting order,
 * which is the back-to-front order, with each object's state tint multiplied into its quads.
 * During the walk the focused button's placement, canvas and end position are noted; the ring is
 * inserted only afterwards, so the recorded index still fits the list.
 */
#include "platform/ui/ui_draw.h"

#include "platform/core/world.h"
#include "platform/input/touch_components.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_tree.h"

namespace kestrel {
namespace {

// A button's state colour, or a pad's or fire button's while held; else none.
Color stateTint(const GameObject& object) {
  // The first enabled component found decides, in this order; a disabled Button is passed over, so
  // a TouchKey on the same object can still tint.
  if (const Button* b = object.getComponent<Button>(); b && b->isActiveAndEnabled()) return b->stateColor();
  if (const TouchKey* k = object.getComponent<TouchKey>(); k && k->isActiveAndEnabled())
    return k->stateColor();
  if (const TouchButton* f = object.getComponent<TouchButton>(); f && f->isActiveAndEnabled())
    return f->stateColor();
  // White leaves a colour unchanged when multiplied.
  return Color::white();
}

UiDrawItem quad(const Component& widget, const UiPlacement& at, const Rect& area, Color color,
                const Picture* picture, const Canvas& root) {
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Quad;
  item.widget = &widget;
  item.rect = area;
  // `area` may differ from the object's rectangle (a slider's fill, a ring bar), yet it turns with
  // the same placement.
  item.corners = at.corners(area);
  item.rotation = at.rotation;
  item.color = color;
  item.picture = picture;
  item.canvasSortOrder = root.sortOrder;
  return item;
}

bool isInside(const GameObject& object, const GameObject& ancestor) {
  // Starts at the object itself, so a button counts as inside its own subtree.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

// Four bars around the focused button, inserted at `at` in the list.
void addRing(const Button& button, const UiPlacement& placed, const Canvas& root, const UiFocus& focus,
             std::size_t at, std::vector<UiDrawItem>& out) {
  const Rect r = placed.rect;
  const float w = focus.ringWidth * placed.scale, g = focus.ringGap * placed.scale;
  const float x0 = r.x - g - w, y0 = r.y - g - w, x1 = r.xMax() + g, y1 = r.yMax() + g;
  // The side bars fit between the top and bottom ones, so no corner is painted twice. For a button
  // at (100, 50) sized 200x40, scale 1, width and gap 3: the top bar is (94, 44) sized 212x3, the
  // left one (94, 47) sized 3x46.
  const Rect bars[] = {{x0, y0, x1 + w - x0, w},
                       {x0, y1, x1 + w - x0, w},
                       {x0, y0 + w, w, y1 - y0 - w},
                       {x1, y0 + w, w, y1 - y0 - w}};
  std::vector<UiDrawItem> ring;
  for (const Rect& bar : bars) ring.push_back(quad(button, placed, bar, focus.ringColor, nullptr, root));
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), ring.begin(), ring.end());
}

}  // namespace

void collectUiDrawItems(World& world, std::vector<UiDrawItem>& out) {
  out.clear();
  const UiFocus* focus = world.findService<UiFocus>();
  const Button* ringed = focus ? focus->ringed() : nullptr;
  std::size_t ringAfter = 0;  // the ring goes over the button's subtree: its caption too
  UiPlacement ringAt;
  const Canvas* ringCanvas = nullptr;
  forEachUiObject(world, [&](GameObject& object, const UiPlacement& at, const Canvas& root) {
    // The first object visited outside the button's subtree marks the ring's place; items added
    // from here on draw over the ring. Zero means not found yet.
    if (ringCanvas && ringAfter == 0 && !isInside(object, ringed->gameObject())) ringAfter = out.size();
    if (ringed && &object == &ringed->gameObject()) {
      ringAt = at;
      ringCanvas = &root;
    }
    const Color tint = stateTint(object);
    for (const auto& c : object.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (const auto* p = dynamic_cast<const Panel*>(c.get())) {
        out.push_back(quad(*p, at, at.rect, p->color * tint, p->picture.get(), root));
      } else if (const auto* i = dynamic_cast<const Image*>(c.get())) {
        out.push_back(quad(*i, at, i->drawRect(at.rect), i->color * tint, i->picture.get(), root));
      } else if (const auto* s = dynamic_cast<const Slider*>(c.get())) {
        out.push_back(quad(*s, at, at.rect, s->backgroundColor * tint, nullptr, root));
        out.push_back(quad(*s, at, s->fillRect(at.rect), s->fillColor * tint, s->fillPicture.get(), root));
      } else if (const auto* t = dynamic_cast<const Text*>(c.get())) {
        // Text keeps its own colour; the state tint is left out.
        UiDrawItem item = quad(*t, at, at.rect, t->color, nullptr, root);
        item.kind = UiDrawItem::Kind::Text;
        item.text = t->text;
        item.fontSize = t->fontSize * at.scale;
        item.alignment = t->alignment;
        out.push_back(item);
      }
    }
  });
  // A zero index here means nothing followed the button's subtree, so the ring goes last.
  if (ringCanvas) addRing(*ringed, ringAt, *ringCanvas, *focus, ringAfter ? ringAfter : out.size(), out);
}

}  // namespace kestrel
