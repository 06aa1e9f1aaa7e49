/*
 * Turns the camera's view and the fire buttons into aimed shots, and marks and locks enemy units
 * on the screen. In each frame of play Update counts the cooldowns down and then lets aim work out
 * the aim point in hitForFire and, with automatic fire, the swept object in currentHitObject; the
 * shots started afterwards read both. Bursts and salvos are routines that outlast the frame, so
 * their later shots use whatever the aim is by then. The GUI pass sets targetEnemy, which a
 * missile steers at in preference to the swept object. Awake has to run first, because it finds
 * the camera and the managers the rest relies on.
 */
#include "weapons/heli_weapons.h"

#include <string>

#include "enemies/enemy_ai_script.h"
#include "mission/game_manager.h"
#include "mission/hud_area.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/gui.h"
#include "sound/sound_manager.h"
#include "weapons/bullet_script.h"
#include "weapons/crosshair.h"
#include "weapons/missile_script.h"

namespace kestrel {
namespace {

// Off and then on, so that an object still active from the last shot goes through a new
// activation. An unset effect is skipped and the weapon fires without it.
void restart(const Ref<GameObject>& effect) {
  if (GameObject* g = effect.get()) {
    g->setActive(false);
    g->setActive(true);
  }
}

// Throws instead of returning null, so the launch code can write to the script at once. The
// message carries the object's path, which leads to the template lacking the script.
MissileScript& missileOf(GameObject& missile) {
  MissileScript* m = missile.getComponent<MissileScript>();
  if (!m) throw MissingReference("the missile '" + missile.path() + "' has no MissileScript");
  return *m;
}

}  // namespace

// Only checks that two ancestors exist: placed three levels down, this would take the object just
// under the root for the helicopter.
void HeliWeapons::Awake() {
  Transform* parent = transform().parent();
  Transform* root = parent ? parent->parent() : nullptr;
  if (!root)
    throw MissingReference("HeliWeapons on '" + gameObject().path() +
                           "' is not two levels below a helicopter");
  _heli = root->gameObject();
  // MyCamera stays null when nothing carries the tag, and aim dereferences it every frame, so play
  // needs a tagged camera with a Camera component.
  GameObject* camera = world().findWithTag("MainCamera");
  MyCamera = camera ? camera->getComponent<Camera>() : nullptr;
  gameManager = world().findObjectOfType<GameManager>();
  // These two go together: false means side 0 and true means side 1. FireRockets flips the flag
  // and derives the side from it.
  togglingForMissile = false;
  iii = 0;
  LoadResourcesBulletsAndBombs();
}

// Sets the detection distance and the three hiding times to fixed values, so whatever those four
// fields held before Awake is lost.
void HeliWeapons::LoadResourcesBulletsAndBombs() {
  // A negative kind turns into a huge unsigned number here, so the one size test catches it as
  // well and leaves the template null.
  const size_t kind = static_cast<size_t>(MissileType);
  Missiletemplate = kind < AllMissiles.size() ? AllMissiles[kind] : nullptr;
  soundManager = world().findObjectOfType<SoundManager>();
  AutoDetectionDistance = 500;
  FastMissileReloadTime = 1;
  MedMissileReloadTime = 1;
  SlowMissileReloadTime = 1;
  if (GameObject* flash = MuzzleFlash.get()) flash->setActive(false);
}

void HeliWeapons::Start() {
  gameManager->EnableDisableMissileBtns(IsFastMissile, IsMidiumMissile, IsSlowMissile);
}

// Outside play nothing moves on: the cooldowns stand still and the last aim is kept.
void HeliWeapons::Update() {
  if (gameManager->CurrentGameState != GameManager::GameState::GamePlay) return;

  const float dt = Time::deltaTime();
  // A cooldown may end a little below zero, which the tests for <= 0 accept: 0.01 s left and a
  // frame of 0.016 s give -0.006, ready to fire. The overshoot is not carried over, since firing
  // assigns the full reload time.
  for (float* cooldown : {&_curBulletReload, &_curBombReload, &_curRocketReload})
    if (*cooldown > 0) *cooldown -= dt;

  // Has to come before the triggers, which read this frame's isMachineGunFire, swept object and
  // aim point.
  aim();

  if ((Input::getButton("MachineGun") || isMachineGunFire) && _curBulletReload <= 0 &&
      !FireBulletsPivot.empty()) {
    // The cooldown starts with the burst, not after it. With 4 muzzles the last bullet leaves
    // about 0.15 s after the first, so a shorter BulletReloadTime makes bursts overlap.
    startRoutine(FireNumberOfBullets(kBulletInterval));
    restart(MuzzleFlash);
    _curBulletReload = BulletReloadTime;
  }

  if (Input::getButton("BombFire") && _curBombReload <= 0 && !FireBombPivot.empty()) {
    // All the bombs drop in the same frame, unlike the bullets of a burst. Each point is turned
    // before its bomb is made, because the bomb takes over the point's rotation.
    for (const Ref<GameObject>& pivot : FireBombPivot) {
      Transform& point = pivot->transform();
      pointAtTarget(point);
      if (GameObject* bomb = BombTemplate.get())
        world().instantiate(*bomb, point.position(), point.rotation());
      // The sound manager checks the sound switch itself.
      if (SoundManager* sound = soundManager.get()) sound->PlayBombFireSound();
    }
    restart(MuzzleFlash);
    _curBombReload = BombReloadTime;
  }

  // The kind is chosen even while the cooldown runs; only the launch waits for it. With several
  // buttons pressed in one frame the smallest kind wins.
  const bool small = Input::getButtonDown("Missile1");
  const bool medium = Input::getButtonDown("Missile2");
  const bool big = Input::getButtonDown("Missile3");
  if (small)
    MissileType = StingMissileType::SmartAndFast;
  else if (medium)
    MissileType = StingMissileType::MediumAndMediumSpeed;
  else if (big)
    MissileType = StingMissileType::FatAndSlow;
  // Each launch of a salvo reads MissileType anew, so a press during a salvo changes the kind of
  // the missiles still to come.
  if ((small || medium || big) && _curRocketReload <= 0) {
    if (!FireStingMissilePivot.empty()) startRoutine(FireNumberOfMissiles());
    _curRocketReload = RocketReloadTime;
  }
}

void HeliWeapons::aim() {
  Camera& camera = *MyCamera;
  const Transform& view = camera.transform();
  origin = view.position();
  // The lifts are added along the world's vertical. For a level view (0, 0, 1) the fire direction
  // becomes (0, 0.163, 1), about 9 degrees up, and the sweep's (0, 0.11, 1), about 6 degrees.
  const Vector3 forward = view.forward();
  direction = forward + kSweepLift;
  directionForFire = forward + kFireLift;
  ray = camera.viewportPointToRay(kAimViewport);
  // A miss still has to leave an aim point, since the weapons turn to it whenever nothing was
  // swept. The hit is cleared first so that nothing of an earlier one remains, then the point is
  // put 900 units along the viewport ray.
  if (!Physics::raycast(origin, directionForFire, kAimRange, hitForFire)) {
    hitForFire = RaycastHit{};
    hitForFire.point = ray.getPoint(kAimRange);
  }

  if (!UseAutoBulletFire) return;
  RaycastHit found;
  // The radius used here was worked out from the previous frame's result.
  if (Physics::sphereCast(origin, sphereRadius, direction, maxDistance, found, layerMask.value)) {
    currentHitObject = found.gameObject();
    currentHitDistacne = found.distance;
    isMachineGunFire = true;
  } else {
    // A miss counts as a hit at full range and so gives the widest next sweep. With
    // SetSphereRadius 3, a maxDistance of 400 gives 400 / 40 * 3 = 30, while a hit at 80 gives 6.
    currentHitObject = nullptr;
    currentHitDistacne = maxDistance;
    isMachineGunFire = false;
  }
  // Far hits widen the next sweep, so distant targets are as easy to catch as near ones.
  sphereRadius = currentHitDistacne / 40 * SetSphereRadius;
}

// Goes by the object's present position, not by the spot where the sweep touched it, so a moving
// object is followed between sweeps.
void HeliWeapons::pointAtTarget(Transform& point) const {
  if (GameObject* object = currentHitObject.get())
    point.lookAt(object->transform().position());
  else
    point.lookAt(hitForFire.point);
}

// Every launch at the aim point changes the side, so the list needs two entries; with one, the
// second such launch throws here.
GameObject& HeliWeapons::launchPoint(int side) const {
  if (side < 0 || static_cast<size_t>(side) >= FireStingMissilePivot.size())
    throw MissingReference("HeliWeapons on '" + gameObject().path() + "' has no missile launch point " +
                           std::to_string(side));
  return *FireStingMissilePivot[side];
}

// One bullet per muzzle in list order, with a wait after each. Index and size are read again after
// every wait, so no iterator has to survive the suspension.
Routine HeliWeapons::FireNumberOfBullets(float DelayTime) {
  for (size_t i = 0; i < FireBulletsPivot.size(); ++i) {
    if (SoundManager* sound = soundManager.get()) sound->PlayBulletFireSound();
    Transform& muzzle = FireBulletsPivot[i]->transform();
    // The aim is read for every bullet: later bullets follow it.
    pointAtTarget(muzzle);
    if (GameObject* shot = bulletTemplate.get()) {
      // The target makes the bullet follow the object; without one it keeps the direction the
      // muzzle had. A template without a BulletScript is accepted here, unlike a missile without
      // its script.
      GameObject& bullet = world().instantiate(*shot, muzzle.position(), muzzle.rotation());
      if (GameObject* object = currentHitObject.get())
        if (BulletScript* script = bullet.getComponent<BulletScript>()) script->target = object;
    }
    co_await wait(DelayTime);
  }
}

// Each missile gets a routine of its own. FireRockets changes the side before its first wait, so
// the next launch, 0.25 s later, already reads the new one.
Routine HeliWeapons::FireNumberOfMissiles() {
  for (int i = 0; i < NumberOfMissileFiredAtOnce; ++i) {
    startRoutine(FireRockets());
    co_await wait(kSalvoInterval);
  }
}

Routine HeliWeapons::FireRockets() {
  const int side = iii;
  const int kind = static_cast<int>(MissileType);
  // Keeps the index within the three-element arrays below. An unknown kind leaves Missiletemplate
  // as it was and touches no pylon.
  if (kind >= 0 && kind <= 2) {
    Missiletemplate = static_cast<size_t>(kind) < AllMissiles.size() ? AllMissiles[kind] : nullptr;
    if (SoundManager* sound = soundManager.get()) sound->PlayMissileFireSound(11 + kind);
    const std::vector<Ref<GameObject>>* pylons[] = {&SmallMissileModel, &MediumMissileModel,
                                                    &BigMissileModel};
    const float hidden[] = {FastMissileReloadTime, MedMissileReloadTime, SlowMissileReloadTime};
    const std::vector<Ref<GameObject>>& models = *pylons[kind];
    // The launch point moves to the pylon model, so that the missile appears where the model
    // disappears. Without a model for this side the point stays where it is.
    if (static_cast<size_t>(side) < models.size())
      if (GameObject* model = models[side].get()) {
        startRoutine(SetObjectActive(models[side], hidden[kind], true));
        launchPoint(side).transform().setPosition(model->transform().position());
      }
  }

  if (GameObject* object = currentHitObject.get()) {
    if (GameObject* shot = Missiletemplate.get()) {
      Transform& point = launchPoint(side).transform();
      point.lookAt(object->transform().position());
      GameObject& missile = world().instantiate(*shot, point.position(), point.rotation());
      MissileTemp = missile;
      // The missile starts out facing the swept object but steers at the locked unit when there is
      // one, so the two may differ.
      missileOf(missile).target = targetEnemy ? targetEnemy : currentHitObject;
    }
    // Keeps the template's start delay and this side.
    co_return;
  }

  GameObject* shot = Missiletemplate.get();
  if (!shot) co_return;
  Transform& point = launchPoint(side).transform();
  point.lookAt(hitForFire.point);
  GameObject& missile = world().instantiate(*shot, point.position(), point.rotation());
  MissileTemp = missile;
  MissileScript& script = missileOf(missile);
  // A missile steers at an object, not at a point. Without a lock an empty object is therefore put
  // at the aim point, and IsTempTarget marks it as the missile's to remove.
  if (targetEnemy) {
    script.target = targetEnemy;
  } else {
    GameObject& stand = world().createObject("TempTargetForMissile");
    stand.transform().setPosition(hitForFire.point);
    script.target = stand;
    script.IsTempTarget = true;
  }
  switch (MissileType) {
    case StingMissileType::SmartAndFast: script.StayDelayTimeAfterFire = StayDelayTimeAfterFireFast; break;
    case StingMissileType::MediumAndMediumSpeed:
      script.StayDelayTimeAfterFire = StayDelayTimeAfterFireMedium;
      break;
    case StingMissileType::FatAndSlow: script.StayDelayTimeAfterFire = StayDelayTimeAfterFireSlow; break;
  }
  // The sides alternate 0, 1, 0 and so on, but only for launches that get this far: those at a
  // swept object return earlier.
  togglingForMissile = !togglingForMissile;
  iii = togglingForMissile ? 1 : 0;
  co_await wait(0);
}

// SetTrue is the state at the end; the opposite applies during the delay. The reference is taken
// by value because the routine outlives the call, and it is read again after the wait because the
// object may have gone by then.
Routine HeliWeapons::SetObjectActive(Ref<GameObject> obj, float TimeDelay, bool SetTrue) {
  if (GameObject* g = obj.get()) g->setActive(!SetTrue);
  co_await wait(TimeDelay);
  if (GameObject* g = obj.get()) g->setActive(SetTrue);
}

// ---- lock-on ------------------------------------------------------------------------

void HeliWeapons::OnGUI() {
  if (gameManager->CurrentGameState != GameManager::GameState::GamePlay || !AutoDetectEnemies) return;
  EnemiesDetection();
}

// The candidates are gathered every 20 frames, but the angles and the lock are worked out on each
// call. A unit destroyed in between can stay listed until the next gathering.
void HeliWeapons::EnemiesDetection() {
  if (Time::frameCount() % kLockRefreshFrames == 0) {
    TargetedObjects.clear();
    Physics::overlapSphere(transform().position(), AutoDetectionDistance, nearby_);
    for (Collider* c : nearby_) {
      const EnemyAIScript* unit = c->gameObject().getComponent<EnemyAIScript>();
      if (unit && !unit->isDestroyed && unit->enabled()) TargetedObjects.push_back(c->gameObject());
    }
  }
  if (TargetedObjects.empty()) {
    targetEnemy = nullptr;
    return;
  }
  tempAngle = 0;
  AngleNumber = -1;
  // Both vectors are reversed, so the angle equals the one between the nose and the direction to
  // the unit: 0 for a unit dead ahead, 90 for one abeam.
  const Vector3 backward = -transform().forward();
  const Vector3 heli = _heli->transform().position();
  for (size_t i = 0; i < TargetedObjects.size(); ++i) {
    GameObject* candidate = TargetedObjects[i].get();
    if (!candidate) continue;
    const float off = angle(backward, heli - candidate->transform().position());
    if (off < kLockCone) {
      // A best angle of exactly 0 counts as none yet.
      if (tempAngle == 0 || off < tempAngle) {
        tempAngle = off;
        AngleNumber = static_cast<int>(i);
      }
      DrawTargetLockon(candidate->transform(), TargetLockOnTexture);
    }
  }
  // The best unit is drawn a second time, over its ordinary mark. Its entry was found non-null in
  // the loop above.
  if (AngleNumber >= 0) {
    GameObject& best = *TargetedObjects[AngleNumber];
    DrawTargetLockon(best.transform(), TargetLockedTexture);
    targetEnemy = best;
  } else {
    targetEnemy = nullptr;
  }
}

// Only draws: each early return drops the mark and leaves targetEnemy as it is.
void HeliWeapons::DrawTargetLockon(Transform& aimtarget, const Asset<Picture>& texture) {
  CurrentCamera = MyCamera;
  Camera* camera = CurrentCamera.get();
  if (!camera || !camera->enabled() || !texture) return;
  const Transform& view = camera->transform();
  const Vector3 toUnit = (aimtarget.position() - view.position()).normalized();
  // Within 60 degrees of the view direction.
  if (dot(toUnit, view.forward()) <= 0.5f) return;
  const Vector3 p = camera->worldToScreenPoint(aimtarget.position());
  // Both pictures take their size from the locked one, so the two marks of the best unit coincide.
  // It has to be set even when the other picture is drawn.
  const Picture& size = *TargetLockedTexture;
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  const float sh = static_cast<float>(Screen::height());
  // Screen y counts from the bottom and GUI y from the top, hence sh - p.y. For a 100 x 100
  // picture at (400, 300) on a screen 720 high, the mark is 30 x 30 at about (385.7, 405.7),
  // nearly centred on the unit.
  const Rect mark(p.x - w / 7, sh - p.y - h / 7, 0.3f * w, 0.3f * h);
  // Kept off the HUD's controls and counters; the lock itself stands.
  if (gameManager && HudArea::covers(*gameManager, mark)) return;
  GUI::drawTexture(mark, *texture);
}

// hitForFire and ray are left out; aim works both out anew in each frame of play.
void HeliWeapons::describe(TypeBuilder<HeliWeapons>& b) {
  KESTREL_FIELD(b, AutoDetectEnemies);
  KESTREL_FIELD(b, UseAutoBulletFire);
  KESTREL_FIELD(b, IsFastMissile);
  KESTREL_FIELD(b, IsMidiumMissile);
  KESTREL_FIELD(b, IsSlowMissile);
  // These numbers have to match StingMissileType, whose values also index AllMissiles and pick the
  // pylon list.
  b.field<&HeliWeapons::MissileType>("MissileType",
                                     {{"SmartAndFast", 0}, {"MediumAndMediumSpeed", 1}, {"FatAndSlow", 2}});
  KESTREL_FIELD(b, MuzzleFlash);
  KESTREL_FIELD(b, FireBulletsPivot);
  KESTREL_FIELD(b, FireBombPivot);
  KESTREL_FIELD(b, FireStingMissilePivot);
  KESTREL_FIELD(b, SmallMissileModel);
  KESTREL_FIELD(b, MediumMissileModel);
  KESTREL_FIELD(b, BigMissileModel);
  KESTREL_FIELD(b, AllMissiles);
  KESTREL_FIELD(b, NumberOfMissileFiredAtOnce);
  KESTREL_FIELD(b, RocketReloadTime);
  KESTREL_FIELD(b, FastMissileReloadTime);
  KESTREL_FIELD(b, MedMissileReloadTime);
  KESTREL_FIELD(b, SlowMissileReloadTime);
  KESTREL_FIELD(b, _curRocketReload);
  KESTREL_FIELD(b, BulletReloadTime);
  KESTREL_FIELD(b, BombReloadTime);
  KESTREL_FIELD(b, StayDelayTimeAfterFireFast);
  KESTREL_FIELD(b, StayDelayTimeAfterFireMedium);
  KESTREL_FIELD(b, StayDelayTimeAfterFireSlow);
  KESTREL_FIELD(b, _curBulletReload);
  KESTREL_FIELD(b, _curBombReload);
  KESTREL_FIELD(b, togglingForMissile);
  KESTREL_FIELD(b, _heli);
  KESTREL_FIELD(b, isMachineGunFire);
  KESTREL_FIELD(b, bulletTemplate);
  KESTREL_FIELD(b, BombTemplate);
  KESTREL_FIELD(b, Missiletemplate);
  KESTREL_FIELD(b, MissileTemp);
  KESTREL_FIELD(b, MyCamera);
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, currentHitObject);
  KESTREL_FIELD(b, targetEnemy);
  KESTREL_FIELD(b, maxDistance);
  KESTREL_FIELD(b, SetSphereRadius);
  KESTREL_FIELD(b, sphereRadius);
  KESTREL_FIELD(b, currentHitDistacne);
  KESTREL_FIELD(b, layerMask);
  KESTREL_FIELD(b, origin);
  KESTREL_FIELD(b, direction);
  KESTREL_FIELD(b, directionForFire);
  KESTREL_FIELD(b, soundManager);
  KESTREL_FIELD(b, iii);
  KESTREL_FIELD(b, AutoDetectionDistance);
  KESTREL_FIELD(b, TargetedObjects);
  KESTREL_FIELD(b, tempAngle);
  KESTREL_FIELD(b, AngleNumber);
  KESTREL_FIELD(b, TargetLockedTexture);
  KESTREL_FIELD(b, TargetLockOnTexture);
  KESTREL_FIELD(b, CurrentCamera);
}

// The bullet and missile scripts belong here too, since the firing code looks them up on the
// objects it spawns.
void registerWeaponsComponents(ComponentRegistry& registry) {
  registry.add<HeliWeapons>();
  registry.add<Crosshair>();
  registry.add<BulletScript>();
  registry.add<MissileScript>();
}

}  // namespace kestrel
