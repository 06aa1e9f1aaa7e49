/*
 * Runs a mission from its opening panel to a win, a loss or an exit. Awake settles which level and
 * helicopter to use, preferring the static values in MainMenuManager when they are set, and Start
 * builds the opening state from them, so Start depends on the MyPlayer that Awake picks. From then
 * on buttons, the back key and damage lead to setState, which tells the listeners, while the
 * endings and the pause swap their panels through methods invoked by name. A win or a loss is
 * accepted from GamePlay alone, so the first outcome stands.
 */
#include "mission/game_manager.h"

#include <iterator>

#include "helicopter/helicopter_controller.h"
#include "menu/main_menu_manager.h"
#include "mission/pref_keys.h"
#include "mission/store_links.h"
#include "mission/values_setting_script.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/runner/launch_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/services/application.h"
#include "platform/ui/event_system.h"
#include "radar/map_canvas_controller.h"
#include "sound/sound_manager.h"

namespace kestrel {
namespace {
void show(const Ref<GameObject>& panel, bool on) { panel->setActive(on); }
}  // namespace

const char* GameManager::stateName(GameState s) {
  switch (s) {
    case GameState::BeforeGamePlay: return "BeforeGamePlay";
    case GameState::GamePlay: return "GamePlay";
    case GameState::GamePause: return "GamePause";
    case GameState::GameFail: return "GameFail";
    case GameState::GameComplete: return "GameComplete";
  }
  return "?";
}

// One list for the whole process, built at the first call. Entries outlive a scene reload, so
// whoever adds one must take it out before anything it refers to is gone.
std::vector<std::function<void(GameManager::GameState)>>& GameManager::stateListeners() {
  static std::vector<std::function<void(GameState)>> listeners;
  return listeners;
}

std::vector<GameManager::PlayerDamageListener>& GameManager::playerDamageListeners() {
  static std::vector<PlayerDamageListener> listeners;
  return listeners;
}

// The new state is stored before anyone is told, so a listener can read CurrentGameState.
// Listeners must not add or remove entries from inside the call, since that can invalidate the
// loop over the vector.
void GameManager::setState(GameState s) {
  CurrentGameState = s;
  for (auto& listener : stateListeners()) listener(s);
}

// Null until Start has found the controller, so callers that may run earlier must check.
HelicopterController* GameManager::flownHelicopter() const { return helicopterController.get(); }

void GameManager::Awake() {
  valuesSettingScript = gameObject().getComponent<ValuesSettingScript>();
  // A front end asked to start here (--level, --heli): those are this scene's own settings.
  const LaunchSettings& launch = LaunchSettings::current();
  if (launch.level >= 1) CurrentLevel = launch.level;
  if (launch.heli >= 0) currentHeli = launch.heli;
  // Entered without the menu: this scene's own level and helicopter become the hand-off.
  if (MainMenuManager::currentLevel == 0) {
    MainMenuManager::currentLevel = CurrentLevel;
    MainMenuManager::CurrentHeli = currentHeli;
  }
  Transform& helis = AllHelisParent->transform();
  for (int i = 0; i < helis.childCount(); ++i) {
    GameObject& heli = helis.getChild(i).gameObject();
    // An index past the last child matches none: every helicopter is switched off and MyPlayer is
    // not set here, which Start reports by throwing.
    bool flown = i == MainMenuManager::CurrentHeli;
    heli.setActive(flown);
    if (flown) MyPlayer = heli;
  }
  soundManager = world().findObjectOfType<SoundManager>();
}

void GameManager::Start() {
  // IsGamePause sets the scale to 0 and buttons 2, 3 and 5 load a scene without restoring it, so a
  // mission restarted from a pause relies on this line to run again.
  Time::setTimeScale(1);
  CurrentPlayerHealth = PlayerMaxHealth = 500;
  // Zero damage just draws the bar, at 500 / 500 = 1, without telling the damage listeners.
  SetDamageToPlayerHealth(0);

  setState(GameState::BeforeGamePlay);
  show(BeforeGamePlayPanel, true);
  show(GamePlayPanel, false);
  show(GameFailPanel, false);
  show(GameCompletePanel, false);
  show(GamePausePanel, false);

  if (!MyPlayer) {
    throw MissingReference("no helicopter " + std::to_string(MainMenuManager::CurrentHeli) +
                           " to fly: AllHelisParent has " +
                           std::to_string(AllHelisParent->transform().childCount()) + " (from 0)");
  }
  helicopterController = MyPlayer->getComponent<HelicopterController>();
  MyCamera = world().findWithTag("MainCamera");
  MyPlayer = helicopterController->gameObject();

  show(JoystickControl, false);
  show(ButtonsControl, true);
  helicopterController->CurrentControl = HelicopterController::Control::Buttons;

  Transform& levels = AllLevelsParent->transform();
  for (int i = 0; i < levels.childCount(); ++i)
    levels.getChild(i).gameObject().setActive(i + 1 == MainMenuManager::currentLevel);

  int level = MainMenuManager::currentLevel;
  // Levels count from 1 and the vector from 0: with 4 statements, levels 1 to 4 pass and read
  // entries 0 to 3.
  if (level < 1 || level > static_cast<int>(MissionStatement.size())) {
    throw MissingReference("no mission statement for level " + std::to_string(level));
  }
  MissionStatementTxt->text = MissionStatement[level - 1];

  AudioListener::setVolume(PreferenceStore::current().getInt(prefkeys::kSound) != 0 ? 0.0f : 1.0f);
  invoke("EnableDisableEnemiesCounter", 1.0f);
}

void GameManager::Update() {
  if (Input::getKeyUp(keycode::kEscape)) back();
}

// Sends the back key down the same paths as the on-screen buttons, so both behave alike; before
// play has begun it does nothing.
void GameManager::back() {
  switch (CurrentGameState) {
    case GameState::GameFail:
    case GameState::GameComplete: OnButtonClick("3"); break;
    case GameState::GamePause: OnButtonClick("4"); break;
    case GameState::GamePlay: IsGamePause(); break;
    case GameState::BeforeGamePlay: break;
  }
}

// Health drops before the listeners run, so they get what is left, and it is not clamped: 30 minus
// a hit of 50 reports -20. Hits after the mission has ended still lower it, but IsGameOver ignores
// them.
void GameManager::SetDamageToPlayerHealth(float damage) {
  CurrentPlayerHealth -= damage;
  if (damage != 0)
    for (auto& listener : playerDamageListeners()) listener(*this, damage, CurrentPlayerHealth);
  HealthSlider->setValue(CurrentPlayerHealth / PlayerMaxHealth);
  if (CurrentPlayerHealth <= 0) IsGameOver();
}

void GameManager::IsGameOver() {
  if (CurrentGameState != GameState::GamePlay) return;
  setState(GameState::GameFail);
  invoke("GameOverMethod", 1.0f);
}

void GameManager::IsGameComplete() {
  if (CurrentGameState != GameState::GamePlay) return;
  setState(GameState::GameComplete);
  PreferenceStore& prefs = PreferenceStore::current();
  // Progress moves only when the newest open level is won: with 2 saved, winning level 3 stores 3,
  // while replaying level 2 leaves the save alone.
  int unlocked = prefkeys::savedInRange(prefkeys::kLevels, 0, INT_MAX);
  if (MainMenuManager::currentLevel == prefkeys::plusOne(unlocked)) {
    Log::normal("Prefs: " + std::to_string(unlocked) +
                "        main menu level:  " + std::to_string(MainMenuManager::currentLevel));
    prefs.setInt(prefkeys::kLevels, unlocked + 1);
    // Saved now: a crash after the win must not take the opened level back.
    prefs.flush();
  }
  invoke("GameCompleteMethod", 1.0f);
}

void GameManager::IsGamePause() {
  Log::normal("in pause");
  if (CurrentGameState != GameState::GamePlay) return;
  setState(GameState::GamePause);
  Time::setTimeScale(0);
  invoke("GamePauseMethod", 0);
}

void GameManager::GameOverMethod() {
  show(GamePlayPanel, false);
  show(GameFailPanel, true);
}

void GameManager::GameCompleteMethod() {
  show(GamePlayPanel, false);
  show(GameCompletePanel, true);
}

void GameManager::GamePauseMethod() {
  show(GamePlayPanel, false);
  show(GamePausePanel, true);
}

// Buttons are told apart by the string they send. Scene changes go by index, so the order of the
// scenes matters: 2 reloads this one, and 3 and 5 open the one just before it.
void GameManager::OnButtonClick(const std::string& BtnName) {
  World& w = world();
  if (BtnName == "1") {
    show(GamePlayPanel, true);
    show(BeforeGamePlayPanel, false);
    setState(GameState::GamePlay);
  } else if (BtnName == "2") {
    w.loadScene(w.sceneIndex());
  } else if (BtnName == "3") {
    w.loadScene(w.sceneIndex() - 1);
  } else if (BtnName == "4") {
    // There is no state check here, unlike in IsGamePause: the sender must make sure the mission
    // is paused, as back() does.
    setState(GameState::GamePlay);
    Time::setTimeScale(1);
    show(GamePlayPanel, true);
    show(GamePausePanel, false);
  } else if (BtnName == "5") {
    MainMenuManager::IsFromGamePlay = true;
    w.loadScene(w.sceneIndex() - 1);
  } else if (BtnName == "6") {
    IsGamePause();
    Log::normal("Working");
  } else if (BtnName == "7") {
    helicopterController->cameraSmoothFollow->calibrateAccelerometer();
  } else if (BtnName == "8") {
    Application::openURL(developerPageUrl());
  } else if (BtnName == "9") {
    Application::openURL(applicationPageUrl());
  } else {
    // "10" to "40" are accepted and do nothing.
    bool reserved = false;
    if (BtnName.size() == 2 && BtnName[0] >= '1' && BtnName[0] <= '4' && BtnName[1] >= '0' &&
        BtnName[1] <= '9') {
      // Two digits read by hand: "27" gives 2 * 10 + 7 = 27. The test on the first digit lets
      // numbers up to 49 through, so the upper limit drops 41 to 49.
      int n = (BtnName[0] - '0') * 10 + (BtnName[1] - '0');
      reserved = n >= 10 && n <= 40;
    }
    if (!reserved) Log::normal("Assign button name or number");
  }
}

// Steps round from Buttons to Joystick to Tilt and back to Buttons, switching the on-screen
// controls to match; Tilt shows neither panel.
void GameManager::ChangeControl() {
  using Control = HelicopterController::Control;
  HelicopterController& heli = *helicopterController;
  const char* label = nullptr;
  switch (heli.CurrentControl) {
    case Control::Buttons:
      show(JoystickControl, true);
      show(ButtonsControl, false);
      heli.CurrentControl = Control::Joystick;
      label = "JOYSTICK";
      break;
    case Control::Joystick:
      show(ButtonsControl, false);
      show(JoystickControl, false);
      heli.cameraSmoothFollow->calibrateAccelerometer();
      heli.CurrentControl = Control::Tilt;
      label = "TILT";
      break;
    case Control::Tilt:
      show(JoystickControl, false);
      show(ButtonsControl, true);
      heli.CurrentControl = Control::Buttons;
      label = "BUTTONS";
      break;
    default: return;
  }
  // The caption is child 0 of the button just pressed.
  GameObject* selected = EventSystem::selected();
  if (!selected) throw MissingReference("ChangeControl: no UI object is selected");
  Text* caption = selected->transform().getChild(0).gameObject().getComponent<Text>();
  if (!caption) throw MissingReference("ChangeControl: the selected button has no caption text");
  caption->text = label;
}

void GameManager::EnableDisableEnemiesCounter() {
  show(EnemiesCountingText, true);
  const ValuesSettingScript& v = *valuesSettingScript;
  Transform& rows = EnemiesCountingText->transform();
  // Row i pairs with the member pointer kCounterRows[i], so the children must keep that array's
  // order and be at least as many. A count of 0 hides its row.
  for (int i = 0; i < std::ssize(kCounterRows); ++i)
    rows.getChild(i).gameObject().setActive(v.*kCounterRows[i] > 0);
}

// Only ever hides: true leaves a button as it is, so a button once hidden is not brought back from
// here.
void GameManager::EnableDisableMissileBtns(bool small, bool med, bool big) {
  if (!small) show(SmallMissilebtn, false);
  if (!med) show(MedMissileBtn, false);
  if (!big) show(BigMissileBtn, false);
}

void GameManager::describe(TypeBuilder<GameManager>& b) {
  // Names and numbers must stay in step with the GameState enum.
  b.field<&GameManager::CurrentGameState>(
      "CurrentGameState",
      {{"BeforeGamePlay", 0}, {"GamePlay", 1}, {"GamePause", 2}, {"GameFail", 3}, {"GameComplete", 4}});
  KESTREL_FIELD(b, CurrentLevel);
  KESTREL_FIELD(b, currentHeli);
  KESTREL_FIELD(b, MissionStatement);
  KESTREL_FIELD(b, mapCanvasController);
  KESTREL_FIELD(b, SpriteMarker);
  KESTREL_FIELD(b, BeforeGamePlayPanel);
  KESTREL_FIELD(b, GamePlayPanel);
  KESTREL_FIELD(b, GameFailPanel);
  KESTREL_FIELD(b, GameCompletePanel);
  KESTREL_FIELD(b, GamePausePanel);
  KESTREL_FIELD(b, ButtonsControl);
  KESTREL_FIELD(b, JoystickControl);
  KESTREL_FIELD(b, EnemyRocket);
  KESTREL_FIELD(b, ExplosionTemplate);
  KESTREL_FIELD(b, EnemyBulletTemplate);
  KESTREL_FIELD(b, MyCamera);
  KESTREL_FIELD(b, EnemiesCountingText);
  KESTREL_FIELD(b, AllHelisParent);
  KESTREL_FIELD(b, AllLevelsParent);
  KESTREL_FIELD(b, SmallMissilebtn);
  KESTREL_FIELD(b, MedMissileBtn);
  KESTREL_FIELD(b, BigMissileBtn);
  KESTREL_FIELD(b, EngineForceView);
  KESTREL_FIELD(b, HealthSlider);
  KESTREL_FIELD(b, MissionStatementTxt);
  KESTREL_FIELD(b, BlackMaterial);
  // This method and the three after it are run through invoke() with their names as strings, so a
  // rename has to reach those calls too.
  KESTREL_METHOD(b, GameOverMethod);
  KESTREL_METHOD(b, GameCompleteMethod);
  KESTREL_METHOD(b, GamePauseMethod);
  KESTREL_METHOD(b, EnableDisableEnemiesCounter);
  KESTREL_METHOD(b, OnButtonClick);
  KESTREL_METHOD(b, ChangeControl);
}

void registerMissionComponents(ComponentRegistry& registry) {
  registry.add<GameManager>();
  registry.add<ValuesSettingScript>();
}

}  // namespace kestrel
