#pragma once
// A radar mark for the object it is on: a small icon in the radar's marker
// group, which the radar controller places, fades or hides every frame by the
// object's horizontal distance from the player. An enemy unit sizes its marker
// (markerSize) when it enters play and, once destroyed, disables it, hides its
// icon and sizes it 0.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/ui/image.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

class ComponentRegistry;

class MapMarker : public Component {
  KESTREL_COMPONENT(MapMarker)
 public:
  Asset<Picture> markerSprite;  // the icon; the mission's SpriteMarker when not set at start
  float markerSize = 6.5f;      // icon width and height, UI units (reference pixels)
  bool isActive = true;         // false: never shown
  Ref<Image> markerImage;       // run time: the icon, made at start

  const Ref<Image>& MarkerImage() const { return markerImage; }

  void Start();
  void Update();
  void OnDestroy();

  // Switch the icon object on or off; whether it is on.
  void show();
  void hide();
  bool isVisible() const;
  // World position of the marked object.
  Vector3 getPosition() const;
  // The icon's place in the marker group, UI units from the group's pivot (z unused).
  void setLocalPos(Vector3 pos);
  // The icon's colour: white at that opacity.
  void setOpacity(float opacity);

  static void describe(TypeBuilder<MapMarker>& b);

 private:
  // The icon's rectangle, read every frame.
  UIRect& iconRect();
  Ref<UIRect> iconRect_;
};

void registerRadarComponents(ComponentRegistry& registry);

}  // namespace kestrel
