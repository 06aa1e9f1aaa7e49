#include "radar/map_marker.h"

#include "mission/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/ui_rect.h"
#include "radar/inner_map.h"
#include "radar/map_arrow.h"
#include "radar/map_canvas_controller.h"
#include "radar/marker_group.h"
#include "radar/screen_turn.h"

namespace kestrel {

void MapMarker::Start() {
  if (!markerSprite)
    if (GameManager* gm = world().findObjectOfType<GameManager>()) markerSprite = gm->SpriteMarker;
  if (!markerSprite) Log::error(" Please, specify the marker sprite.");

  // Without a radar the marked object leaves the scene; the icon is made only
  // once there is a group to hold it, so none is left behind.
  MapCanvasController* map = MapCanvasController::Instance();
  if (!map) {
    world().destroy(gameObject());
    return;
  }
  kestrel::MarkerGroup& group = *map->markerGroup;

  GameObject& icon = world().createObject("Marker", &group.transform());
  UIRect& rect = icon.addComponent<UIRect>();
  iconRect_ = rect;
  Image& image = icon.addComponent<Image>();
  markerImage = image;
  image.picture = markerSprite;
  // Icon positions count from the group's pivot.
  const UIRect* groupRect = group.MarkerGroupRect();
  rect.setAnchor(groupRect ? groupRect->pivot : Vector2{0.5f, 0.5f});
  rect.localPosition = {};
  icon.transform().setLocalScale({1, 1, 1});
  rect.size = {markerSize, markerSize};
  icon.setActive(false);
}

void MapMarker::Update() {
  MapCanvasController* map = MapCanvasController::Instance();
  if (!map) return;
  map->checkIn(*this);
  UIRect& rect = iconRect();
  // The size follows markerSize: a unit sets it as it enters play, which may
  // come after this marker made its icon.
  rect.size = {markerSize, markerSize};
  // Upright on screen however the map turns.
  setScreenTurn(rect, 0);
}

void MapMarker::OnDestroy() {
  if (Image* image = markerImage.get()) world().destroy(image->gameObject());
}

void MapMarker::show() { markerImage->gameObject().setActive(true); }
void MapMarker::hide() { markerImage->gameObject().setActive(false); }
bool MapMarker::isVisible() const { return markerImage->gameObject().activeSelf(); }

Vector3 MapMarker::getPosition() const { return transform().position(); }

void MapMarker::setLocalPos(Vector3 pos) { iconRect().localPosition = {pos.x, pos.y}; }

UIRect& MapMarker::iconRect() {
  GameObject& icon = markerImage->gameObject();
  // Looked up again only if the icon is not the one made at start.
  if (!iconRect_ || &iconRect_->gameObject() != &icon) iconRect_ = icon.getComponent<UIRect>();
  return *iconRect_;
}

void MapMarker::setOpacity(float opacity) { markerImage->color = Color{1, 1, 1, opacity}; }

void MapMarker::describe(TypeBuilder<MapMarker>& b) {
  KESTREL_FIELD(b, markerSprite);
  KESTREL_FIELD(b, markerSize).atLeast(0);
  KESTREL_FIELD(b, isActive);
  KESTREL_FIELD(b, markerImage);
}

void registerRadarComponents(ComponentRegistry& registry) {
  registry.add<MapCanvasController>();
  registry.add<MapMarker>();
  registry.add<InnerMap>();
  registry.add<MapArrow>();
  registry.add<MarkerGroup>();
}

}  // namespace kestrel
