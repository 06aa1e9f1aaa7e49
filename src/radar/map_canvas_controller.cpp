/*
 * Finds the radar's controller and places marker icons around the player. Instance takes the
 * controller from the GameManager's list and runs setUp, which gathers the player and the child
 * components, whether or not Awake has come first. Update turns either the map or the arrow, while
 * each MapMarker calls checkIn from its own Update to have its icon shown, placed, faded or
 * hidden.
 */
#include "radar/map_canvas_controller.h"

#include <algorithm>
#include <cmath>

#include "mission/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "radar/map_marker.h"
#include "radar/screen_turn.h"

namespace kestrel {

Ref<MapCanvasController> MapCanvasController::_instance;

MapCanvasController* MapCanvasController::Instance() {
  // The list is consulted only while the shared reference is empty; a failed lookup stores
  // nothing, so the next call tries and logs again.
  if (MapCanvasController* live = _instance.get()) return live;
  // A missing hub is a missing reference: the asking callback stops there.
  GameManager& gm = *Ref<GameManager>(World::current().findObjectOfType<GameManager>());
  const auto& listed = gm.mapCanvasController;
  if (listed.empty()) {
    Log::error("You have to add the map to the canvas: the mission lists no MapCanvasController");
    return nullptr;
  }
  if (listed.size() > 1) {
    Log::error("You have more than one MapCanvasController in the scene.");
    return nullptr;
  }
  _instance = listed.front();
  MapCanvasController* found = _instance.get();
  if (found) found->setUp();
  return found;
}

void MapCanvasController::Awake() { setUp(); }

void MapCanvasController::setUp() {
  if (setUp_) return;
  // Set before the lookups, so they run once even when some find nothing. The radius is measured
  // in this pass too and not again on a later layout change.
  setUp_ = true;
  GameManager* gm = world().findObjectOfType<GameManager>();
  playerTransform = gm ? gm->MyPlayer : Ref<GameObject>();
  if (!playerTransform) Log::error("You must specify the player transform");
  mapRect = gameObject().getComponent<UIRect>();
  // Inactive children count too: the radar may be set up before its panel shows.
  innerMap = gameObject().getComponentInChildren<InnerMap>(true);
  mapArrow = gameObject().getComponentInChildren<MapArrow>(true);
  markerGroup = gameObject().getComponentInChildren<kestrel::MarkerGroup>(true);
  if (!innerMap) Log::error("InnerMap component is missing from children");
  if (!mapArrow) Log::error("MapArrow component is missing from children");
  if (!markerGroup) Log::error("MerkerGroup component is missing. It must be a child of InnerMap");
  if (innerMap) innerMapRadius = innerMap->getMapRadius();
}

void MapCanvasController::Update() {
  if (!playerTransform) return;
  const float yaw = playerTransform->transform().eulerAngles().y;
  if (rotateMap) {
    // Nose up: the world turns around the player.
    setScreenTurn(*mapRect, yaw);
    // The arrow sits below the map, so its turn on screen is put back to 0 after the map has
    // turned.
    mapArrow->rotate(Quaternion::identity());
  } else {
    // North-up: +z up, +x right; the arrow shows the heading.
    mapArrow->rotate(Quaternion::euler(0, 0, -yaw));
  }
}

float MapCanvasController::distanceToPlayer(Vector3 other) const {
  const Vector3 p = playerTransform->transform().position();
  return std::hypot(other.x - p.x, other.z - p.z);
}

void MapCanvasController::checkIn(MapMarker& marker) {
  if (!playerTransform) return;
  if (!marker.isActive) {
    if (marker.isVisible()) marker.hide();
    return;
  }
  const Vector3 at = marker.getPosition();
  const float d = distanceToPlayer(at);
  const float sr = radarDistance * scale, sm = maxRadarDistance * scale;
  float opacity = 1, r = d;
  if (d > sr) {
    if (hideOutOfRadius || d > sm) {
      if (marker.isVisible()) marker.hide();
      return;
    }
    // Beyond the radar's reach but within the maximum: pinned to the rim, fading.
    r = sr;
    // Here sr < d <= sm, so the divisor is above zero. With sr 100 and sm 200, d 150 gives 0.5,
    // while d 190 gives 0.1, which a minimalOpacity of 0.3 raises to 0.3.
    if (useOpacity) opacity = std::max(minimalOpacity, 1 - (d - sr) / (sm - sr));
  }
  if (!marker.isVisible()) marker.show();
  const Vector3 p = playerTransform->transform().position();
  Vector2 dir{at.x - p.x, at.z - p.z};
  const float len = dir.magnitude();
  // A marker straight above or below the player has no horizontal direction; the zero vector puts
  // it at the centre without dividing by zero.
  dir = len > 0 ? dir / len : Vector2{};
  // A radar distance of 0 (set in code; scenes refuse it) draws everything at the centre.
  const float reach = sr > 0 ? r / sr : 0;
  // Half the icon is kept inside the rim: with innerMapRadius 90 and markerSize 20, a marker at
  // half of sr lies 40 from the centre and a pinned one 80.
  const Vector2 pos = dir * (reach * (innerMapRadius - marker.markerSize / 2));
  marker.setLocalPos({pos.x, pos.y, 0});
  marker.setOpacity(opacity);
}

void MapCanvasController::describe(TypeBuilder<MapCanvasController>& b) {
  KESTREL_FIELD(b, playerTransform);
  KESTREL_FIELD(b, radarDistance).above(0);
  KESTREL_FIELD(b, hideOutOfRadius);
  KESTREL_FIELD(b, useOpacity);
  KESTREL_FIELD(b, maxRadarDistance).above(0);
  KESTREL_FIELD(b, rotateMap);
  KESTREL_FIELD(b, scale).above(0);
  KESTREL_FIELD(b, minimalOpacity).atLeast(0).atMost(1);
  KESTREL_FIELD(b, mapRect);
  KESTREL_FIELD(b, innerMap);
  KESTREL_FIELD(b, mapArrow);
  KESTREL_FIELD(b, markerGroup);
  KESTREL_FIELD(b, innerMapRadius);
}

}  // namespace kestrel
