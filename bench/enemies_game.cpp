#include "enemies_game.h"

#include <cstdio>
#include <string>

#include "enemies/enemy_ai_script.h"
#include "enemies/enemy_bullet.h"
#include "enemies/enemy_heli_or_fighter_jet_movement.h"
#include "enemies/enemy_rocket.h"
#include "enemies/turret.h"
#include "enemies_scene.h"
#include "helicopter/helicopter_controller.h"
#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "mission/hud_area.h"
#include "mission/values_setting_script.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/runner/launch_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "radar/inner_map.h"
#include "radar/map_arrow.h"
#include "radar/map_canvas_controller.h"
#include "radar/marker_group.h"

namespace kestrel::bench {
namespace {

using Enemy = EnemyAIScript::Enemy;

Enemy enemyOf(UnitKind k) {
  switch (k) {
    case UnitKind::Tank: return Enemy::Tank;
    case UnitKind::Soldier: return Enemy::Soldier;
    case UnitKind::Tower: return Enemy::WatchTower;
    case UnitKind::Truck: return Enemy::Truck;
    case UnitKind::Boat: return Enemy::PatrolBoat;
    case UnitKind::Warship: return Enemy::MedWarship;
    case UnitKind::Heli: return Enemy::Helicopter;
  }
  // Reached only by a value outside the listed kinds; the switch has no default.
  return Enemy::TempEnemy;
}

GameObject& object(World& w, const char* name, Transform* parent = nullptr) {
  return w.createObject(name, parent);
}

GameObject& shotTemplate(World& w, const char* name, bool rocket) {
  GameObject& t = w.createTemplate(name);
  t.setLayer(Layers::nameToLayer("Projectile"));
  BoxCollider& box = t.addComponent<BoxCollider>();
  box.setTrigger(true);
  if (rocket) {
    t.addComponent<EnemyRocket>().MissileSpeedOffSet = 20;
    box.setSize(Vector3(0.3f, 0.3f, 1.9f));
    // The body and the trail a rocket hides when it blows up.
    w.createTemplate("Model", &t.transform());
    w.createTemplate("Trail", &t.transform());
  } else {
    // Only bullets get this tag, matching the user index that marks bullet boxes in the bare
    // model.
    t.setTag("bullet");
    t.addComponent<EnemyBullet>();
    box.setSize(Vector3(0.2f, 0.2f, 1));
  }
  return t;
}

// The mission's radar on the play panel: every unit carries a marker, and a
// marker without a radar takes its unit out of the scene.
MapCanvasController& radar(World& w, GameObject& playPanel) {
  GameObject& panel = object(w, "Radar", &playPanel.transform());
  panel.addComponent<UIRect>().size = {124, 124};
  MapCanvasController& map = panel.addComponent<MapCanvasController>();
  map.radarDistance = kRadarReach;
  map.hideOutOfRadius = false;
  map.maxRadarDistance = kRadarMax;
  map.minimalOpacity = kRadarFaded;
  GameObject& inner = object(w, "InnerMap", &panel.transform());
  // An inset of 5 on each side leaves 124 - 10 = 114 units, so the inner radius is 57, the bare
  // model's kRadarInner.
  inner.addComponent<UIRect>().stretch(5);
  inner.addComponent<InnerMap>();
  GameObject& group = object(w, "MarkerGroup", &inner.transform());
  group.addComponent<UIRect>().stretch();
  group.addComponent<MarkerGroup>();
  GameObject& arrow = object(w, "Arrow", &panel.transform());
  arrow.addComponent<UIRect>().size = {22, 22};
  arrow.addComponent<MapArrow>();
  return map;
}

}  // namespace

// Reads the shots after every update of the frame, before the spent ones go:
// a shot still moving cast its ray and met nothing; one that stopped cast its
// ray and ended on the collider in its hit. Shots destroyed this frame are no
// longer found, but stay in memory until the frame's end: they are read
// through the list of the frame before (a handle that no longer resolves).
struct ShotCensus : Component {
  KESTREL_COMPONENT(ShotCensus)
  GameField* field = nullptr;
  std::vector<std::pair<Ref<EnemyBullet>, EnemyBullet*>> bullets;
  std::vector<std::pair<Ref<EnemyRocket>, EnemyRocket*>> rockets;
  static void describe(TypeBuilder<ShotCensus>&) {}

