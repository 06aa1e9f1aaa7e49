/*
 * Replays the game's battle with plain structs and direct Bullet calls in place of engine objects
 * and components. copy() reads the units, collision objects, weapons, radar and sound settings
 * from a live World once, and from then on frame() advances the copy by 1/60 s at a time. A frame
 * catches up on physics steps, moves the helicopter and fires its guns, runs the units, moves the
 * shots, handles the sounds and ends with the GUI arithmetic, with later stages reading the poses
 * and hits that earlier ones left. Units, bodies and shots refer to one another by index into
 * State's vectors. The copied collision objects share the game's shapes, so those must stay alive
 * while frames run.
 */
#include "stress_bare.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "enemies/enemy_ai_script.h"
#include "enemies/enemy_bullet.h"
#include "enemies/enemy_heli_or_fighter_jet_movement.h"
#include "enemies/enemy_rocket.h"
#include "enemies/turret.h"
#include "mission/combat_sounds.h"
#include "mission/combat_view.h"
#include "mission/game_manager.h"
#include "mission/hud_area.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_state.h"
#include "platform/physics/physics_world.h"
#include "platform/services/path_follower.h"
#include "radar/map_canvas_controller.h"
#include "radar/map_marker.h"
#include "sound/sound_manager.h"
#include "weapons/heli_weapons.h"

