#pragma once
// Radar markers told apart by shape as well as colour, while the setting
// hud.colourSafeMarkers is on: aircraft show a triangle, ships a diamond,
// vehicles a square, and everything else keeps its own marker. Switched off,
// every marker gets its own picture back. Sits beside the radar (any object
// of the mission scene) and only swaps the icons' pictures, which the
// markers set once at start and never again.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/ui/picture.h"

namespace kestrel {

class ComponentRegistry;
class MapMarker;

class ColourSafeMarkers : public Component {
  KESTREL_COMPONENT(ColourSafeMarkers)
 public:
  Asset<Picture> airMarker;     // RadarMarkerAir when not set
  Asset<Picture> seaMarker;     // RadarMarkerSea when not set
  Asset<Picture> groundMarker;  // RadarMarkerGround when not set
  float recheckEvery = 0.5f;    // seconds of real time: markers made since then get their shape

  void Start();
  void Update();

  // The picture the marker shows with the setting on / off.
  const Asset<Picture>& shapeFor(const MapMarker& marker) const;

  static void describe(TypeBuilder<ColourSafeMarkers>& b);

 private:
  void apply(bool on);

  bool applied_ = false;
  bool on_ = false;
  double nextCheck_ = 0;
};

void registerColourSafeMarkers(ComponentRegistry& registry);

}  // namespace kestrel