  template <class Shot>
  void take(GameCounts& c, std::vector<std::pair<Ref<Shot>, Shot*>>& seen) {
    const int projectile = Layers::nameToLayer("Projectile");
    for (const auto& [ref, shot] : seen) {
      if (ref.get()) continue;  // still here: read below
      if (shot->isMoving) {
        ++c.rays;  // its time was up
        continue;
      }
      const GameObject* struck = shot->hit.gameObject();
      if (!struck) continue;  // not started yet
      ++c.rays;
      if (struck->compareTag("Player") || struck->compareTag("PlayerPart"))
        ++c.playerHits;
      else if (struck->layer() == projectile)
        ++c.shotHits;
      else
        ++c.otherHits;
    }
    seen.clear();
    for (Shot* shot : world().findObjectsOfType<Shot>()) {
      if (shot->isMoving) ++c.rays;
      seen.emplace_back(shot, shot);
    }
  }
  void LateUpdate() {
    if (!field) return;
    GameCounts& c = field->counts_;
    take(c, bullets);
    take(c, rockets);
    ++c.frames;
  }
};

GameField::GameField() : world_(std::make_unique<World>()) {
  PreferenceStore::setCurrent(&prefs_);
  MainMenuManager::resetHandOff();
  LaunchSettings::current() = {};
  Random::global().seed(99);
  World& w = *world_;
  w.makeCurrent();
  GameObject* heli = nullptr;
  {
    World::CreationBatch batch(w);
    GameObject& ground = object(w, "Ground");
    ground.transform().setPosition(Vector3(0, -1, 0));
    ground.addComponent<BoxCollider>().setSize(Vector3(3000, 2, 3000));

    GameObject& cam = object(w, "Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition(kCameraAt);
    cam.addComponent<Camera>();

    // The flown helicopter, held still: a kinematic body, its model box the aim point.
    GameObject& helis = object(w, "AllHelisParent");
    heli = &object(w, "Heli", &helis.transform());
    heli->setTag("Player");
    heli->setLayer(Layers::nameToLayer("Player"));
    heli->transform().setPosition(kHeliAt);
    Rigidbody& body = heli->addComponent<Rigidbody>();
    body.setUseGravity(false);
    body.setKinematic(true);
    heli->addComponent<HelicopterController>().setEnabled(false);
    GameObject& model = object(w, "Model", &heli->transform());
    model.setTag("PlayerPart");
    model.setLayer(Layers::nameToLayer("Player"));
    model.transform().setLocalPosition(kAimOffset);
    model.addComponent<BoxCollider>().setSize(kPlayerBox);

    // The hub with what its start and the units use of it.
    GameObject& hub = object(w, "GameManager");
    GameManager& gm = hub.addComponent<GameManager>();
    hub.addComponent<ValuesSettingScript>();
    gm_ = &gm;
    gm.AllHelisParent = helis;
    gm.AllLevelsParent = object(w, "AllLevelsParent");
    gm.MissionStatement = {"bench"};
    gm.BeforeGamePlayPanel = object(w, "Before");
    GameObject& canvas = object(w, "Canvas");
    canvas.addComponent<Canvas>();
    GameObject& play = object(w, "Play", &canvas.transform());
    gm.GamePlayPanel = play;
    gm.mapCanvasController = {radar(w, play)};
    gm.SpriteMarker = Asset<Picture>::load("RadarMarker");
    gm.GameFailPanel = object(w, "Fail");
    gm.GameCompletePanel = object(w, "Complete");
    gm.GamePausePanel = object(w, "Pause");
    gm.ButtonsControl = object(w, "Buttons");
    gm.JoystickControl = object(w, "Joystick");
    gm.HealthSlider = object(w, "Health").addComponent<Slider>();
    gm.MissionStatementTxt = object(w, "Statement").addComponent<Text>();
    GameObject& rows = object(w, "EnemiesCountingText");
    for (int i = 0; i < 7; ++i) {
      GameObject& row = object(w, "Row", &rows.transform());
      object(w, "Count", &row.transform()).addComponent<Text>();
    }
    gm.EnemiesCountingText = rows;
    gm.EnemyBulletTemplate = shotTemplate(w, "EnemyBullet", false);
    gm.EnemyRocket = shotTemplate(w, "EnemyRocket", true);
  }
  w.frame(kFrame);
  gm_->OnButtonClick("1");
  // Shots hit the helicopter all the time; it must not fail the mission.
  gm_->SetDamageToPlayerHealth(-1e9f);
  GameManager::playerDamageListeners().push_back(
      [this](GameManager&, float damage, float) { damage_ += static_cast<double>(damage); });
  GameObject& aim = heli->transform().getChild(0).gameObject();

  {
    World::CreationBatch batch(w);
    int n = 0;
    for (const UnitPlan& p : unitPlans()) {
      GameObject& g = object(w, p.flies ? "EnemyHeli" : "Unit");
      g.transform().setPositionAndRotation(p.position, Quaternion::euler(0, p.heading, 0));
      BoxCollider& box = g.addComponent<BoxCollider>();
      box.setSize(kUnitBox);
      box.setCenter(Vector3(0, 2, 0));
      EnemyAIScript& ai = g.addComponent<EnemyAIScript>();
      ai.CurrentEnemy = enemyOf(p.kind);
      ai.power = 1e6f;
      ai.IsFire = p.fires;
      ai.currentWeapon = p.rockets ? EnemyAIScript::Weapon::Rocket : EnemyAIScript::Weapon::bullets;
      ai.FiringDistanceFromPlayer = kRange;
      // Spread over one interval, so volleys do not all come in the same frame.
      ai.fireDelayTime = p.rockets ? kRocketDelay : kBulletDelay;
      ai.daltaTime = static_cast<float>(n++ % 37) / 37 * ai.fireDelayTime;
      Transform* mountPoint = &g.transform();
      if (p.turret) {
        // Mount, pivot on end, yaw part, one pitch part carrying the muzzle.
        GameObject& mount = object(w, "Turret", &g.transform());
        mount.transform().setLocalPosition(Vector3(0, 4, 0));
        GameObject& pivot = object(w, "Pivot", &mount.transform());
        pivot.transform().setLocalEulerAngles(Vector3(-90, 0, 0));
        GameObject& yaw = object(w, "Yaw", &pivot.transform());
        GameObject& pitch = object(w, "Pitch", &yaw.transform());
        Turret& t = mount.addComponent<Turret>();
        t.target = aim;
        mountPoint = &pitch.transform();
      }
      for (int i = 0; i < p.firePoints; ++i) {
        GameObject& muzzle = object(w, "Muzzle", mountPoint);
        muzzle.transform().setLocalPosition(firePointOffset(i));
        ai.Firepoints.emplace_back(muzzle);
      }
      if (p.flies) {
        g.setTag("enemyheli");
        g.addComponent<EnemyHeliOrFighterJetMovement>();
      }
    }
  }
  census_ = &object(w, "ShotCensus").addComponent<ShotCensus>();
  // Into the steady state: every unit in play, volleys and shots under way.
  for (int i = 0; i < 300; ++i) w.frame(kFrame);
}

GameCounts GameField::countFrames(int n) {
  world_->makeCurrent();
  census_->field = this;
  world_->frame(kFrame);  // the census's list of shots
  counts_ = {};
  for (int i = 0; i < n; ++i) world_->frame(kFrame);
  census_->field = nullptr;
  // Its lists would not be kept up to date while it sleeps.
  census_->bullets.clear();
  census_->rockets.clear();
  return counts_;
}

// The order matters: the listener goes first because it points at this object, then the world, and
// the preference store is detached last while prefs_ still exists. pop_back takes off the newest
// listener, so anything registered later must already be gone.
GameField::~GameField() {
  GameManager::playerDamageListeners().pop_back();
  world_.reset();
  PreferenceStore::setCurrent(nullptr);
}

void GameField::frame() { world_->frame(kFrame); }

// Searches the world for both shot types on each call; no running count is kept.
int GameField::liveShots() const {
  return static_cast<int>(world_->findObjectsOfType<EnemyBullet>().size() +
                          world_->findObjectsOfType<EnemyRocket>().size());
}

std::vector<Rect> GameField::hudRects() const {
  std::vector<Rect> out;
  world_->makeCurrent();
  if (const GameObject* panel = gm_->GamePlayPanel.get()) HudArea::collect(*panel, out);
  return out;
}

}  // namespace kestrel::bench
