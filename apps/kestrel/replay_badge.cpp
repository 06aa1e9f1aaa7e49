/*
 * Builds the badge once, in the constructor, as a chain of canvas root, plate and label; the text
 * is fixed, so nothing here updates it afterwards.
 */
#include "replay_badge.h"

#include "overlay_canvas.h"
#include "platform/core/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace kestrel::app {

ReplayBadge::ReplayBadge(World& world) {
  World::CreationBatch batch(world);
  GameObject& root = makeOverlayCanvas(world, "ReplayBadge", kSortOrder);
  GameObject& plate = world.createObject("Plate", &root.transform());
  // Anchor and pivot are both the bottom centre, so the plate covers 14 to 48 reference pixels
  // above the screen's lower edge.
  placeRect(plate, {250, 34}, {0.5f, 0}, {0, 14});
  plate.addComponent<Panel>().color = rgba(0x0b, 0x16, 0x20, 0xc8);
  GameObject& label = world.createObject("Label", &plate.transform());
  label.addComponent<UIRect>().stretch(4);
  Text& t = label.addComponent<Text>();
  t.text = kText;
  t.fontSize = 18;
  t.color = rgba(0xff, 0xd7, 0x5a, 0xff);  // the HUD's gold
  t.alignment = TextAlignment::MiddleCenter;
  root_ = root;
}

}  // namespace kestrel::app
