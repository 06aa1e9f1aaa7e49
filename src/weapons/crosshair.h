#pragma once
// The aiming reticle, drawn in the GUI pass while the mission is in play at
// a fixed place a little left of the screen's centre and high up, where the
// aim rays of the weapons point. Its picture changes while the auto-aim
// sweep has found something.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/ui/picture.h"
#include "platform/ui/rect.h"

namespace kestrel {

class GameManager;
class HeliWeapons;

class Crosshair : public Component {
  KESTREL_COMPONENT(Crosshair)
 public:
  Asset<Picture> aim1;  // nothing found; its size places the reticle
  Asset<Picture> aim2;  // the sweep has an object
  Ref<GameManager> gameManager;
  Ref<HeliWeapons> heliWeapons;

  // The reticle's square for a screen of sw x sh pixels and aim1 of w1 x h1.
  static Rect reticle(float sw, float sh, float w1, float h1);

  void Start();
  void OnGUI();

  static void describe(TypeBuilder<Crosshair>& b);
};

}  // namespace kestrel
