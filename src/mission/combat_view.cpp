/*
 * Turns damage and incoming shots into a bar colour, a glowing screen edge and a turning marker.
 * Damage comes in through one static listener, which hands it to the awake views bound to the
 * damaged GameManager; hit() then restarts the sinceHit_ clock and picks a side. Update ages that
 * clock and works out both the flash and the glow from it, so a hit draws nothing by itself. The
 * marker is independent of hits: Update picks the nearest threat position held by CombatSounds,
 * and placeMarker turns it into a place and an angle. Hits reach the views only once a Start has
 * added the listener.
 */
#include "mission/combat_view.h"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_bullet.h"
#include "enemies/enemy_rocket.h"
#include "enemies/enemy_shot.h"
#include "enemies/exploding_projectile_enemy.h"
#include "mission/combat_sounds.h"
#include "mission/game_manager.h"
#include "mission/hud_area.h"
#include "platform/camera/camera.h"
#include "platform/core/layers.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {
namespace {

// Strict comparisons: rectangles that merely share an edge do not overlap, so a marker box ending
// at x = 100 fits beside a control starting at 100.
bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Looked up on first use and kept for the rest of the run, so the layer must have its name by
// then.
int shotLayer() {
  static const int layer = Layers::nameToLayer("Projectile");
  return layer;
}

// The object's enemy-shot component, else null.
const Component* enemyShot(const GameObject& g) {
  if (g.layer() != shotLayer()) return nullptr;
  if (const Component* c = g.getComponent<EnemyBullet>()) return c;
  if (const Component* c = g.getComponent<EnemyRocket>()) return c;
  return g.getComponent<ExplodingProjectileEnemy>();
}

}  // namespace

void CombatView::describe(TypeBuilder<CombatView>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, combatSounds);
  KESTREL_FIELD(b, healthBar);
  KESTREL_FIELD(b, threatMarker);
  KESTREL_FIELD(b, leftEdge);
  KESTREL_FIELD(b, rightEdge);
  KESTREL_FIELD(b, topEdge);
  KESTREL_FIELD(b, bottomEdge);
  KESTREL_FIELD(b, hud);
  KESTREL_FIELD(b, flashTime).atLeast(0);
  // Update divides by edgeTime, so zero is out of its range; flashTime may be zero, which turns
  // the flash off.
  KESTREL_FIELD(b, edgeTime).above(0);
  KESTREL_FIELD(b, edgeAlpha).atLeast(0).atMost(1);
  KESTREL_FIELD(b, markerMargin).atLeast(0);
  KESTREL_FIELD(b, shotSearch).atLeast(0);
}

// Two blends meet at half health, where both give plain yellow, so the colour never jumps. 0.75 is
// halfway from yellow to green, 0.25 halfway from red to yellow.
Color CombatView::healthColor(float fraction) {
  const Color green{0.25f, 0.83f, 0.42f}, yellow{1, 0.84f, 0.2f}, red{0.92f, 0.16f, 0.12f};
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  return f >= 0.5f ? lerp(yellow, green, (f - 0.5f) * 2) : lerp(red, yellow, f * 2);
}

void CombatView::Start() {
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  if (!combatSounds) combatSounds = world().findObjectOfType<CombatSounds>();
  if (!healthBar && gameManager) healthBar = gameManager->HealthSlider;
  // The list is shared, and playerDamaged already goes through all awake views, so a second entry
  // would deliver each hit twice. Stored callables cannot be compared with each other, so the
  // plain function pointer is read back out of each.
  auto& listeners = GameManager::playerDamageListeners();
  using Fn = void(GameManager&, float, float);
  const bool listed = std::any_of(listeners.begin(), listeners.end(), [](const auto& l) {
    Fn* const* f = l.template target<Fn*>();
    return f && *f == &CombatView::playerDamaged;
  });
  if (!listed) listeners.emplace_back(&CombatView::playerDamaged);
  for (Side s : {Side::Left, Side::Right, Side::Top, Side::Bottom})
    if (Image* e = edge(s)) e->setEnabled(false);
  if (threatMarker) threatMarker->gameObject().setActive(false);
  hudRects_.reserve(64);
}

std::vector<CombatView*>& CombatView::awakeViews() {
  // Never freed: a world that outlives the statics at exit still ends its views.
  static auto* views = new std::vector<CombatView*>;
  return *views;
}

// Leaving the list here is what lets playerDamaged tell a freed view from a live one.
CombatView::~CombatView() { std::erase(awakeViews(), this); }

