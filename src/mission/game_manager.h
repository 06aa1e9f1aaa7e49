#pragma once
// The hub of one mission: activates the chosen helicopter and level, runs the
// mission's state machine and its five panels, owns the player's health,
// completes the mission and unlocks the next level, and dispatches the
// mission buttons and the back key.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/ui/picture.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace kestrel {

class ComponentRegistry;
class HelicopterController;
class MapCanvasController;
class SoundManager;
class ValuesSettingScript;

class GameManager : public Component {
  KESTREL_COMPONENT(GameManager)
 public:
  enum class GameState : int {
    BeforeGamePlay = 0,
    GamePlay = 1,
    GamePause = 2,
    GameFail = 3,
    GameComplete = 4
  };
  static const char* stateName(GameState s);

  GameState CurrentGameState = GameState::BeforeGamePlay;
  int CurrentLevel = 1;                       // used when the mission scene is entered without the menu
  int currentHeli = 0;                        // likewise
  std::vector<std::string> MissionStatement;  // entry n - 1 belongs to level n
  std::vector<Ref<MapCanvasController>> mapCanvasController;  // the radar, expected once
  Asset<Picture> SpriteMarker;
  Ref<GameObject> BeforeGamePlayPanel;
  Ref<GameObject> GamePlayPanel;
  Ref<GameObject> GameFailPanel;
  Ref<GameObject> GameCompletePanel;
  Ref<GameObject> GamePausePanel;
  Ref<GameObject> ButtonsControl;
  Ref<GameObject> JoystickControl;
  Ref<GameObject> EnemyRocket;          // template
  Ref<GameObject> ExplosionTemplate;    // template
  Ref<GameObject> EnemyBulletTemplate;  // template
  Ref<GameObject> MyCamera;
  Ref<GameObject> EnemiesCountingText;
  Ref<GameObject> AllHelisParent;   // child i is hangar index i
  Ref<GameObject> AllLevelsParent;  // child i is level i + 1
  Ref<GameObject> SmallMissilebtn;
  Ref<GameObject> MedMissileBtn;
  Ref<GameObject> BigMissileBtn;
  Ref<Text> EngineForceView;
  Ref<ValuesSettingScript> valuesSettingScript;  // run time
  Ref<GameObject> MyPlayer;                      // run time: the flown helicopter
  Ref<SoundManager> soundManager;                // run time: the scene's single one
  Ref<Slider> HealthSlider;
  Ref<Text> MissionStatementTxt;
  Asset<Material> BlackMaterial;  // the burnt look given to destroyed enemies

  void Awake();
  void Start();
  void Update();

  void SetDamageToPlayerHealth(float damage);
  void IsGameComplete();
  void IsGameOver();
  void IsGamePause();
  void OnButtonClick(const std::string& BtnName);
  void ChangeControl();
  void EnableDisableEnemiesCounter();
  void EnableDisableMissileBtns(bool small, bool med, bool big);

  float currentPlayerHealth() const { return CurrentPlayerHealth; }
  float playerMaxHealth() const { return PlayerMaxHealth; }
  HelicopterController* flownHelicopter() const;

  // Told of every state change (the sim's trace listens).
  static std::vector<std::function<void(GameState)>>& stateListeners();
  // Told of every damage to the player: the hub, the damage and the health
  // left. The start's refresh of the health bar (a damage of 0) is not damage.
  using PlayerDamageListener = std::function<void(GameManager&, float damage, float healthLeft)>;
  static std::vector<PlayerDamageListener>& playerDamageListeners();

  static void describe(TypeBuilder<GameManager>& b);

 private:
  void setState(GameState s);
  void GameOverMethod();
  void GameCompleteMethod();
  void GamePauseMethod();
  void back();

  Ref<HelicopterController> helicopterController;
  float CurrentPlayerHealth = 0;
  float PlayerMaxHealth = 0;
};

void registerMissionComponents(ComponentRegistry& registry);

}  // namespace kestrel