namespace kestrel::bench {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kStep = 0.02f;
// The shots' boxes join group 2 and accept group 1. Two such boxes do not pair, because 2 & 1 is
// 0, while Bullet's rays use group 1 by default and so still hit them.
constexpr int kStaticGroup = 2, kMovingGroup = 1;
// User indices of the shots' boxes (scenery and units carry their body's index).
constexpr int kEnemyBulletBox = -2, kRocketBox = -3, kPlayerBulletBox = -4;

btVector3 bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vector3 of(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
Quaternion of(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

// A position and a rotation without scale. The left operand is the parent: with a parent at (10,
// 0, 0) turned half round about y, the local point (0, 0, 1) comes out at (10, 0, -1).
struct Pose {
  Vector3 at;
  Quaternion turn = Quaternion::identity();
  Pose operator*(const Pose& local) const { return {at + turn * local.at, turn * local.turn}; }
  Vector3 operator*(Vector3 local) const { return at + turn * local; }
  // Undoes the pose, so inverse() * world gives the local value that copy() stores. For a pose at
  // (10, 0, 0) turned half round about y, it takes (10, 0, -1) back to (0, 0, 1).
  Pose inverse() const {
    const Quaternion inv = turn.inverse();
    return {inv * -at, inv};
  }
};

// A collision object copied from the game: scenery, or a part of a unit or of the helicopter.
struct Body {
  btCollisionObject object;
  int unit = -1;        // owner, -1 for scenery
  bool player = false;  // the helicopter (tagged Player or PlayerPart)
  bool onRoot = false;  // on the unit's own object, which takes the damage
  bool lifts = false;   // untagged or an enemy aircraft: an aircraft's ray lifts its waypoint
  int layer = 0;
  Pose local;        // relative to the owner's pose
  Vector3 objectAt;  // the collider's object, relative to the owner (what a chase aims at)
};

// The field order must match the brace list in copy(). ray is the look-ahead length in use now,
// which fly() switches between ray0 and a constant; lo and hi bound the random offsets of new
// waypoints; toggling asks fly() to head for the helicopter.
struct Flight {
  float speed, homing, ray, ray0, maxFromPlayer, toggleAt;
  Vector3 lo, hi;
  Vector3 waypoint;
  bool toggling = false;
};

// pose is in world space and current only while carrier is -1. For a carried unit the place
// follows from the carrier and onCarrier, so read it through unitPose() and not from pose.
struct Unit {
  Pose pose;
  bool active = true;  // a carried helicopter waits for its carrier's first hit
  int carrier = -1, carried = -1;
  Pose onCarrier;  // while carried
  bool fires = false, rockets = false, guided = false, arrow = true;
  // timer counts up towards delay. total is the divisor of the health bar's fraction, and copy()
  // makes sure it starts above zero.
  float delay = 0, timer = 0, range = 0, health = 1, total = 1, markerSize = 15;
  std::vector<Vector3> muzzles;  // fire points, in the unit's frame
  // A turret's pivot, in the unit's frame, and its angles.
  bool turret = false;
  Vector3 mount;
  float yaw = 0, pitch = 0, yawV = 0, pitchV = 0, damp = 0.2f, yawSpeed = 60, pitchSpeed = 40;
  std::vector<Vector3> path;
  float pathSpeed = 0;
  int next = 0;
  bool flies = false;
  Flight flight{};
  std::vector<int> bodies;
  bool markVisible = false;
  Vector2 markAt;
  float markOpacity = 1;
};

enum class ShotKind { Bullet, Rocket, PlayerBullet };

// previous is where the shot stood after its last move and sets the length of its hit ray; heardAt
// is where it stood at the last listening pass. Both start at the muzzle. box is borrowed from
// State::boxes and has to go back to spare when the shot ends. The first ten fields are filled by
// position, so their order matters.
struct Shot {
  ShotKind kind;
  Vector3 at, previous, heardAt;
  Quaternion turn;
  float speed, age = 0, life, turnRate, damage;
  bool guided = false, turning = true, heard = false, passed = false;
  int target = -1;  // a player bullet's chased body
  btCollisionObject* box = nullptr;
};

// What a kind of shot carries: its trigger box (the player's bullets have
// none) and its own looping sound (a rocket's motor).
struct ShotBox {
  btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
  bool present = false;
  bool voice = false;
  Vector3 centre;
  bool lifts = false;
  int layer = 0;
};

// A closest-hit ray that passes the boxes of one unit or one shot, as a ray
// from inside a collider passes it.
struct RayPast : btCollisionWorld::ClosestRayResultCallback {
  RayPast(const btVector3& from, const btVector3& to, const std::vector<Body*>* bodies, int unit,
          const btCollisionObject* own)
      : ClosestRayResultCallback(from, to), bodies_(bodies), unit_(unit), own_(own) {}
  // A negative unit_ switches the unit test off, and a null own_ matches no object. The index is
  // checked before the lookup because shots' boxes carry negative indices and have no Body behind
  // them.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == own_) return false;
    if (unit_ >= 0 && o->getUserIndex() >= 0 && (*bodies_)[o->getUserIndex()]->unit == unit_) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  const std::vector<Body*>* bodies_;
  int unit_;
  const btCollisionObject* own_;
};

}  // namespace

struct StressBare::State {
  // The dispatcher keeps a pointer to config, and the world keeps pointers to all three, so they
  // are declared first and destroyed last.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  // Bullet holds the address of each collision object, so bodies live behind unique_ptr and stay
  // put while the vector grows. bodies lists the same objects in the same order, and a body's
  // place there is its Bullet user index. Nothing is removed from it after copy(), so stored
  // indices remain valid.
  std::vector<std::unique_ptr<Body>> owned;
  std::vector<Body*> bodies;
  std::vector<Unit> units;
  std::vector<Shot> shots;
  // The rest of a salvo: the index of the firing unit, the fire point due next and the seconds
  // until it fires.
  struct Volley {
    int unit, next;
    float wait;
  };
  std::vector<Volley> volleys;
  // Boxes of ended shots, already out of the Bullet world and waiting for reuse by takeBox().
  // boxes owns them and those in flight.
  std::vector<btCollisionObject*> spare;
  std::vector<std::unique_ptr<btCollisionObject>> boxes;
  ShotBox enemyBullet, rocket, playerBullet;
  float rocketSpeed = EnemyRocket::kBaseSpeed;
  std::vector<Rect> hud;
  // A fixed seed makes runs draw the same sequence. Waypoints draw from this generator and sound
  // pitches from soundDraws, so a different number of sounds does not shift the waypoints.
  Random random{99};

  // The helicopter: its circle, its boxes, the aim point, camera and guns.
  float phase = 0, radius = 45, altitude = 45, speed = 22;
  Pose heli;
  std::vector<int> heliBodies;
  Vector3 aimLocal;
  Pose cameraLocal;
  float fov = 60;
  std::vector<Vector3> guns;
  float reload = 0, curReload = 0, sweepRadius = 0, sweepScale = 3, sweepRange = 0;
  uint32_t sweepMask = ~0u;
  // The gun that fires next in the burst under way, or -1 when there is none.
  int burstNext = -1;
  float burstWait = 0;
  int hitBody = -1;  // what the sweep found
  Vector3 aimPoint;  // where the aim ray ended
  std::vector<int> lockable;
  int lockFrame = 0;
  int lockedUnit = -1;
  float lockW = 64, lockH = 64;

  // The radar, the overlays and the sounds.
  float radarReach = 250, radarMax = 500, radarFaded = 0.35f, radarInner = 57;
  bool radarHides = false, radarFades = true;
  float barW = 200, barH = 24;
  int overlays = 0;
  std::vector<float> sounds;  // seconds left of each one-shot
  float shootLength = 0.3f, launchLength = 1, bulletPassLength = 0.5f, missilePassLength = 1,
        hitLength = 0.3f;
  float bulletPass = 6, missilePass = 12, listenEvery = 0.05f, sinceListened = 0;
  std::vector<Vector3> threats;
  Random soundDraws{7};
  double damage = 0;
  float physicsLag = 0;
  float mix = 0;  // the rockets' motors as the listener hears them
  Vector2 marker;

  // The point that enemies aim at and the ear listens from: the player's first child, held in the
  // helicopter's frame so that it turns with it.
  Vector3 aim() const { return heli.at + heli.turn * aimLocal; }
  Pose camera() const { return heli * cameraLocal; }
  // Follows one level of carrying: the carrier's own pose is used as it stands, not looked up
  // through a further carrier.
  Pose unitPose(const Unit& u) const {
    return u.carrier >= 0 ? units[static_cast<size_t>(u.carrier)].pose * u.onCarrier : u.pose;
  }

  void copy(World& game);
  void frame(float dt);
  void moveBodies(const std::vector<int>& list, const Pose& pose);
  void pilot(float dt);
  void heliGuns(float dt);
  void fireControl(Unit& u, float dt);
  void volley(Unit& u, float interval);
  void turret(Unit& u, float dt);
  void follow(Unit& u, float dt);
  void fly(Unit& u, int index, float dt);
  void flyFixed(Unit& u);
  void newWaypoint(Unit& u);
  void launch(int carrier);
  void fire(Unit& u, int point);
  btCollisionObject* takeBox(ShotBox& kind, Vector3 at, Quaternion q, int tag);
  void moveShots(float dt);
  void struck(const Shot& s);
  void listen(float dt);
  void voices();
  // Keeps the seconds a one-shot plays, its clip's length over a random playback rate. A clip of
  // 0.3 s lasts about 0.46 s at rate 0.65 and 0.15 s at rate 2.
  void sound(float length, float lo, float hi) { sounds.push_back(length / soundDraws.range(lo, hi)); }
  void radar();
  void overlay(const Unit& u, const Pose& eye);
  void lockOn(const Pose& eye);
  void threatMarker(const Pose& eye);
  bool onScreen(Vector3 at, const Pose& eye, float& sx, float& sy) const;
  bool underHud(float x, float y, float w, float h) const;
};

StressBare::StressBare(World& game) : s_(std::make_unique<State>()) { s_->copy(game); }

// The bodies and boxes are declared after the Bullet world and are therefore destroyed before it,
// yet the world's destructor goes through the objects it still holds. Taking them out first keeps
// it from reading freed memory. Spare boxes left the world when their shots ended.
StressBare::~StressBare() {
  State& s = *s_;
  for (Shot& shot : s.shots)
    if (shot.box) s.world.removeCollisionObject(shot.box);
  for (Body* b : s.bodies) s.world.removeCollisionObject(&b->object);
}

void StressBare::frame() { s_->frame(kFrame); }
int StressBare::enemyShots() const {
  return static_cast<int>(std::count_if(s_->shots.begin(), s_->shots.end(),
                                        [](const Shot& s) { return s.kind != ShotKind::PlayerBullet; }));
}
int StressBare::playerShots() const { return static_cast<int>(s_->shots.size()) - enemyShots(); }
int StressBare::sounds() const { return static_cast<int>(s_->sounds.size()); }
double StressBare::playerDamage() const { return s_->damage; }

// ---- the copy of the game's battle ---------------------------------------------

namespace {

Pose poseOf(const Transform& t) { return {t.position(), t.rotation()}; }

// A null template leaves the box as constructed: not present, so takeBox() gives its shots no
// collision object, and without a voice.
void readShotBox(const GameObject* shot, ShotBox& box) {
  if (!shot) return;
  box.layer = shot->layer();
  box.lifts = shot->compareTag("Untagged");
  box.voice = shot->getComponent<AudioSource>() != nullptr;
  if (const BoxCollider* c = shot->getComponent<BoxCollider>()) {
    box.present = true;
    // btBoxShape takes half extents, hence the factor: a size of (1, 1, 4) becomes (0.5, 0.5, 2).
    box.shape = btBoxShape(bt(c->size() * 0.5f));
    box.centre = c->center();
  }
}

float clipLength(const Asset<AudioClip>& clip, float fallback) { return clip ? clip->length() : fallback; }

}  // namespace

// Needs a GameManager, and a player with at least one child. The order matters: the helicopter's
// pose comes first as the fallback waypoint for flying units, and the units come before the
// collision objects, which look up their owner among them.
void StressBare::State::copy(World& game) {
  GameManager& gm = *game.findObjectOfType<GameManager>();
  GameObject& player = *gm.MyPlayer;
  heli = poseOf(player.transform());
  aimLocal = heli.turn.inverse() * (player.transform().getChild(0).position() - heli.at);
  if (const GameObject* cam = gm.MyCamera.get()) {
    // The camera's offset is read once, so afterwards it stays rigidly fixed to the helicopter.
    cameraLocal = heli.inverse() * poseOf(cam->transform());
    if (const Camera* c = cam->getComponent<Camera>()) fov = c->fieldOfView;
  }
  if (const GameObject* panel = gm.GamePlayPanel.get()) HudArea::collect(*panel, hud);

  // Units, by their EnemyAIScript; a carried helicopter sits under its carrier.
  std::map<const GameObject*, int> unitOf;
  for (EnemyAIScript* e : game.findObjectsOfType<EnemyAIScript>()) {
    unitOf[&e->gameObject()] = static_cast<int>(units.size());
    Unit u;
    const Transform& t = e->transform();
    u.pose = poseOf(t);
    u.active = e->enabled();
    u.fires = e->IsFire && !e->Firepoints.empty();
    u.rockets = e->currentWeapon == EnemyAIScript::Weapon::Rocket;
    u.guided = e->IsHasGuidedMissile;
    u.delay = e->fireDelayTime;
    // The unit's timer is taken over as it stands, so its next volley falls due after the same
    // remaining wait as in the game.
    u.timer = e->daltaTime;
    u.range = e->FiringDistanceFromPlayer;
    u.health = e->health > 0 ? e->health : (e->power > 0 ? e->power : 200);
    u.total = e->TotalHealth > 0 ? e->TotalHealth : u.health;
    u.arrow = e->CurrentEnemy != EnemyAIScript::Enemy::Soldier &&
              e->CurrentEnemy != EnemyAIScript::Enemy::TempEnemy;
    // Fire points are stored relative to the unit, so fire() gets the world muzzle from whatever
    // pose the unit has by then. Null entries are left out.
    for (const Ref<GameObject>& p : e->Firepoints)
      if (const GameObject* g = p.get()) u.muzzles.push_back(u.pose.inverse() * g->transform().position());
    if (const MapMarker* m = e->gameObject().getComponent<MapMarker>()) u.markerSize = m->markerSize;
    if (const Turret* tur = e->gameObject().getComponentInChildren<Turret>()) {
      u.turret = true;
      if (const GameObject* yaw = tur->yaw.get()) u.mount = u.pose.inverse() * yaw->transform().position();
      u.damp = tur->dampSpeed;
      u.yawSpeed = tur->yawSpeed;
      u.pitchSpeed = tur->pitchSpeed;
    }
    if (const PathFollower* p = e->gameObject().getComponent<PathFollower>(); p && p->enabled()) {
      u.path = p->points;
      u.pathSpeed = p->speed;
    }
    if (const auto* f = e->gameObject().getComponent<EnemyHeliOrFighterJetMovement>()) {
      u.flies = true;
      u.flight = {f->FinalSpeed * f->speedMultiplier,
                  f->homingSensitivity,
                  f->RaycastLength,
                  f->OrgRayLenght > 0 ? f->OrgRayLenght : f->RaycastLength,
                  f->MaxDistanceFromPlayer,
                  f->TogglingTargetDistance,
                  f->LimitDistanceMin,
                  f->LimitDistanceMax,
                  f->target ? f->target->transform().position() : heli.at,
                  f->TogglingTheTarget};
    }
    units.push_back(std::move(u));
  }
  // Carriers are linked in a second pass, because a carried helicopter may come later in the list
  // than its carrier and would not have an index yet.
  for (EnemyAIScript* e : game.findObjectsOfType<EnemyAIScript>()) {
    if (!e->IsHaveHeli || !e->HeliCopter) continue;
    auto it = unitOf.find(e->HeliCopter.get());
    if (it == unitOf.end()) continue;
    Unit& carrier = units[static_cast<size_t>(unitOf[&e->gameObject()])];
    Unit& heliUnit = units[static_cast<size_t>(it->second)];
    carrier.carried = it->second;
    heliUnit.carrier = unitOf[&e->gameObject()];
    heliUnit.onCarrier = carrier.pose.inverse() * heliUnit.pose;
  }

  // Every collision object of the game, with the same shape, pose and filter.
  PhysicsWorld& physics = game.service<PhysicsWorld>();
  // Each local pose below combines a Bullet transform with a root pose read from a Transform, so
  // the two sides have to agree before the loop starts.
  physics.syncPoses();
  btCollisionWorld& from = *physics.bulletWorld();
  for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = from.getCollisionObjectArray()[i];
    const GameObject* owner = nullptr;
    // In the game's world the user index is a tag that tells what the user pointer points to, so
    // it must be tested before the cast. Objects with another tag are skipped. In the copy the
    // user index means something else, the body's place in bodies.
    if (o->getUserIndex() == detail::kTagCollider)
      owner = static_cast<const detail::ColliderEntry*>(o->getUserPointer())->object;
    else if (o->getUserIndex() == detail::kTagBody)
      owner = static_cast<const detail::BodyEntry*>(o->getUserPointer())->object;
    if (!owner) continue;
    auto body = std::make_unique<Body>();
    body->layer = owner->layer();
    body->lifts = owner->compareTag("Untagged") || owner->compareTag("enemyheli");
    body->player = owner->compareTag("Player") || owner->compareTag("PlayerPart");
    const Pose pose{of(o->getWorldTransform().getOrigin()), of(o->getWorldTransform().getRotation())};
    Pose root;
    // Climbs from the collider's object to the nearest ancestor that is a unit or the player. A
    // carried helicopter is met before the carrier above it, so its colliders go to the helicopter
    // and not to the carrier. If the climb finds neither, the body keeps unit -1.
    for (const Transform* t = &owner->transform(); t; t = t->parent()) {
      if (auto it = unitOf.find(&t->gameObject()); it != unitOf.end()) {
        body->unit = it->second;
        body->onRoot = t == &owner->transform();
        root = units[static_cast<size_t>(it->second)].pose;
        break;
      }
      if (&t->gameObject() == &player) {
        body->player = true;
        root = heli;
        break;
      }
    }
    const int index = static_cast<int>(bodies.size());
    // Owned bodies get a pose relative to their owner and a place in its list, through which
    // moveBodies() carries them along. Scenery stays where its transform puts it and is in no
    // list.
    if (body->unit >= 0 || body->player) {
      body->local = root.inverse() * pose;
      body->objectAt = (root.inverse() * poseOf(owner->transform())).at;
      (body->unit >= 0 ? units[static_cast<size_t>(body->unit)].bodies : heliBodies).push_back(index);
    }
    // The shape is shared with the game, not copied. The cast is there because Bullet's setter
    // takes a non-const pointer.
    body->object.setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
    body->object.setWorldTransform(o->getWorldTransform());
    body->object.setCollisionFlags(o->getCollisionFlags());
    body->object.setUserIndex(index);
    // The filter group and mask come from the game's broadphase proxy, so rays, sweeps and pairs
    // accept the same objects here as there.
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    world.addCollisionObject(&body->object, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
    bodies.push_back(body.get());
    owned.push_back(std::move(body));
  }

  readShotBox(gm.EnemyBulletTemplate.get(), enemyBullet);
  readShotBox(gm.EnemyRocket.get(), rocket);
  if (const GameObject* r = gm.EnemyRocket.get())
    if (const EnemyRocket* er = r->getComponent<EnemyRocket>())
      rocketSpeed = er->MissileSpeedOffSet + EnemyRocket::kBaseSpeed;
  if (const HeliWeapons* w = player.getComponentInChildren<HeliWeapons>()) {
    for (const Ref<GameObject>& g : w->FireBulletsPivot)
      if (g) guns.push_back(heli.inverse() * g->transform().position());
    reload = w->BulletReloadTime;
    sweepRange = w->maxDistance;
    sweepScale = w->SetSphereRadius;
    sweepRadius = w->sphereRadius;
    sweepMask = w->layerMask.value;
    readShotBox(w->bulletTemplate.get(), playerBullet);
  }
  if (const MapCanvasController* map = MapCanvasController::Instance()) {
    radarReach = map->radarDistance * map->scale;
    radarMax = map->maxRadarDistance * map->scale;
    radarFaded = map->minimalOpacity;
    radarInner = map->innerMapRadius;
    radarHides = map->hideOutOfRadius;
    radarFades = map->useOpacity;
  }
  if (const SoundManager* sm = gm.soundManager.get()) {
    if (!sm->BulletShootSound.empty())
      shootLength = clipLength(
          sm->BulletShootSound[static_cast<size_t>(std::max(0, sm->IndexBulletShootSound))], shootLength);
    launchLength = clipLength(sm->EnemyMissileFireSound, launchLength);
    if (!sm->bulletPassingSound.empty())
      bulletPassLength = clipLength(sm->bulletPassingSound.front(), bulletPassLength);
    missilePassLength = clipLength(sm->MissilePassingSound, missilePassLength);
    hitLength = clipLength(sm->BulletHitSound, hitLength);
  }
  if (const CombatSounds* cs = game.findObjectOfType<CombatSounds>()) {
    bulletPass = cs->bulletPassRange;
    missilePass = cs->missilePassRange;
    listenEvery = cs->listenEvery;
  }
  // Room is reserved up front so that the vectors seldom allocate during a measured frame; beyond
  // it they grow as usual.
  sounds.reserve(4096);
  shots.reserve(4096);
  volleys.reserve(units.size() * 4);
}

// ---- the frame ---------------------------------------------------------------------

void StressBare::State::moveBodies(const std::vector<int>& list, const Pose& pose) {
  for (int i : list) {
    Body& b = *bodies[static_cast<size_t>(i)];
    const Pose p = pose * b.local;
    b.object.setWorldTransform(btTransform(bt(p.turn), bt(p.at)));
    // Rays and sweeps search the broadphase first. Without a fresh bounding box here, a query
    // later in the same frame would look for the body at its old place, since the next collision
    // pass may be a frame away.
    world.updateSingleAabb(&b.object);
  }
}

void StressBare::State::frame(float dt) {
  // Physics runs in fixed steps of 0.02 s, and the remainder carries over. At 1/60 s a frame the
  // first frame runs no step, the second has 0.0333 s, runs one and keeps 0.0133 s. That comes to
  // about five steps in six frames.
  physicsLag += dt;
  while (physicsLag >= kStep) {
    physicsLag -= kStep;
    for (Unit& u : units)
      if (u.flies && u.active) flyFixed(u);
    world.performDiscreteCollisionDetection();
  }
  // The helicopter moves first, because its guns, its camera and the enemies' aim all derive from
  // its new pose.
  pilot(dt);
  heliGuns(dt);
  for (size_t i = 0; i < units.size(); ++i) {
    Unit& u = units[i];
    if (!u.active) continue;
    fireControl(u, dt);
    if (u.turret) turret(u, dt);
    if (u.flies) fly(u, static_cast<int>(i), dt);
    if (!u.path.empty()) follow(u, dt);
  }
  // Shots opened by the guns or fireControl() above already move in this frame. Those fired by the
  // volley loop below first move in the next one.
  moveShots(dt);
  listen(dt);
  voices();
  // Volleys under way (a unit's next one may start before the last ends):
  // bullets one fire point a frame, rockets one a second.
  for (size_t i = 0; i < volleys.size();) {
    Volley& v = volleys[i];
    Unit& u = units[static_cast<size_t>(v.unit)];
    v.wait -= dt;
    if (v.wait <= 0) {
      fire(u, v.next);
      v.wait = u.rockets ? EnemyAIScript::kRocketInterval : 0;
      if (++v.next >= static_cast<int>(u.muzzles.size())) {
        // Removal puts the last volley in this slot and leaves i alone, so the one moved in still
        // gets its turn this frame. The order of volleys is not kept.
        volleys[i] = volleys.back();
        volleys.pop_back();
        continue;
      }
    }
    ++i;
  }
  // One-shot sounds end.
  for (size_t i = 0; i < sounds.size();) {
    sounds[i] -= dt;
    if (sounds[i] <= 0) {
      sounds[i] = sounds.back();
      sounds.pop_back();
    } else {
      ++i;
    }
  }
  // The GUI pass: radar, overlays, lock-on, the threat marker.
  radar();
  const Pose eye = camera();
  // overlay() and lockOn() both add to this count, so it is cleared once before the two.
  overlays = 0;
  for (const Unit& u : units)
    if (u.active) overlay(u, eye);
  lockOn(eye);
  threatMarker(eye);
}

void StressBare::State::pilot(float dt) {
  // The angle advances by arc length over radius: 22 / 45 is about 0.49 rad/s, or a lap of roughly
  // 12.9 s around the world's origin. The facing is the derivative of the position, so the nose
  // points along the circle.
  phase += speed / radius * dt;
  heli.at = Vector3(std::cos(phase) * radius, altitude, std::sin(phase) * radius);
  heli.turn = Quaternion::lookRotation(Vector3(-std::sin(phase), 0, std::cos(phase)));
  moveBodies(heliBodies, heli);
}

void StressBare::State::heliGuns(float dt) {
  if (curReload > 0) curReload -= dt;
  const Pose eye = camera();
  const Vector3 forward = eye.turn * Vector3::forward();
  // The aim ray, then the sweep that finds a target.
  const Vector3 fireDir = (forward + HeliWeapons::kFireLift).normalized();
  const btVector3 a = bt(eye.at), b = bt(eye.at + fireDir * HeliWeapons::kAimRange);
  btCollisionWorld::ClosestRayResultCallback ray(a, b);
  world.rayTest(a, b, ray);
  // Without a hit the aim point is the far end of the ray, so a burst has something to fire at
  // either way.
  aimPoint = ray.hasHit() ? of(ray.m_hitPointWorld) : of(b);
  const Vector3 sweepDir = (forward + HeliWeapons::kSweepLift).normalized();
  // The radius comes from the previous frame's sweep and can be zero, so a small minimum keeps the
  // sphere from degenerating.
  btSphereShape sphere(std::max(sweepRadius, 0.001f));
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    Sweep(const btVector3& f, const btVector3& t, const std::vector<Body*>& b, uint32_t m)
        : ClosestConvexResultCallback(f, t), bodies(b), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const int i = o->getUserIndex();
      // The mask holds one bit for each layer, so a mask of 1 << 8 admits bodies on layer 8.
      // Shots' boxes have negative indices and no Body, so they pass without the layer test.
      if (i >= 0 && !(mask & (1u << bodies[static_cast<size_t>(i)]->layer))) return false;
      return ClosestConvexResultCallback::needsCollision(proxy);
    }
    const std::vector<Body*>& bodies;
    uint32_t mask;
  };
  const btVector3 s0 = bt(eye.at), s1 = bt(eye.at + sweepDir * sweepRange);
  Sweep sweep(s0, s1, bodies, sweepMask);
  world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), s0),
                        btTransform(btQuaternion::getIdentity(), s1), sweep);
  const bool found = sweep.hasHit();
  // A sweep that ends on a shot's box counts as found but leaves no body to chase. The burst then
  // aims at aimPoint.
  hitBody = found && sweep.m_hitCollisionObject->getUserIndex() >= 0
                ? sweep.m_hitCollisionObject->getUserIndex()
                : -1;
  const float d = found ? sweep.m_closestHitFraction * sweepRange : sweepRange;
  // The next sweep's radius grows with the distance this one covered: 80 units at a scale of 3
  // give 80 / 40 * 3 = 6. With no hit the full range is used.
  sweepRadius = d / 40 * sweepScale;
  // The reload clock starts together with the burst, not at its end. burstWait is zero here, so
  // the first gun fires in this same frame.
  if (found && curReload <= 0 && !guns.empty()) {
    burstNext = 0;
    burstWait = 0;
    curReload = reload;
  }
  if (burstNext < 0) return;
  burstWait -= dt;
  if (burstWait > 0) return;
  const Vector3 muzzle = heli.at + heli.turn * guns[static_cast<size_t>(burstNext)];
  Vector3 goal = aimPoint;
  if (hitBody >= 0) {
    const Body& t = *bodies[static_cast<size_t>(hitBody)];
    // A unit's body is aimed at through its object's place in the unit's current pose. Scenery
    // belongs to no unit, so its own transform is read.
    goal = t.unit >= 0 ? unitPose(units[static_cast<size_t>(t.unit)]) * t.objectAt
                       : of(t.object.getWorldTransform().getOrigin());
  }
  const Quaternion facing = Quaternion::lookRotation(goal - muzzle);
  // In field order: speed 200, age 0, a life of 3.5 s, turn rate 0 and damage 5. The turn rate is
  // not needed, since moveShots() points a chasing bullet straight at its target.
  Shot s{ShotKind::PlayerBullet, muzzle, muzzle, muzzle, facing, 200, 0, 3.5f, 0, 5};
  s.target = hitBody;
  s.box = takeBox(playerBullet, muzzle, facing, kPlayerBulletBox);
  shots.push_back(s);
  burstWait = HeliWeapons::kBulletInterval;
  if (++burstNext >= static_cast<int>(guns.size())) burstNext = -1;
}

