#pragma once
// The menu screen: main menu, settings with the sound switch, the exit
// question, the hangar (browse, buy and confirm a helicopter), the level panel
// (levels open one by one) and the loading panel before the mission scene,
// which is the next scene in build order. Buttons call OnButtonClick with
// their own names ("1", "2", ...); level buttons all send "13" and are told
// apart by the name of the button just pressed.
//
// Its three static hand-off values carry the chosen level and helicopter into
// the mission scene and back; they live for the whole run of the program,
// across scene loads. Cash, ownership ("heli" + index), the confirmed
// helicopter and the sound switch are kept in the preference store.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace kestrel {

class ComponentRegistry;

class MainMenuManager : public Component {
  KESTREL_COMPONENT(MainMenuManager)
 public:
  Ref<GameObject> MainMenuPanel;
  Ref<GameObject> ExitPanel;
  Ref<GameObject> LevelsPanel;
  Ref<GameObject> GunSelectionPanel;  // the hangar
  Ref<GameObject> SettingPanel;
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> SoundOnBtn;        // the switch's face while sound is on
  Ref<GameObject> SoundOffBtn;       // and while it is off
  Ref<GameObject> AllWeaponsParent;  // child i is the hangar's helicopter i
  Ref<GameObject> AllLevelsParent;   // child i is the button of level i + 1
  Ref<GameObject> BuyBtn;
  Ref<GameObject> NextBtn;
  Ref<GameObject> PriceTxtAndLock;  // the price text is the Text at child 0 of its child 0
  Ref<GameObject> NotEnoughCashPanel;
  static inline int currentLevel = 0;  // chosen level, from 1; 0 = none chosen
  static inline int CurrentHeli = 0;   // chosen hangar index, from 0
  std::vector<int> PricesOfHeli;       // cash per hangar index
  std::vector<Ref<Text>> TotalCashTxt;
  static inline bool IsFromGamePlay = false;  // the menu opens at its level panel

  // Back to the values of a fresh start (tests, tools).
  static void resetHandOff() {
    currentLevel = 0;
    CurrentHeli = 0;
    IsFromGamePlay = false;
  }

  void Awake();
  void Start();
  void Update();

  void OnButtonClick(const std::string& BtnName);

  static void describe(TypeBuilder<MainMenuManager>& b);

 private:
  void Back();
  void StartGame();
  void SelectWeaponOrCar(int currentCar);
  void levelsLabelAndLock();
  void UpdateTotalCashText();
  void startChosenLevel();  // button "9"
  void levelButton();       // button "13"
  void buyShownHeli();      // button "14"
  void rewardedVideo();     // button "15"
};

void registerMenuComponents(ComponentRegistry& registry);

}  // namespace kestrel