// Awake, as the scene's search would find it: on an active object, enabled or not.
void CombatView::Awake() {
  if (std::find(awakeViews().begin(), awakeViews().end(), this) == awakeViews().end())
    awakeViews().push_back(this);
}

void CombatView::playerDamaged(GameManager& gm, float, float) {
  // A copy: a hit may wake or end a view.
  static std::vector<CombatView*> views;
  views = awakeViews();
  for (CombatView* v : views) {
    // Only the address is compared, before anything is read through it: an earlier view's hit in
    // this loop may have freed this one.
    if (std::find(awakeViews().begin(), awakeViews().end(), v) == awakeViews().end()) continue;
    if (v->alive() && v->gameObject().alive() && v->gameObject().activeInHierarchy() &&
        v->gameManager.get() == &gm)
      v->hit();
  }
}

const GameObject* CombatView::strikingShot(Vector3 at, float range) {
  const World& w = world();
  // The raw pointers in shots_ are reused only within the same frame and object count, so several
  // hits in one frame share a single walk.
  if (!shotsValid_ || shotsFrame_ != w.time().frameCount || shotsObjects_ != w.objectCount()) {
    shots_.clear();
    w.forEachActiveObjectOnLayer(shotLayer(), [&](const GameObject& g) {
      if (const Component* c = enemyShot(g)) shots_.push_back({&g, c});
    });
    shotsFrame_ = w.time().frameCount;
    shotsObjects_ = w.objectCount();
    shotsValid_ = true;
  }
  const GameObject* best = nullptr;
  // Squared distances spare the roots. With a range of 60 the search starts at 3600, and a shot at
  // exactly that distance is not taken.
  float bestD2 = range * range;
  for (const auto& [g, shot] : shots_) {
    // Destroyed or hidden since the walk: the walk would pass it now.
    if (!g->alive() || !g->activeInHierarchy() || !shot->alive() || g->layer() != shotLayer()) continue;
    const float d2 = (g->transform().position() - at).sqrMagnitude();
    if (d2 < bestD2) {
      bestD2 = d2;
      best = g;
    }
  }
  return best;
}

void CombatView::hit() {
  // Reset before the early returns below: the bar flashes even when no shot is found, and then no
  // edge lights.
  sinceHit_ = 0;
  side_ = Side::None;
  const GameObject* aim = enemyshot::aimPoint(world(), gameManager.get());
  const Camera* cam = Camera::main();
  if (!aim || !cam) return;
  const GameObject* shot = strikingShot(aim->transform().position(), shotSearch);
  if (!shot) return;
  // Where it came from, as the camera sees it: ahead is the top, behind the bottom.
  const Vector3 from = -shot->transform().forward();
  // Rotated as a direction, without the camera's position. The larger of x and z decides and
  // height is ignored: (0.3, z 0.8) lights the top, (-0.9, z 0.2) the left, and a tie goes to the
  // sides.
  const Vector3 v = cam->worldToCameraMatrix().multiplyVector(from);
  if (std::abs(v.x) >= std::abs(v.z))
    side_ = v.x < 0 ? Side::Left : Side::Right;
  else
    side_ = v.z > 0 ? Side::Top : Side::Bottom;
}

Image* CombatView::edge(Side s) const {
  switch (s) {
    case Side::Left: return leftEdge.get();
    case Side::Right: return rightEdge.get();
    case Side::Top: return topEdge.get();
    case Side::Bottom: return bottomEdge.get();
    case Side::None: break;
  }
  return nullptr;
}

bool CombatView::markerShown() const { return threatMarker && threatMarker->gameObject().activeSelf(); }

void CombatView::Update() {
  sinceHit_ += Time::deltaTime();
  const GameManager* gm = gameManager.get();
  if (Slider* bar = healthBar.get(); bar && gm && gm->playerMaxHealth() > 0) {
    const Color c = healthColor(gm->currentPlayerHealth() / gm->playerMaxHealth());
    // Falls linearly from white to the health colour: with a flashTime of 0.3, 0.1 s after the hit
    // the fill is still two thirds white.
    const float flash = flashTime > 0 ? std::max(0.0f, 1 - sinceHit_ / flashTime) : 0;
    bar->fillColor = lerp(c, Color::white(), flash);
  }
  for (Side s : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
    Image* e = edge(s);
    if (!e) continue;
    const bool lit = s == side_ && sinceHit_ < edgeTime;
    e->setEnabled(lit);
    // With the defaults, 0.2 s after the hit the opacity is 0.55 * (1 - 0.25), about 0.41.
    if (lit) e->color.a = edgeAlpha * (1 - sinceHit_ / edgeTime);
  }
  if (sinceHit_ >= edgeTime) side_ = Side::None;

  if (!threatMarker) return;
  const CombatSounds* cs = combatSounds.get();
  const GameObject* aim = enemyshot::aimPoint(world(), gm);
  // The empty test also guards the min_element below, whose result is dereferenced.
  if (!cs || !aim || cs->threatPositions().empty()) {
    threatMarker->gameObject().setActive(false);
    return;
  }
  const Vector3 at = aim->transform().position();
  const auto& threats = cs->threatPositions();
  const Vector3 nearest = *std::min_element(threats.begin(), threats.end(), [at](Vector3 a, Vector3 b) {
    return (a - at).sqrMagnitude() < (b - at).sqrMagnitude();
  });
  placeMarker(nearest);
}