void StressBare::State::fireControl(Unit& u, float dt) {
  if (!u.fires) return;
  const Pose p = unitPose(u);
  // Out of range the timer stands still, so a unit that comes back into range resumes its wait
  // where it stopped.
  if (!(distance(p.at, aim()) < u.range)) return;
  if (u.rockets) {
    // Rockets test the timer before adding to it and bullets add first, so from equal values a
    // rocket volley comes one frame later.
    if (u.timer >= u.delay) {
      u.timer = 0;
      volley(u, EnemyAIScript::kRocketInterval);
    } else {
      u.timer += dt;
    }
  } else {
    u.timer += dt;
    if (u.timer >= u.delay) {
      u.timer = 0;
      sound(shootLength, 0.65f, 1.3f);
      volley(u, 0);
      // The copied delay sets only the wait before the first bullet volley; from then on the
      // interval is constant. Rocket units keep their delay.
      u.delay = EnemyAIScript::kBulletVolleyInterval;
    }
  }
}

// The first fire point at once, the rest `interval` seconds apart.
void StressBare::State::volley(Unit& u, float interval) {
  fire(u, 0);
  // The index is worked out from the address, so u must be an element of units. That vector does
  // not change size after copy().
  if (u.muzzles.size() > 1) volleys.push_back({static_cast<int>(&u - units.data()), 1, interval});
}

