#include "bot_sight.h"

#include <cmath>

#include "mission/game_manager.h"
#include "platform/camera/camera.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "radar/map_marker.h"
#include "weapons/heli_weapons.h"

namespace kestrel::bot {
namespace {

using Enemy = EnemyAIScript::Enemy;

// A unit on screen farther than this is a speck nobody would steer for.
constexpr float kScreenSightRange = 900;
// Units are seen by their middle, not by their feet.
constexpr Vector3 kBodyLift{0, 1.5f, 0};
// A line of sight that ends this close to the unit has reached it.
constexpr float kNearEnough = 8;

bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

std::optional<Vector3> onScreen(const Camera* cam, Vector3 p) {
  if (!cam) return std::nullopt;
  Vector3 v = cam->worldToViewportPoint(p);
  if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return std::nullopt;
  return v;
}

// Whether the camera's line to the point is clear: a unit behind a hill or a
// ship is not on the screen however far the picture reaches.
bool inSight(const Camera& cam, const GameObject& unit, Vector3 p) {
  Vector3 from = cam.transform().position();
  Vector3 to = p - from;
  float length = to.magnitude();
  if (length < 1e-3f) return true;
  RaycastHit hit;
  if (!Physics::raycast(from, to / length, length, hit)) return true;
  const GameObject* g = hit.gameObject();
  if (!g || g == &unit || g->transform().isChildOf(unit.transform())) return true;
  // Our own helicopter sits in front of the camera but hides little of the picture.
  if (g->tag() == "Player" || g->tag() == "PlayerPart") return true;
  return hit.distance > length - kNearEnough;
}

}  // namespace

Sight look(World& world) {
  Sight s;
  GameManager* gm = world.findObjectOfType<GameManager>();
  if (!gm) return s;
  using State = GameManager::GameState;
  s.briefing = gm->CurrentGameState == State::BeforeGamePlay;
  s.playing = gm->CurrentGameState == State::GamePlay;
  s.paused = gm->CurrentGameState == State::GamePause;
  s.failed = gm->CurrentGameState == State::GameFail;
  s.complete = gm->CurrentGameState == State::GameComplete;
  if (Slider* bar = gm->HealthSlider.get()) s.health = bar->value();
  s.missileButton[0] = shown(gm->SmallMissilebtn);
  s.missileButton[1] = shown(gm->MedMissileBtn);
  s.missileButton[2] = shown(gm->BigMissileBtn);

  GameObject* heli = gm->MyPlayer.get();
  if (!heli) return s;
  s.flying = true;
  s.pos = heli->transform().position();
  Vector3 f = heli->transform().forward();
  s.headingDeg = std::atan2(f.x, f.z) * mathf::kRad2Deg;

  if (HeliWeapons* weapons = heli->getComponentInChildren<HeliWeapons>()) {
    s.locked = weapons->targetEnemy.get();
    s.crosshairOnUnit = weapons->currentHitObject.get() != nullptr;
  }

  Camera* cam = Camera::main();
  if (cam) {
    // The weapons fire along the camera's view lifted a little; that line's
    // place on screen is where the crosshair's aim falls.
    Transform& ct = cam->transform();
    Vector3 dir = (ct.forward() + HeliWeapons::kFireLift).normalized();
    s.aimViewport = cam->worldToViewportPoint(ct.position() + dir * 100.0f);
    s.camPos = ct.position();
    s.aimDir = dir;
  }

  // The radar shows every marked unit near us; its icon is hidden once the
  // unit is destroyed. Farther away, the camera's picture still shows units.
  for (MapMarker* marker : world.findObjectsOfType<MapMarker>()) {
    GameObject& obj = marker->gameObject();
    EnemyAIScript* unit = obj.getComponent<EnemyAIScript>();
    if (!unit || !unit->enabled() || unit->isDestroyed || !EnemyAIScript::isCounted(unit->CurrentEnemy))
      continue;
    Vector3 p = marker->getPosition();
    std::optional<Vector3> view = onScreen(cam, p + kBodyLift);
    bool onRadar = marker->enabled() && marker->markerImage && marker->isVisible();
    bool inView = view && view->z < kScreenSightRange && !onRadar && inSight(*cam, obj, p + kBodyLift);
    if (!onRadar && !inView) continue;
    Contact c;
    c.pos = p;
    c.kind = unit->CurrentEnemy;
    c.airborne = unit->CurrentEnemy == Enemy::Helicopter;
    c.id = &obj;
    c.viewport = view;
    s.contacts.push_back(c);
  }
  return s;
}

}  // namespace kestrel::bot