void CombatView::placeMarker(Vector3 threat) {
  const Camera* cam = Camera::main();
  if (!cam) return;
  threatMarker->gameObject().setActive(true);
  const Transform* parent = threatMarker->transform().parent();
  const UIRect* area = parent ? parent->gameObject().getComponent<UIRect>() : nullptr;
  if (!area) return;
  const Rect screen = area->screenRect();
  // Screen pixels per reference pixel: a marker of size 40 drawn 60 wide gives 1.5. Everything
  // below is reckoned in screen pixels until the final division.
  const float scale = threatMarker->size.x > 0 ? threatMarker->screenRect().width / threatMarker->size.x : 1;

  // The view-space direction works ahead and behind alike (screen y runs down).
  const Vector3 v = cam->worldToCameraMatrix().multiplyPoint3x4(threat);
  Vector2 d{v.x, -v.y};
  // A threat straight ahead or behind has no sideways direction to normalise, so the marker goes
  // to the bottom.
  if (d.x * d.x + d.y * d.y < 1e-6f) d = {0, 1};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  d = {d.x / len, d.y / len};

  // Out from the middle to the edge, kept a margin inside it.
  const float half = 0.5f * threatMarker->size.x * scale + markerMargin * scale;
  const Vector2 mid{screen.x + screen.width / 2, screen.y + screen.height / 2};
  const float hx = std::max(1.0f, screen.width / 2 - half), hy = std::max(1.0f, screen.height / 2 - half);
  // The nearer of the two borders along the ray wins. With hx 900, hy 500 and d (0.6, 0.8) the
  // distances are 1500 and 625, so the marker stops at the bottom edge.
  const float reach = std::min(std::abs(d.x) > 1e-6f ? hx / std::abs(d.x) : 1e9f,
                               std::abs(d.y) > 1e-6f ? hy / std::abs(d.y) : 1e9f);

  // Back towards the middle until clear of the HUD's controls and counters
  // (those no bigger than half the screen: panels and veils are not in the way).
  // What the HUD shows now, as the enemy overlays see it: faded-out controls keep nothing clear.
  hudRects_.clear();
  if (const GameObject* h = hud.get()) {
    const Transform& t = h->transform();
    for (int i = 0; i < t.childCount(); ++i) {
      const GameObject& child = t.getChild(i).gameObject();
      if (&child == &gameObject() || !child.activeSelf()) continue;  // our own pictures
      HudArea::collect(child, shownRects_);
      hudRects_.insert(hudRects_.end(), shownRects_.begin(), shownRects_.end());
    }
  }
  std::erase_if(hudRects_,
                [&](const Rect& r) { return r.width > screen.width / 2 || r.height > screen.height / 2; });
  float r = reach;
  const float step = 4 * scale;
  // Moves inwards 4 reference pixels at a time along the same ray, so the marker still points the
  // right way. The box includes the margin. If nothing is clear, r runs out and the marker ends in
  // the middle.
  for (; r > 0; r -= step) {
    const Rect box{mid.x + d.x * r - half, mid.y + d.y * r - half, 2 * half, 2 * half};
    if (std::none_of(hudRects_.begin(), hudRects_.end(), [&](const Rect& h) { return overlaps(box, h); }))
      break;
  }
  r = std::max(r, 0.0f);
  // Back to reference pixels from the middle of the area, with y turned over because local
  // positions run upwards.
  threatMarker->localPosition = {d.x * r / scale, -d.y * r / scale};
  // The picture points right at zero degrees, so a threat below, d (0, 1), gives -90.
  threatMarker->rotation = std::atan2(-d.y, d.x) * 180 / 3.14159265f;
}

}  // namespace kestrel
