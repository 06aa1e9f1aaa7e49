#include "game/game_components.h"

#include "ads/ads_manager.h"
#include "enemies/enemy_ai_script.h"
#include "enemies/enemy_bullet.h"
#include "enemies/enemy_heli_or_fighter_jet_movement.h"
#include "enemies/enemy_rocket.h"
#include "enemies/exploding_projectile_enemy.h"
#include "enemies/look_at_player.h"
#include "enemies/turret.h"
#include "helicopter/helicopter_controller.h"
#include "menu/bindings_panel.h"
#include "menu/hangar_stats.h"
#include "menu/main_menu_manager.h"
#include "menu/replay_list.h"
#include "menu/settings_panel.h"
#include "mission/battle_area.h"
#include "mission/combat_sounds.h"
#include "mission/combat_view.h"
#include "mission/control_mode_link.h"
#include "mission/control_mode_note.h"
#include "mission/device_hud.h"
#include "mission/first_flight_guide.h"
#include "mission/game_manager.h"
#include "mission/heli_crash.h"
#include "mission/keep_clear.h"
#include "mission/level_check.h"
#include "mission/mission_results.h"
#include "mission/next_level.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_components.h"
#include "props/lighthouse.h"
#include "radar/colour_safe_markers.h"
#include "radar/map_marker.h"
#include "sound/sound_manager.h"
#include "weapons/heli_weapons.h"

namespace kestrel {

void registerGameComponents(ComponentRegistry& registry) {
  registerEngineComponents(registry);
  registerMissionComponents(registry);
  registerHelicopterComponents(registry);
  registerMenuComponents(registry);
  registerHangarStats(registry);
  registerSettingsPanel(registry);
  registerBindingsPanel(registry);
  registerReplayList(registry);
  registerWeaponsComponents(registry);
  registerEnemyComponents(registry);
  // The enemies' flight, aiming and projectiles.
  registry.add<EnemyHeliOrFighterJetMovement>();
  registry.add<Turret>();
  registry.add<LookAtPlayer>();
  registry.add<EnemyBullet>();
  registry.add<EnemyRocket>();
  registry.add<ExplodingProjectileEnemy>();
  registerSoundComponents(registry);
  registerRadarComponents(registry);
  registerColourSafeMarkers(registry);
  registerPropsComponents(registry);
  registerAdsComponents(registry);
  // The mission's explanations of the control modes (they read the flown helicopter).
  registry.add<ControlModeLink>();
  registry.add<ControlModeNote>();
  // The mission's first-minutes guide, its end (results, crash, ending) and the battle area.
  registry.add<FirstFlightGuide>();
  registry.add<MissionResults>();
  registry.add<CombatSounds>();
  registry.add<CombatView>();
  registry.add<HeliCrash>();
  registry.add<BattleArea>();
  registry.add<KeepClear>();
  // The play panel for the device in use.
  registry.add<DeviceHud>();
  registry.add<NextLevel>();
  // A level file the mission could never finish is a load error.
  registerLevelChecks();
}

}  // namespace kestrel