void StressBare::State::turret(Unit& u, float dt) {
  const Pose p = unitPose(u);
  const Vector3 at = p.at + p.turn * u.mount;
  // The pivot's direction to the aim point as Euler angles, x for pitch and y for yaw. yawV and
  // pitchV carry the smoothing's velocity from one frame to the next, which is why they are kept
  // in the unit.
  const Vector3 look = Quaternion::lookRotation(aim() - at).eulerAngles();
  u.yaw = mathf::smoothDampAngle(u.yaw, look.y, u.yawV, u.damp, dt, u.yawSpeed);
  u.pitch = mathf::smoothDampAngle(u.pitch, look.x, u.pitchV, u.damp, dt, u.pitchSpeed);
}

// Spends the frame's distance along the closed path and carries what is left past a point into the
// next leg. At speed 30 a frame covers 0.5: with the next point 0.2 away, the unit reaches it and
// goes 0.3 towards the one after.
void StressBare::State::follow(Unit& u, float dt) {
  float left = u.pathSpeed * dt;
  const int n = static_cast<int>(u.path.size());
  Vector3 heading;
  // The bound on hops ends the walk when points coincide, as such a leg uses up no distance.
  for (int hops = 0; hops <= n && left > 0; ++hops) {
    const Vector3 to = u.path[static_cast<size_t>(u.next)] - u.pose.at;
    const float gap = to.magnitude();
    // A leg of zero length has no direction, so the previous heading stands. If no leg gave one,
    // the unit keeps its turn.
    if (gap > 0) heading = to / gap;
    if (gap > left) {
      u.pose.at += heading * left;
      left = 0;
    } else {
      u.pose.at = u.path[static_cast<size_t>(u.next)];
      left -= gap;
      u.next = (u.next + 1) % n;
    }
  }
  if (heading.sqrMagnitude() > 0) u.pose.turn = Quaternion::lookRotation(heading);
  moveBodies(u.bodies, u.pose);
  // A carried unit's place depends on this one's, so its bodies are moved here right after the
  // carrier's.
  if (u.carried >= 0)
    moveBodies(units[static_cast<size_t>(u.carried)].bodies, unitPose(units[static_cast<size_t>(u.carried)]));
}

