#pragma once
// The player helicopter's weapons, two levels below the helicopter's root:
// every frame of play it works out where the weapons point (an aim point in
// front of the main camera and, with automatic fire, an object found by a
// sphere sweep), fires gun bursts and bomb volleys while their buttons are
// held and missile salvos on a missile button's press. In the GUI pass its
// lock-on cone marks the enemy units ahead and locks the nearest to the nose
// for the missiles.
//
// There is no ammunition: cooldowns and routines alone pace the firing.

#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/ray.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/physics/physics.h"
#include "platform/ui/picture.h"

namespace kestrel {

class ComponentRegistry;
class GameManager;
class SoundManager;

class HeliWeapons : public Component {
  KESTREL_COMPONENT(HeliWeapons)
 public:
  enum class StingMissileType : int { SmartAndFast = 0, MediumAndMediumSpeed = 1, FatAndSlow = 2 };

  // Aim rays from the camera: the auto-aim sweep's and the weapons' slant upward.
  static constexpr Vector3 kSweepLift{0, 0.11f, 0};
  static constexpr Vector3 kFireLift{0, 0.163f, 0};
  static constexpr float kAimRange = 900;
  static constexpr Vector3 kAimViewport{0.5f, 0.66f, 0};
  static constexpr float kBulletInterval = 0.05f;  // seconds between the bullets of a burst
  static constexpr float kSalvoInterval = 0.25f;   // seconds between the missiles of a salvo
  static constexpr float kLockCone = 40;           // degrees off the nose
  static constexpr int kLockRefreshFrames = 20;

  bool AutoDetectEnemies = false;
  bool UseAutoBulletFire = false;
  bool IsFastMissile = true;
  bool IsMidiumMissile = true;
  bool IsSlowMissile = true;
  StingMissileType MissileType = StingMissileType::SmartAndFast;
  Ref<GameObject> MuzzleFlash;
  std::vector<Ref<GameObject>> FireBulletsPivot;       // gun muzzles
  std::vector<Ref<GameObject>> FireBombPivot;          // bomb release points
  std::vector<Ref<GameObject>> FireStingMissilePivot;  // launch points, sides 0 and 1
  std::vector<Ref<GameObject>> SmallMissileModel;      // pylon models by side, per kind
  std::vector<Ref<GameObject>> MediumMissileModel;
  std::vector<Ref<GameObject>> BigMissileModel;
  std::vector<Ref<GameObject>> AllMissiles;  // templates by kind
  int NumberOfMissileFiredAtOnce = 2;
  float RocketReloadTime = 0;       // seconds between salvos
  float FastMissileReloadTime = 1;  // how long a launched pylon model stays hidden, per kind
  float MedMissileReloadTime = 1;
  float SlowMissileReloadTime = 1;
  float _curRocketReload = 0;
  float BulletReloadTime = 0;                // seconds between bursts
  float BombReloadTime = 0;                  // seconds between volleys
  float StayDelayTimeAfterFireFast = 0.05f;  // start delay of aim-point launches, per kind
  float StayDelayTimeAfterFireMedium = 0.1f;
  float StayDelayTimeAfterFireSlow = 0.15f;
  float _curBulletReload = 0;
  float _curBombReload = 0;
  bool togglingForMissile = false;
  Ref<GameObject> _heli;  // the helicopter's root
  bool isMachineGunFire = false;
  Ref<GameObject> bulletTemplate;
  Ref<GameObject> BombTemplate;
  Ref<GameObject> Missiletemplate;
  Ref<GameObject> MissileTemp;  // the missile spawned last
  Ref<Camera> MyCamera;
  Ref<GameManager> gameManager;
  Ref<GameObject> currentHitObject;  // found by this frame's sweep
  Ref<GameObject> targetEnemy;       // locked by the lock-on pass
  float maxDistance = 0;             // range of the sweep
  float SetSphereRadius = 3;
  float sphereRadius = 0;
  float currentHitDistacne = 0;
  LayerMask layerMask;  // what the sweep can find
  Vector3 origin;
  Vector3 direction;
  Vector3 directionForFire;
  RaycastHit hitForFire;  // its point is the aim point
  Ray ray;
  Ref<SoundManager> soundManager;  // optional: no sound without one
  int iii = 0;                     // launch side of the next missile

  // Lock-on.
  float AutoDetectionDistance = 500;
  std::vector<Ref<GameObject>> TargetedObjects;
  float tempAngle = 0;
  int AngleNumber = -1;
  Asset<Picture> TargetLockedTexture;
  Asset<Picture> TargetLockOnTexture;
  Ref<Camera> CurrentCamera;

  void Awake();
  void Start();
  void Update();
  void OnGUI();

  void LoadResourcesBulletsAndBombs();
  Routine FireNumberOfBullets(float DelayTime);
  Routine FireNumberOfMissiles();
  Routine FireRockets();
  Routine SetObjectActive(Ref<GameObject> obj, float TimeDelay, bool SetTrue);
  void EnemiesDetection();
  void DrawTargetLockon(Transform& aimtarget, const Asset<Picture>& texture);

  static void describe(TypeBuilder<HeliWeapons>& b);

 private:
  void aim();
  // Turns a muzzle, release or launch point to the auto-aim object, else the aim point.
  void pointAtTarget(Transform& point) const;
  GameObject& launchPoint(int side) const;
  std::vector<Collider*> nearby_;  // scratch of the candidate refresh
};

void registerWeaponsComponents(ComponentRegistry& registry);

}  // namespace kestrel
