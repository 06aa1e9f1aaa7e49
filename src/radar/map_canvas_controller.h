#pragma once
// The radar minimap: the panel this sits on shows every marked object around
// the player's helicopter. Markers check themselves in every frame; the
// controller puts each icon at the object's horizontal direction from the
// player, at a distance from the centre in proportion to its horizontal
// distance, and shows, fades or hides it by that distance. The map is north-up
// with a turning arrow, or (rotateMap) turns with the player's heading so the
// nose always points up.
//
// Distances are scaled by `scale`: within radarDistance a marker is drawn in
// proportion; beyond it, hidden when hideOutOfRadius, else pinned to the rim
// up to maxRadarDistance, fading to minimalOpacity when useOpacity.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector3.h"
#include "platform/ui/ui_rect.h"
#include "radar/inner_map.h"
#include "radar/map_arrow.h"
#include "radar/marker_group.h"

namespace kestrel {

class MapMarker;

class MapCanvasController : public Component {
  KESTREL_COMPONENT(MapCanvasController)
 public:
  // The controller in use, shared by every instance.
  static Ref<MapCanvasController> _instance;

  Ref<GameObject> playerTransform;  // the flown helicopter, the mission's MyPlayer
  float radarDistance = 10;         // world units shown at the inner map's edge
  bool hideOutOfRadius = true;      // hide markers beyond radarDistance
  bool useOpacity = true;           // fade markers between radarDistance and maxRadarDistance
  float maxRadarDistance = 10;      // world units; farther markers are always hidden
  bool rotateMap = false;           // turn the map with the heading instead of the arrow
  float scale = 1;                  // applied to both distances
  float minimalOpacity = 0.3f;      // of a fading marker
  Ref<UIRect> mapRect;              // run time: the panel's own rectangle
  Ref<InnerMap> innerMap;           // run time: found among the descendants
  Ref<MapArrow> mapArrow;
  Ref<kestrel::MarkerGroup> markerGroup;
  float innerMapRadius = 0;  // UI units, of the drawable area

  // The controller in use: the single one the mission lists. None (with an
  // error line) when it lists none or several.
  static MapCanvasController* Instance();

  const Ref<InnerMap>& InnerMapComponent() const { return innerMap; }
  const Ref<kestrel::MarkerGroup>& MarkerGroup() const { return markerGroup; }

  void Awake();
  void Update();

  // Shows, places and fades the marker's icon, or hides it.
  void checkIn(MapMarker& marker);
  // In the horizontal plane, world units.
  float distanceToPlayer(Vector3 other) const;

  static void describe(TypeBuilder<MapCanvasController>& b);

 private:
  // The set-up of Awake. A marker may reach the controller before its panel
  // was first shown (the play panel is hidden until the mission starts), so
  // Instance runs it then.
  void setUp();
  bool setUp_ = false;
};

}  // namespace kestrel