void StressBare::State::newWaypoint(Unit& u) {
  Flight& f = u.flight;
  // Draws until a point lies at least kMinWaypointStep from the current waypoint. After 100 failed
  // draws the old waypoint stays, so the loop cannot hang on a small range.
  for (int draw = 0; draw < 100; ++draw) {
    const Vector3 c =
        heli.at + Vector3(0, 0, f.hi.x * 0.5f) +
        Vector3(random.range(f.lo.x, f.hi.x), random.range(f.lo.y, f.hi.y), random.range(f.lo.z, f.hi.z));
    if (distance(c, f.waypoint) >= EnemyHeliOrFighterJetMovement::kMinWaypointStep) {
      f.waypoint = c;
      return;
    }
  }
}

void StressBare::State::flyFixed(Unit& u) {
  Flight& f = u.flight;
  const float d = distance(u.pose.at, heli.at);
  if (f.toggling && d < EnemyHeliOrFighterJetMovement::kChaseEnd) {
    f.toggling = false;
    newWaypoint(u);
  }
  // The flag is a request that fly() answers once and clears, so it is raised again in later steps
  // while the unit is still too far from the helicopter.
  if (!f.toggling && d > f.toggleAt) f.toggling = true;
}

void StressBare::State::fly(Unit& u, int index, float dt) {
  Flight& f = u.flight;
  Vector3& at = u.pose.at;
  const Vector3 forward = u.pose.turn * Vector3::forward();
  // The ray starts at an offset in world axes that does not turn with the unit. The unit's own
  // boxes are passed over, or the ray could end on them at once.
  const Vector3 origin = at + Vector3(1, 0, 4);
  const btVector3 a = bt(origin), b = bt(origin + forward * f.ray);
  RayPast ray(a, b, &bodies, index, nullptr);
  world.rayTest(a, b, ray);
  if (ray.hasHit()) {
    const int i = ray.m_collisionObject->getUserIndex();
    // A non-negative index leads to a Body; a negative one names the kind of shot whose box was
    // hit, and the answer comes from that kind's settings.
    const bool lifts = i >= 0
                           ? bodies[static_cast<size_t>(i)]->lifts && !bodies[static_cast<size_t>(i)]->player
                           : (i == kRocketBox        ? rocket.lifts
                              : i == kEnemyBulletBox ? enemyBullet.lifts
                                                     : playerBullet.lifts);
    if (lifts) {
      const Vector3 p = of(ray.m_hitPointWorld);
      // Only an obstacle within kClimbRange moves the waypoint: x and the raised y come from the
      // point hit, z from the centre of the obstacle's object.
      if (distance(p, at) < EnemyHeliOrFighterJetMovement::kClimbRange)
        f.waypoint = Vector3(p.x, p.y + EnemyHeliOrFighterJetMovement::kClimb,
                             of(ray.m_collisionObject->getWorldTransform().getOrigin()).z);
      f.ray = f.ray0;
    } else {
      f.ray = EnemyHeliOrFighterJetMovement::kLookAhead;
    }
  }
  const Vector3 to = f.waypoint - at;
  if (to.sqrMagnitude() > 1e-12f)
    u.pose.turn = slerp(u.pose.turn, Quaternion::lookRotation(to), f.homing * dt);
  if (distance(at, f.waypoint) < EnemyHeliOrFighterJetMovement::kReached) newWaypoint(u);
  if (distance(f.waypoint, heli.at) > f.maxFromPlayer) newWaypoint(u);
  // The unit moves along its nose, not straight at the waypoint, so with a limited turn it flies
  // in arcs.
  at += (u.pose.turn * Vector3::forward()) * (f.speed * dt);
  // The chase is taken up after the move, so the unit starts turning towards the helicopter in the
  // next frame.
  if (f.toggling) {
    f.waypoint = heli.at;
    f.toggling = false;
  }
  moveBodies(u.bodies, u.pose);
}

