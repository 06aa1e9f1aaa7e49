/*
 * Gives radar icons a picture by unit class while a setting is on, and their markers' own sprites
 * otherwise. Start fills in shapes left unset; Update polls the setting and runs apply, which asks
 * shapeFor for each picture.
 */
#include "radar/colour_safe_markers.h"

#include "enemies/enemy_ai_script.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/prefs/settings_store.h"
#include "platform/scene/component_registry.h"
#include "radar/map_marker.h"

namespace kestrel {

void ColourSafeMarkers::describe(TypeBuilder<ColourSafeMarkers>& b) {
  KESTREL_FIELD(b, airMarker);
  KESTREL_FIELD(b, seaMarker);
  KESTREL_FIELD(b, groundMarker);
  KESTREL_FIELD(b, recheckEvery).atLeast(0);
}

void ColourSafeMarkers::Start() {
  if (!airMarker) airMarker = Asset<Picture>::load("RadarMarkerAir");
  if (!seaMarker) seaMarker = Asset<Picture>::load("RadarMarkerSea");
  if (!groundMarker) groundMarker = Asset<Picture>::load("RadarMarkerGround");
}

// Refers to a member of this component or of the marker, so the result must not outlive them.
const Asset<Picture>& ColourSafeMarkers::shapeFor(const MapMarker& marker) const {
  using Enemy = EnemyAIScript::Enemy;
  const EnemyAIScript* unit = marker.gameObject().getComponent<EnemyAIScript>();
  if (unit) {
    switch (unit->CurrentEnemy) {
      case Enemy::Helicopter: return airMarker;
      case Enemy::PatrolBoat:
      case Enemy::MedWarship:
      case Enemy::BigWarship: return seaMarker;
      case Enemy::Tank:
      case Enemy::Truck: return groundMarker;
      default: break;
    }
  }
  return marker.markerSprite;
}

void ColourSafeMarkers::apply(bool on) {
  for (MapMarker* m : world().findObjectsOfType<MapMarker>()) {
    Image* icon = m->markerImage.get();
    // No icon yet: while the setting is on, a later pass picks the marker up.
    if (!icon) continue;
    const Asset<Picture>& shape = on ? shapeFor(*m) : m->markerSprite;
    // An unset picture leaves the icon as it was.
    if (shape) icon->picture = shape;
  }
}

void ColourSafeMarkers::Update() {
  const bool on = SettingsStore::current().flag("hud.colourSafeMarkers");
  const double now = world().time().unscaledTime;
  // Off and already restored: nothing to do until the setting changes.
  if (applied_ && on == on_ && (!on || now < nextCheck_)) return;
  apply(on);
  applied_ = true;
  on_ = on;
  // Counts only while on: with 0.5, a pass at 12.0 s is repeated from 12.5 s, but a changed
  // setting applies at once.
  nextCheck_ = now + recheckEvery;
}

void registerColourSafeMarkers(ComponentRegistry& registry) { registry.add<ColourSafeMarkers>(); }

}  // namespace kestrel
