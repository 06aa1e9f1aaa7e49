#pragma once
// The battle as the pilot sees it, beside the hub and its HUD: the health
// bar's fill shades from green through yellow to red as health falls and
// flashes on every hit, the screen edge a hit came from glows for a moment,
// and while a guided rocket or shell homes in, a marker on the screen edge
// points towards the nearest one (behind the helicopter too). It only reads
// the mission and writes its own pictures and the bar's fill colour.

#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/ui/rect.h"

namespace kestrel {

class CombatSounds;
class GameManager;
class Image;
class Slider;
class UIRect;

class CombatView : public Component {
  KESTREL_COMPONENT(CombatView)
 public:
  enum class Side : int { None, Left, Right, Top, Bottom };

  Ref<GameManager> gameManager;    // found at start when unset
  Ref<CombatSounds> combatSounds;  // its threat list; found at start when unset
  Ref<Slider> healthBar;           // the hub's bar when unset
  Ref<UIRect> threatMarker;        // a picture pointing right, turned to the threat
  Ref<Image> leftEdge, rightEdge, topEdge, bottomEdge;
  Ref<GameObject> hud;      // the play panel: the marker keeps off its controls and counters
  float flashTime = 0.3f;   // seconds the bar flashes after a hit
  float edgeTime = 0.8f;    // seconds a hit's edge glows
  float edgeAlpha = 0.55f;  // the glow's opacity just after the hit
  float markerMargin = 8;   // reference pixels kept between the marker and the screen edge
  float shotSearch = 60;    // units around the helicopter in which the striking shot is looked for

  // The bar's fill at `fraction` of full health.
  static Color healthColor(float fraction);

  ~CombatView() override;
  void Awake();
  void Start();
  void Update();

  Side litSide() const { return side_; }
  bool markerShown() const;

  static void describe(TypeBuilder<CombatView>& b);

 private:
  static void playerDamaged(GameManager& gm, float damage, float healthLeft);
  void hit();
  Image* edge(Side s) const;
  void placeMarker(Vector3 threat);
  // The nearest enemy shot within `range` of `at`, else null: the one that just struck.
  const GameObject* strikingShot(Vector3 at, float range);

  // The awake views of every world, for the hits: a scan of the scene's
  // objects per hit grew with both the shots and the objects.
  static std::vector<CombatView*>& awakeViews();

  // The scene's enemy shots as one walk of its objects found them in this
  // frame, while the world has as many objects as then (objects only join
  // a frame's list, so the walk would find the same ones); read again at each hit.
  std::vector<std::pair<const GameObject*, const Component*>> shots_;
  uint64_t shotsFrame_ = 0;
  size_t shotsObjects_ = 0;
  bool shotsValid_ = false;

  std::vector<Rect> hudRects_, shownRects_;  // reused each frame a marker shows
  Side side_ = Side::None;
  float sinceHit_ = 1e9f;
};

}  // namespace kestrel