void StressBare::State::launch(int carrier) {
  Unit& c = units[static_cast<size_t>(carrier)];
  if (c.carried < 0) return;
  Unit& h = units[static_cast<size_t>(c.carried)];
  // The world pose has to be read before the link to the carrier is cut, because unitPose() needs
  // that link. Clearing carried afterwards makes later hits on the carrier return at the top.
  h.pose = unitPose(h);
  h.carrier = -1;
  h.active = true;
  c.carried = -1;
  if (h.flies) newWaypoint(h);
}

// Returns null for a kind without a box, so callers must be ready for a shot that has none. A
// spare box is reused before a new one is made.
btCollisionObject* StressBare::State::takeBox(ShotBox& kind, Vector3 at, Quaternion q, int tag) {
  if (!kind.present) return nullptr;
  btCollisionObject* box;
  if (spare.empty()) {
    boxes.push_back(std::make_unique<btCollisionObject>());
    box = boxes.back().get();
  } else {
    box = spare.back();
    spare.pop_back();
  }
  // Shots of one kind share the shape inside its ShotBox, which therefore has to stay at the same
  // address while they fly.
  box->setCollisionShape(&kind.shape);
  box->setWorldTransform(btTransform(bt(q), bt(at + q * kind.centre)));
  // Static and without contact response: ray tests can hit the box, but it pushes nothing.
  box->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  box->setUserIndex(tag);
  world.addCollisionObject(box, kStaticGroup, kMovingGroup);
  return box;
}

void StressBare::State::fire(Unit& u, int point) {
  const Pose p = unitPose(u);
  const Vector3 muzzle = p.at + p.turn * u.muzzles[static_cast<size_t>(point)];
  const Vector3 to = aim() - muzzle;
  // When the muzzle sits on the aim point there is no direction to look along, so the shot takes
  // the unit's own facing.
  const Quaternion facing = to.sqrMagnitude() > 1e-12f ? Quaternion::lookRotation(to) : p.turn;
  Shot s{};
  if (u.rockets) {
    // The life includes a tail after kLifetime. During it the rocket still moves and can still
    // hit, while listen() and voices() already leave it out.
    s = Shot{ShotKind::Rocket,
             muzzle,
             muzzle,
             muzzle,
             facing,
             rocketSpeed,
             0,
             EnemyRocket::kLifetime + EnemyRocket::kTail,
             EnemyRocket::kTurnRate,
             EnemyRocket::kDamage};
    s.guided = u.guided;
    s.box = takeBox(rocket, muzzle, facing, kRocketBox);
  } else {
    s = Shot{ShotKind::Bullet,
             muzzle,
             muzzle,
             muzzle,
             facing,
             EnemyBullet::kSpeed,
             0,
             EnemyBullet::kLifetime,
             EnemyBullet::kTurnRate,
             EnemyBullet::kDamage};
    s.box = takeBox(enemyBullet, muzzle, facing, kEnemyBulletBox);
  }
  shots.push_back(s);
}

