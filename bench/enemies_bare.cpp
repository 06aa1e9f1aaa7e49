/*
 * Runs a hand-written battle of units, shots and aircraft over a collision-only Bullet world, with
 * the radar marks and screen overlays that go with it. The constructor places the boxes and plays
 * warm-up frames; after that each frame takes the fixed steps, moves units and advances their
 * firing timers, moves shots, fires the volleys, then works out marks and overlays. Everything
 * shares one State, whose world holds bare pointers to boxes owned elsewhere in it. Shots borrow
 * their boxes from a pool and find their targets by rays, not by contacts.
 */
#include "enemies_bare.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies_scene.h"
#include "mission/hud_area.h"
#include "platform/core/screen.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"

namespace kestrel::bench {
namespace {

// Collision groups: scenery and units, the helicopter, the shots' trigger boxes.
constexpr int kStatic = 2;
// Equals Bullet's default filter group, which the two ray callbacks below keep, so a ray can meet
// whatever has kMoving in its mask: scenery, units, the helicopter, aircraft and shots. Shots have
// only kMoving in theirs, so two shots form no contact pair, yet a ray still finds a shot.
constexpr int kMoving = 1;
constexpr int kShots = 4;
constexpr float kStep = 0.02f;
constexpr int kTaggedBullet = 1;                   // user index of a bullet's box
constexpr float kRadarInner = 57;                  // UI units from the radar's centre to its inner edge
constexpr float kMarkerSize = 15;                  // a unit's mark
constexpr float kOverlayReach = 100;               // overlays show this far beyond the firing range
constexpr float kBarWidth = 200, kBarHeight = 24;  // the health bar picture

btVector3 bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vector3 of(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

struct Shot {
  Vector3 position, previous;
  Quaternion rotation;
  float speed, age, life, turn, damage;
  bool stopsTurning;  // a bullet: it stops turning within 3 units of the aim point
  bool turning = true;
  btCollisionObject* box;
};

// A unit's mark on the radar.
struct Icon {
  bool visible = false;
  Vector2 position, size;
  float turn = 0;
  float opacity = 1;
};

// One picture of the units' overlays, in screen pixels.
struct Overlay {
  float x, y, width, height;
  const void* picture;
};

struct Unit {
  UnitPlan plan;
  Icon icon;
  Quaternion rotation;
  float timer = 0, delay = 0;
  int volleyNext = -1;  // the next fire point of the volley under way, -1 for none
  float volleyWait = 0;
  float yawZ = 0, pitchX = 0, yawVelocity = 0, pitchVelocity = 0;  // a turret's angles
  // An aircraft's flight.
  Vector3 waypoint;
  bool toggling = false;
  float rayLength = 20;
  btCollisionObject box;
};

// A closest-hit ray that passes one object (an aircraft's own box).
struct RayPast : btCollisionWorld::ClosestRayResultCallback {
  RayPast(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), skip_(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != skip_ && ClosestRayResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* skip_;
};

// A box's solid holds p (its boundary counts).
bool holds(const btCollisionObject& o, const btVector3& p) {
  // Taken into the box's own frame, the test is three comparisons at any rotation. The cast needs
  // every shape in the world to be a btBoxShape, as all those in State are.
  const btVector3 local = o.getWorldTransform().invXform(p);
  const btVector3 half = static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin();
  return std::fabs(local.x()) <= half.x() && std::fabs(local.y()) <= half.y() &&
         std::fabs(local.z()) <= half.z();
}

// A shot's look-ahead: the nearest collider of any group, the other shots'
// boxes among them, passing those the ray starts in (its own box) before the
// exact test, as the game's rays do. Counts the leaves it is offered and the
// hits it is given.
struct ShotRay : btCollisionWorld::ClosestRayResultCallback {
  ShotRay(const btVector3& from, const btVector3& to, BareCounts& c)
      : ClosestRayResultCallback(from, to), counts(c) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ++counts.candidates;
    return ClosestRayResultCallback::needsCollision(proxy) &&
           !holds(*static_cast<const btCollisionObject*>(proxy->m_clientObject), m_rayFromWorld);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ++counts.contacts;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  BareCounts& counts;
};

}  // namespace

struct BareField::State {
  // Order matters down to world: each of these is handed by address to a later member, and members
  // are destroyed in reverse, so world goes before what it points to.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btBoxShape groundShape{btVector3(1500, 1, 1500)};
  btBoxShape unitShape{bt(kUnitBox * 0.5f)};
  btBoxShape aircraftShape{bt(kUnitBox * 0.35f)};  // scaled 0.7 as the game's flight does
  btBoxShape playerShape{bt(kPlayerBox * 0.5f)};
  btBoxShape bulletShape{btVector3(0.1f, 0.1f, 0.5f)};
  btBoxShape rocketShape{btVector3(0.15f, 0.15f, 0.95f)};
  btCollisionObject ground, player;
  std::vector<Unit> units;
  std::vector<Shot> shots;
  std::vector<btCollisionObject*> spare;  // boxes of spent shots, for the next ones
  std::vector<std::unique_ptr<btCollisionObject>> boxes;
  std::vector<Overlay> overlays;  // this frame's health bars and arrows
  std::vector<Rect> hud;          // what the HUD shows: overlays keep off it
  RectIndex hudIndex;             // filed again every frame, as the game's GUI pass does
  Quaternion playerTurn = Quaternion::identity();
  Quaternion arrowTurn;  // the radar's heading arrow
  Random random{99};
  Vector3 aim = kHeliAt + kAimOffset;
  double damage = 0;
  float physicsLag = 0;
  BareCounts counts;

  void place(btCollisionObject& o, btCollisionShape& shape, Vector3 at, Quaternion q, int group, int mask) {
    o.setCollisionShape(&shape);
    o.setWorldTransform(btTransform(bt(q), bt(at)));
    world.addCollisionObject(&o, group, mask);
  }

  void frame(float dt);
  void fire(Unit& u, int point);
  void flyFixed(Unit& u);
  void fly(Unit& u, float dt);
  void newWaypoint(Unit& u);
  void moveShots(float dt);
  void mark(Unit& u);
  void drawOverlay(const Unit& u);
  bool underHud(const Overlay& o) const;
};

BareField::BareField(std::vector<Rect> hud) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.hud = std::move(hud);
  s.place(s.ground, s.groundShape, Vector3(0, -1, 0), Quaternion::identity(), kStatic, kMoving);
  s.place(s.player, s.playerShape, s.aim, Quaternion::identity(), kMoving, btBroadphaseProxy::AllFilter);
  // Sized once before any unit's box is placed: growing the vector later would move the units and
  // leave the world with dangling pointers.
  s.units.resize(unitPlans().size());
  for (size_t i = 0; i < s.units.size(); ++i) {
    Unit& u = s.units[i];
    u.plan = unitPlans()[i];
    u.rotation = Quaternion::euler(0, u.plan.heading, 0);
    u.delay = u.plan.rockets ? kRocketDelay : kBulletDelay;
    // Spreads the first volleys: unit 0 starts at zero, unit 5 at 5/37 of its delay and unit 36 at
    // 36/37, then the pattern repeats.
    u.timer = static_cast<float>(i % 37) / 37 * u.delay;
    const bool air = u.plan.flies;
    s.place(u.box, air ? s.aircraftShape : s.unitShape, u.plan.position + u.rotation * Vector3(0, 2, 0),
            u.rotation, air ? kMoving : kStatic, air ? btBroadphaseProxy::AllFilter : kMoving);
    if (air) s.newWaypoint(u);
  }
  // Damage and counts include these frames, so a measurement takes the difference of two readings.
  for (int i = 0; i < 300; ++i) s.frame(kFrame);
}

// Boxes leave the world here because units and boxes are destroyed before it, and Bullet's world
// touches the objects it still holds when it is destroyed. Spare boxes were removed when their
// shots ended.
BareField::~BareField() {
  State& s = *s_;
  for (Shot& shot : s.shots) s.world.removeCollisionObject(shot.box);
  for (Unit& u : s.units) s.world.removeCollisionObject(&u.box);
  s.world.removeCollisionObject(&s.ground);
  s.world.removeCollisionObject(&s.player);
}

void BareField::frame() { s_->frame(kFrame); }
int BareField::liveShots() const { return static_cast<int>(s_->shots.size()); }
double BareField::playerDamage() const { return s_->damage; }
const BareCounts& BareField::counts() const { return s_->counts; }

void BareField::State::frame(float dt) {
  physicsLag += dt;
  // The remainder carries over: a dt of 0.05 runs two steps and leaves 0.01 for the next frame,
  // while a dt under 0.02 may run none.
  while (physicsLag >= kStep) {
    physicsLag -= kStep;
    for (Unit& u : units)
      if (u.plan.flies) flyFixed(u);
    world.performDiscreteCollisionDetection();
  }
  for (Unit& u : units) {
    Vector3& at = u.plan.position;
    if (u.plan.flies) fly(u, dt);
    if (u.plan.turret) {
      const Vector3 mount = at + Vector3(0, 4, 0);
      const Vector3 look = Quaternion::lookRotation(aim - mount).eulerAngles();
      u.yawZ = mathf::smoothDampAngle(u.yawZ, look.y, u.yawVelocity, 0.1f, dt, 10);
      u.pitchX = mathf::smoothDampAngle(u.pitchX, look.x, u.pitchVelocity, 0.1f, dt, 10);
    }
    if (!u.plan.fires) continue;
    // Out of range the timer stands still and keeps its value, while a volley already begun runs
    // on in the loop below.
    if (!(distance(at, aim) < kRange)) continue;
    if (u.plan.rockets) {
      if (u.timer >= u.delay) {
        u.timer = 0;
        u.volleyNext = 0;
        u.volleyWait = 0;
      } else {
        u.timer += dt;
      }
    } else {
      u.timer += dt;
      if (u.timer >= u.delay) {
        u.timer = 0;
        u.volleyNext = 0;
        u.volleyWait = 0;
        u.delay = 0.75f;
      }
    }
  }
  // Comes before the volleys, so a shot fired this frame stays at its muzzle until the next.
  moveShots(dt);
  // Volleys: bullets one fire point a frame, rockets one a second.
  for (Unit& u : units) {
    if (u.volleyNext < 0) continue;
    u.volleyWait -= dt;
    if (u.volleyWait > 0) continue;
    fire(u, u.volleyNext);
    u.volleyWait = u.plan.rockets ? 1.0f : 0;
    if (++u.volleyNext >= u.plan.firePoints) u.volleyNext = -1;
  }
  // The radar: the heading arrow, then every unit's mark.
  arrowTurn = Quaternion::euler(0, 0, -playerTurn.eulerAngles().y);
  for (Unit& u : units) mark(u);
  // The units' overlays, for the GUI pass.
  overlays.clear();
  hudIndex.build(hud, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  for (const Unit& u : units) drawOverlay(u);
}

void BareField::State::mark(Unit& u) {
  Icon& icon = u.icon;
  const Vector3 at = u.plan.position;
  const float d = std::hypot(at.x - kHeliAt.x, at.z - kHeliAt.z);
  float opacity = 1, r = d;
  if (d > kRadarReach) {
    if (d > kRadarMax) {
      icon.visible = false;
      return;
    }
    r = kRadarReach;
    opacity = std::max(kRadarFaded, 1 - (d - kRadarReach) / (kRadarMax - kRadarReach));
  }
  icon.visible = true;
  Vector2 dir{at.x - kHeliAt.x, at.z - kHeliAt.z};
  const float len = dir.magnitude();
  dir = len > 0 ? dir / len : Vector2{};
  // At full reach the centre lands 57 - 7.5 = 49.5 units out, so the mark's outer edge just
  // touches the radar's inner edge. Half the reach gives 24.75.
  icon.position = dir * (r / kRadarReach * (kRadarInner - kMarkerSize / 2));
  icon.opacity = opacity;
  icon.size = {kMarkerSize, kMarkerSize};
  icon.turn = 0;  // the radar does not turn
}

void BareField::State::drawOverlay(const Unit& u) {
  const Vector3 at = u.plan.position;
  if (distance(at, kHeliAt) > kRange + kOverlayReach) return;
  const Vector3 view = at - kCameraAt;
  // Keeps units within 60 degrees of the view axis, which also makes view.z positive for the
  // divisions below.
  if (!(view.normalized().z > 0.5f)) return;  // the camera looks along +z
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float half = std::tan(30 * mathf::kDeg2Rad);
  // The vertical field of view is 60 degrees, since half is tan 30; the division by w / h fits the
  // horizontal one to the screen's shape. sy counts up from the bottom, hence h - sy below.
  const float sx = (0.5f + 0.5f * view.x / (view.z * half * w / h)) * w;
  const float sy = (0.5f + 0.5f * view.y / (view.z * half)) * h;
  const float W = kBarWidth, H = kBarHeight;
  // The two pictures are told apart by address alone. The bar is 40 x 7.2 pixels, centred on sx
  // with its top 62.4 above the unit's point; the arrow is 30 x 14.4 with its top 86.4 above, so
  // it ends 9.6 above the bar.
  const Overlay bar{sx - W / 10, (h - sy) - 13 * H / 5, 0.2f * W, 0.3f * H, &kBarWidth};
  const Overlay arrow{sx - W / 14, (h - sy) - 18 * H / 5, 0.15f * W, 0.6f * H, &kBarHeight};
  const bool hasArrow = u.plan.kind != UnitKind::Soldier;
  if (underHud(bar) || (hasArrow && underHud(arrow))) return;
  overlays.push_back(bar);
  if (hasArrow) overlays.push_back(arrow);
}

bool BareField::State::underHud(const Overlay& o) const {
  return hudIndex.meets(Rect(o.x, o.y, o.width, o.height));
}

void BareField::State::fire(Unit& u, int point) {
  const Vector3 muzzle = u.plan.position + u.rotation * firePointOffset(point);
  btCollisionObject* box;
  if (spare.empty()) {
    boxes.push_back(std::make_unique<btCollisionObject>());
    box = boxes.back().get();
  } else {
    box = spare.back();
    spare.pop_back();
  }
  const bool rocket = u.plan.rockets;
  const Quaternion facing = Quaternion::lookRotation(aim - muzzle);
  place(*box, rocket ? rocketShape : bulletShape, muzzle, facing, kShots, kMoving);
  box->setCollisionFlags(box->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Set at every shot, because a reused box may have served the other kind; aircraft read it to
  // tell bullets from rockets.
  box->setUserIndex(rocket ? 0 : kTaggedBullet);
  // Values follow Shot's declared order. Speed times life bounds the path: 200 x 3 = 600 units for
  // a bullet, 75 x 8.5 = 637.5 for a rocket.
  shots.push_back({muzzle, muzzle, facing, rocket ? 75.0f : 200.0f, 0, rocket ? 8.5f : 3.0f,
                   rocket ? 1.0f : 0.75f, rocket ? 20.0f : 7.0f, !rocket, true, box});
}

void BareField::State::moveShots(float dt) {
  for (size_t i = 0; i < shots.size();) {
    Shot& s = shots[i];
    s.age += dt;
    bool gone = s.age >= s.life;
    if (!gone) {
      if (s.turning) s.rotation = slerp(s.rotation, Quaternion::lookRotation(aim - s.position), s.turn * dt);
      const Vector3 forward = s.rotation * Vector3::forward();
      s.position += forward * (s.speed * dt);
      s.box->setWorldTransform(btTransform(bt(s.rotation), bt(s.position)));
      // Without this the broadphase would keep the box's old place until the next fixed step, and
      // rays cast later this frame could miss it.
      world.updateSingleAabb(s.box);
      // Three times this frame's travel: a bullet at 200 with a dt of 0.02 moves 4 and looks 12
      // ahead, so a hit is registered before the shot arrives.
      const float length = 3 * distance(s.position, s.previous);
      const btVector3 from = bt(s.position), to = bt(s.position + forward * length);
      ShotRay ray(from, to, counts);
      world.rayTest(from, to, ray);
      ++counts.rays;
      if (ray.hasHit()) {
        const btCollisionObject* hit = ray.m_collisionObject;
        if (hit == &player) {
          damage += s.damage;
          ++counts.playerHits;
        } else if (hit->getBroadphaseHandle()->m_collisionFilterGroup == kShots) {
          ++counts.shotHits;
        } else {
          ++counts.otherHits;
        }
        gone = true;
      }
      s.previous = s.position;
      if (s.stopsTurning && distance(aim, s.position) < 3) s.turning = false;
    }
    if (gone) {
      // The last shot takes the freed place and i stays, so that shot is handled in this same
      // pass. The box must be put away first, since s names the slot being overwritten.
      world.removeCollisionObject(s.box);
      spare.push_back(s.box);
      shots[i] = shots.back();
      shots.pop_back();
    } else {
      ++i;
    }
  }
}

void BareField::State::newWaypoint(Unit& u) {
  const Vector3 centre = kHeliAt + Vector3(0, 0, 20);
  // Draws until a point lies at least 30 from the old waypoint; after 100 misses the old one
  // stays. The farthest corner, 40, 20 and 60 from the helicopter, is about 75 away, inside the
  // limit of 80 that fly() applies.
  for (int draw = 0; draw < 100; ++draw) {
    const Vector3 c = centre + Vector3(random.range(-40.0f, 40.0f), random.range(-20.0f, 20.0f),
                                       random.range(-40.0f, 40.0f));
    if (distance(c, u.waypoint) >= 30) {
      u.waypoint = c;
      return;
    }
  }
}

void BareField::State::flyFixed(Unit& u) {
  const float d = distance(u.plan.position, kHeliAt);
  if (u.toggling && d < 10) {
    u.toggling = false;
    newWaypoint(u);
  }
  // Past 50 units this sends the aircraft back: fly() takes the flag, makes the helicopter the
  // waypoint and clears it.
  if (!u.toggling && d > 50) u.toggling = true;
}

void BareField::State::fly(Unit& u, float dt) {
  Vector3& at = u.plan.position;
  const Vector3 forward = u.rotation * Vector3::forward();
  const Vector3 origin = at + Vector3(1, 0, 4);
  const btVector3 from = bt(origin), to = bt(origin + forward * u.rayLength);
  RayPast ray(from, to, &u.box);
  world.rayTest(from, to, ray);
  if (ray.hasHit()) {
    const btCollisionObject* hit = ray.m_collisionObject;
    // The helicopter and bullets (tagged) lengthen the ray; scenery, units,
    // other aircraft and rockets (untagged) lift the waypoint.
    if (hit != &player && hit->getUserIndex() != kTaggedBullet) {
      const Vector3 p = of(ray.m_hitPointWorld);
      // At ray length 20 the hit is at most about 24.1 from the aircraft, the origin being 4.1
      // off, so every such hit moves the waypoint; at 35 the farther obstacles leave it alone,
      // though they shorten the ray again.
      if (distance(p, at) < 25)
        u.waypoint = Vector3(p.x, p.y + 10, of(hit->getWorldTransform().getOrigin()).z);
      u.rayLength = 20;
    } else {
      u.rayLength = 35;
    }
  }
  const Vector3 to_waypoint = u.waypoint - at;
  if (to_waypoint.sqrMagnitude() > 1e-12f)
    u.rotation = slerp(u.rotation, Quaternion::lookRotation(to_waypoint), 1.2f * dt);
  if (distance(at, u.waypoint) < 12) newWaypoint(u);
  if (distance(u.waypoint, kHeliAt) > 80) newWaypoint(u);
  at += (u.rotation * Vector3::forward()) * (15 * dt);
  if (u.toggling) {
    u.waypoint = kHeliAt;
    u.toggling = false;
  }
  // The box's centre, 2 up in the unit's frame, scaled with it.
  u.box.setWorldTransform(btTransform(bt(u.rotation), bt(at + u.rotation * Vector3(0, 2 * 0.7f, 0))));
  world.updateSingleAabb(&u.box);
}

}  // namespace kestrel::bench
