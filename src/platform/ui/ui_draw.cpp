/*
 * Flattens a world's UI into a list of draw items: quads for panels, images and sliders, and text
 * items for labels. Objects come in the order forEachUiObject visits them, and the widgets of one
 * object in the order of its components. Items refer to their widget by address, so the list
 * should be used before those widgets are destroyed.
 */
#include "platform/ui/ui_draw.h"

#include "platform/core/world.h"
#include "platform/input/touch_components.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_tree.h"

namespace kestrel {
namespace {

// A button's state colour, or a pad's or fire button's while held; else none.
Color stateTint(const GameObject& object) {
  // The first active match wins, so a button's colour goes before a touch key's. A disabled one is
  // passed over and the next kind is tried.
  if (const Button* b = object.getComponent<Button>(); b && b->isActiveAndEnabled()) return b->stateColor();
  if (const TouchKey* k = object.getComponent<TouchKey>(); k && k->isActiveAndEnabled())
    return k->stateColor();
  if (const TouchButton* f = object.getComponent<TouchButton>(); f && f->isActiveAndEnabled())
    return f->stateColor();
  return Color::white();
}

UiDrawItem quad(const Component& widget, const UiPlacement& at, const Rect& area, Color color,
                const Picture* picture, const Canvas& root) {
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Quad;
  item.widget = &widget;
  item.rect = area;
  // Taken from area and not from the whole rectangle, so that a slider's fill or a fitted image
  // gets corners of its own.
  item.corners = at.corners(area);
  item.rotation = at.rotation;
  item.color = color;
  item.picture = picture;
  item.canvasSortOrder = root.sortOrder;
  return item;
}

}  // namespace

void collectUiDrawItems(World& world, std::vector<UiDrawItem>& out) {
  out.clear();
  forEachUiObject(world, [&](GameObject& object, const UiPlacement& at, const Canvas& root) {
    const Color tint = stateTint(object);
    for (const auto& c : object.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (const auto* p = dynamic_cast<const Panel*>(c.get())) {
        out.push_back(quad(*p, at, at.rect, p->color * tint, p->picture.get(), root));
      } else if (const auto* i = dynamic_cast<const Image*>(c.get())) {
        out.push_back(quad(*i, at, i->drawRect(at.rect), i->color * tint, i->picture.get(), root));
      } else if (const auto* s = dynamic_cast<const Slider*>(c.get())) {
        // The background goes in before the fill, so that the fill is drawn over it.
        out.push_back(quad(*s, at, at.rect, s->backgroundColor * tint, nullptr, root));
        out.push_back(quad(*s, at, s->fillRect(at.rect), s->fillColor * tint, s->fillPicture.get(), root));
      } else if (const auto* t = dynamic_cast<const Text*>(c.get())) {
        // Text takes no tint, so a label on the same object as a button keeps its colour in every
        // button state.
        UiDrawItem item = quad(*t, at, at.rect, t->color, nullptr, root);
        item.kind = UiDrawItem::Kind::Text;
        item.text = t->text;
        // A font size of 14 at scale 2 is listed as 28.
        item.fontSize = t->fontSize * at.scale;
        item.alignment = t->alignment;
        out.push_back(item);
      }
    }
  });
}

}  // namespace kestrel