void StressBare::State::moveShots(float dt) {
  const Vector3 goal = aim();
  for (size_t i = 0; i < shots.size();) {
    Shot& s = shots[i];
    s.age += dt;
    // A shot whose time is up is removed without moving or testing for a hit again.
    bool gone = s.age >= s.life;
    if (!gone) {
      const float reach = s.kind == ShotKind::PlayerBullet ? 2.5f : 3.0f;
      if (s.kind == ShotKind::PlayerBullet) {
        if (s.target >= 0) {
          const Body& t = *bodies[static_cast<size_t>(s.target)];
          const Vector3 at = t.unit >= 0 ? unitPose(units[static_cast<size_t>(t.unit)]) * t.objectAt
                                         : of(t.object.getWorldTransform().getOrigin());
          if ((at - s.at).sqrMagnitude() > 1e-12f) s.turn = Quaternion::lookRotation(at - s.at);
        }
      } else if (s.guided) {
        if ((goal - s.at).sqrMagnitude() > 1e-12f) s.turn = Quaternion::lookRotation(goal - s.at);
      } else if (s.turning && (goal - s.at).sqrMagnitude() > 1e-12f) {
        s.turn = slerp(s.turn, Quaternion::lookRotation(goal - s.at), s.turnRate * dt);
      }
      const Vector3 forward = s.turn * Vector3::forward();
      s.at += forward * (s.speed * dt);
      const ShotBox& kind = s.kind == ShotKind::Rocket   ? rocket
                            : s.kind == ShotKind::Bullet ? enemyBullet
                                                         : playerBullet;
      if (s.box) {
        s.box->setWorldTransform(btTransform(bt(s.turn), bt(s.at + s.turn * kind.centre)));
        world.updateSingleAabb(s.box);
      }
      // The ray looks ahead by a multiple of the distance just moved. A player bullet at 200
      // units/s moves 3.33 in a frame and tests 8.33 ahead, so it cannot step over a thin target
      // between frames.
      const float length = reach * distance(s.at, s.previous);
      const btVector3 a = bt(s.at), b = bt(s.at + forward * length);
      // No unit is passed over here, only the shot's own box. Another shot's box in the way ends
      // this shot too, without damage, since its index is negative.
      RayPast ray(a, b, &bodies, -1, s.box);
      world.rayTest(a, b, ray);
      if (ray.hasHit()) {
        gone = true;
        const int hit = ray.m_collisionObject->getUserIndex();
        if (s.kind == ShotKind::PlayerBullet) {
          // Damage counts only on the unit's own object. A hit on a child part ends the bullet and
          // changes nothing else. onRoot is set only for bodies that belong to a unit, so the
          // lookup below has a valid index.
          if (hit >= 0 && bodies[static_cast<size_t>(hit)]->onRoot) {
            Unit& u = units[static_cast<size_t>(bodies[static_cast<size_t>(hit)]->unit)];
            if (u.active) {
              u.health -= s.damage;
              launch(bodies[static_cast<size_t>(hit)]->unit);
            }
          }
        } else if (hit >= 0 && bodies[static_cast<size_t>(hit)]->player) {
          damage += s.damage;
          // Runs while the shot is still in the list, so struck() can find it among the nearest.
          struck(s);
        }
      }
      s.previous = s.at;
      // Close to its goal a bullet stops turning for good and flies straight on, so it can miss
      // and pass by.
      if (s.kind == ShotKind::Bullet && distance(goal, s.at) < EnemyBullet::kCloseRange) s.turning = false;
    }
    if (gone) {
      // The box is handed back before the swap, because s refers to slot i, which the last shot
      // then overwrites.
      if (s.box) {
        world.removeCollisionObject(s.box);
        spare.push_back(s.box);
      }
      shots[i] = shots.back();
      shots.pop_back();
    } else {
      ++i;
    }
  }
}

// A hit on the helicopter: the clink of a bullet, and the side it came from.
void StressBare::State::struck(const Shot& hitBy) {
  if (hitBy.kind == ShotKind::Bullet) sound(hitLength, 0.65f, 2);
  const Vector3 at = aim();
  const Shot* best = nullptr;
  // Squared distances are compared, so only enemy shots within 60 units of the aim point count.
  float bestD2 = 60 * 60;
  for (const Shot& s : shots) {
    if (s.kind == ShotKind::PlayerBullet) continue;
    const float d2 = (s.at - at).sqrMagnitude();
    if (d2 < bestD2) {
      bestD2 = d2;
      best = &s;
    }
  }
  if (!best) return;
  // The way the shot came from, seen in the camera's frame. The larger of the sideways and forward
  // parts picks one of four sides: (0.8, 0, -0.3) gives (1, 0), the right, and (0.2, 0, 0.9) gives
  // (0, -1), the front.
  const Vector3 v = camera().inverse().turn * -(best->turn * Vector3::forward());
  marker = std::abs(v.x) >= std::abs(v.z) ? Vector2{v.x < 0 ? -1.0f : 1.0f, 0}
                                          : Vector2{0, v.z > 0 ? 1.0f : -1.0f};
}

// The ear: every twentieth of a second, rockets newly in the air and shots
// that have passed close by, each heard once.
void StressBare::State::listen(float dt) {
  sinceListened += dt;
  if (sinceListened < listenEvery) return;
  sinceListened = 0;
  const Vector3 ear = aim();
  // The positions stay until the next pass, so between passes threatMarker() points to where a
  // guided rocket was last heard.
  threats.clear();
  for (Shot& s : shots) {
    if (s.kind == ShotKind::PlayerBullet) continue;
    const bool rocketShot = s.kind == ShotKind::Rocket;
    if (rocketShot && s.age >= EnemyRocket::kLifetime) continue;  // blown up, flying unseen
    if (rocketShot && s.guided) threats.push_back(s.at);
    // The first pass that meets a shot only marks it and stores its place. The test for passing
    // needs a stretch between two passes, so it starts with the next one.
    if (!s.heard) {
      s.heard = true;
      if (rocketShot) sound(launchLength, 0.7f, 1);
    } else if (!s.passed) {
      const Vector3 way = s.at - s.heardAt;
      const float len2 = way.sqrMagnitude();
      if (len2 > 1e-12f) {
        // along is where the ear falls on the stretch flown since the last pass, 0 at its start
        // and 1 at its end. From z 0 to 10 with the ear at (3, 0, 6) it is 0.6 and the gap is 3,
        // so the shot has passed. With the ear at z 12 it is 1.2: the shot is still approaching
        // and is tested again later.
        const float along = dot(ear - s.heardAt, way) / len2;
        const float range = rocketShot ? missilePass : bulletPass;
        if (along < 1 && (ear - (s.heardAt + way * std::max(0.0f, along))).sqrMagnitude() < range * range) {
          s.passed = true;
          sound(rocketShot ? missilePassLength : bulletPassLength, 0.65f, 2);
        }
      }
    }
    s.heardAt = s.at;
  }
}

// The rockets' motors follow them until they blow up, heard from the camera.
void StressBare::State::voices() {
  const Vector3 ear = camera().at;
  mix = 0;
  for (const Shot& s : shots) {
    const ShotBox& kind = s.kind == ShotKind::Rocket   ? rocket
                          : s.kind == ShotKind::Bullet ? enemyBullet
                                                       : playerBullet;
    if (!kind.voice || (s.kind == ShotKind::Rocket && s.age >= EnemyRocket::kLifetime)) continue;
    // Each source adds less with distance: 1 at the ear, 0.1 at 9 units.
    mix += 1 / (1 + distance(s.at, ear));
  }
}

void StressBare::State::radar() {
  for (Unit& u : units) {
    if (!u.active) continue;
    const Vector3 at = unitPose(u).at;
    // Height is ignored, and the direction below stays in world axes rather than turning with the
    // helicopter.
    const float d = std::hypot(at.x - heli.at.x, at.z - heli.at.z);
    float opacity = 1, r = d;
    if (d > radarReach) {
      if (radarHides || d > radarMax) {
        u.markVisible = false;
        continue;
      }
      r = radarReach;
      // Past the reach a marker sits on the rim and fades. With reach 250, maximum 500 and floor
      // 0.35, a unit at 375 gets 1 - 125 / 250 = 0.5, and one at 450 would get 0.2 but is held at
      // 0.35.
      if (radarFades) opacity = std::max(radarFaded, 1 - (d - radarReach) / (radarMax - radarReach));
    }
    u.markVisible = true;
    Vector2 dir{at.x - heli.at.x, at.z - heli.at.z};
    const float len = dir.magnitude();
    dir = len > 0 ? dir / len : Vector2{};
    // Distance scales to the inner radius less half a marker, which keeps the marker inside the
    // map. With radius 57, marker 15 and reach 250, a unit 125 away lands 24.75 from the centre.
    u.markAt = dir * ((radarReach > 0 ? r / radarReach : 0) * (radarInner - u.markerSize / 2));
    u.markOpacity = opacity;
  }
}

// Projects a world point to pixels, with y counted upwards from the bottom; callers flip it for
// the GUI. It fails only for points level with or behind the camera, so a point off to the side
// returns true with coordinates outside the screen.
bool StressBare::State::onScreen(Vector3 at, const Pose& eye, float& sx, float& sy) const {
  const Vector3 v = eye.turn.inverse() * (at - eye.at);
  if (v.z <= 0) return false;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The field of view is vertical, so the aspect ratio enters only in x. At 60 degrees a point 10
  // ahead and about 5.77 up falls on the top edge.
  const float half = std::tan(fov * 0.5f * mathf::kDeg2Rad);
  sx = (0.5f + 0.5f * v.x / (v.z * half * w / h)) * w;
  sy = (0.5f + 0.5f * v.y / (v.z * half)) * h;
  return true;
}

bool StressBare::State::underHud(float x, float y, float w, float h) const {
  // Rectangles that merely touch do not count as overlapping.
  for (const Rect& r : hud)
    if (x < r.xMax() && r.x < x + w && y < r.yMax() && r.y < y + h) return true;
  return false;
}

void StressBare::State::overlay(const Unit& u, const Pose& eye) {
  const Vector3 at = unitPose(u).at;
  if (distance(at, heli.at) > u.range + EnemyAIScript::kOverlayReach) return;
  if (!(dot((at - eye.at).normalized(), eye.turn * Vector3::forward()) > EnemyAIScript::kOverlayCone)) return;
  float sx, sy;
  if (!onScreen(at, eye, sx, sy)) return;
  const float h = static_cast<float>(Screen::height()), f = u.health / u.total;
  const float bx = sx - barW / 10, by = (h - sy) - 13 * barH / 5;
  // The bar's width follows the health fraction: half health and a barW of 200 give 20 pixels. If
  // the HUD covers the bar or the arrow, neither is counted.
  if (underHud(bx, by, f * 0.2f * barW, 0.3f * barH)) return;
  const float ax = sx - barW / 14, ay = (h - sy) - 18 * barH / 5;
  if (u.arrow && underHud(ax, ay, f * 0.15f * barW, 0.6f * barH)) return;
  overlays += u.arrow ? 2 : 1;
}

void StressBare::State::lockOn(const Pose& eye) {
  // The list of candidates is rebuilt only every kLockRefreshFrames calls, starting with the
  // first. The angles and marks below use it in each frame with the units' current poses.
  if (lockFrame++ % HeliWeapons::kLockRefreshFrames == 0) {
    lockable.clear();
    const float r = 500;
    struct Near : btBroadphaseAabbCallback {
      std::vector<const btCollisionObject*> found;
      bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
      }
    } near;
    near.found.reserve(8192);
    broadphase.aabbTest(bt(heli.at - Vector3(r, r, r)), bt(heli.at + Vector3(r, r, r)), near);
    for (const btCollisionObject* o : near.found) {
      const int i = o->getUserIndex();
      if (i < 0) continue;
      const Body& b = *bodies[static_cast<size_t>(i)];
      if (b.unit < 0 || !b.onRoot || !units[static_cast<size_t>(b.unit)].active) continue;
      btVector3 lo, hi;
      o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
      const Vector3 c = heli.at;
      // The broadphase query covers a cube, so its corners reach beyond r. The point of the body's
      // box nearest the helicopter settles it: an offset of (400, 400, 0) is inside the cube but
      // 566 away, and is dropped.
      const Vector3 q(std::clamp(c.x, lo.x(), hi.x()), std::clamp(c.y, lo.y(), hi.y()),
                      std::clamp(c.z, lo.z(), hi.z()));
      if ((q - c).sqrMagnitude() <= r * r) lockable.push_back(b.unit);
    }
  }
  lockedUnit = -1;
  float best = 0;
  const Vector3 back = -(heli.turn * Vector3::forward());
  const Vector3 view = eye.turn * Vector3::forward();
  const float h = static_cast<float>(Screen::height());
  auto mark = [&](Vector3 at) {
    // A cosine of 0.5 admits points within 60 degrees of the view axis.
    if (dot((at - eye.at).normalized(), view) <= 0.5f) return;
    float sx, sy;
    if (!onScreen(at, eye, sx, sy)) return;
    if (underHud(sx - lockW / 7, h - sy - lockH / 7, 0.3f * lockW, 0.3f * lockH)) return;
    ++overlays;
  };
  for (int i : lockable) {
    const Vector3 at = unitPose(units[static_cast<size_t>(i)]).at;
    // Both vectors are reversed, which leaves the angle the same as between the helicopter's nose
    // and the direction to the unit. The smallest angle inside the cone becomes the lock.
    const float off = angle(back, heli.at - at);
    if (off < HeliWeapons::kLockCone) {
      if (best == 0 || off < best) {
        best = off;
        lockedUnit = i;
      }
      mark(at);
    }
  }
  // The locked unit gets a second mark on top of the one it got as a candidate.
  if (lockedUnit >= 0) mark(unitPose(units[static_cast<size_t>(lockedUnit)]).at);
}

// The edge marker towards the nearest guided shot, kept off the HUD.
void StressBare::State::threatMarker(const Pose& eye) {
  if (threats.empty()) return;
  const Vector3 at = aim();
  const Vector3 nearest = *std::min_element(threats.begin(), threats.end(), [at](Vector3 a, Vector3 b) {
    return (a - at).sqrMagnitude() < (b - at).sqrMagnitude();
  });
  const Vector3 v = eye.turn.inverse() * (nearest - eye.at);
  // Screen y runs downwards here, hence the sign change.
  Vector2 d{v.x, -v.y};
  const float len = std::max(1e-3f, std::sqrt(d.x * d.x + d.y * d.y));
  d = {d.x / len, d.y / len};
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float half = 24;
  // The distance from the screen's centre to its edge along d, less half a marker, whichever side
  // is met first. On 1920 x 1080 with d = (0.6, 0.8) the sides give 1560 and 645, so the marker
  // starts at (387, 516). A component near zero never meets its side and gets a huge distance.
  float r = std::min(std::abs(d.x) > 1e-6f ? (w / 2 - half) / std::abs(d.x) : 1e9f,
                     std::abs(d.y) > 1e-6f ? (h / 2 - half) / std::abs(d.y) : 1e9f);
  // Steps inwards 4 pixels at a time until the marker's square is clear of the HUD. If no place
  // is, r drops to zero or below and the marker ends at the centre.
  for (; r > 0; r -= 4)
    if (!underHud(w / 2 + d.x * r - half, h / 2 + d.y * r - half, 2 * half, 2 * half)) break;
  marker = {d.x * std::max(r, 0.0f), d.y * std::max(r, 0.0f)};
}

}  // namespace kestrel::bench
