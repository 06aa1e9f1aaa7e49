/*
 * Runs the menu as a set of panels that are switched on and off, driven by button names and the
 * escape key. OnButtonClick() turns a name into a panel change, a saved setting, a purchase or the
 * start of a level, while Back() works out the previous panel from the one now active. The hangar
 * buttons step the static CurrentHeli, and SelectWeaponOrCar() turns it into the visible model and
 * the buy or next button. Cash is read from the preference store at each use, so a write to it is
 * followed by UpdateTotalCashText() to bring the labels up to date. Levels start through
 * startChosenLevel(), which asks for StartGame() a second later.
 */
#include "menu/main_menu_manager.h"

#include <climits>
#include <stdexcept>

#include "ads/ads_manager.h"
#include "menu/menu_widgets.h"
#include "mission/pref_keys.h"
#include "mission/store_links.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/component_registry.h"
#include "platform/services/application.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"

namespace kestrel {
namespace {

void show(const Ref<GameObject>& panel, bool on) { panel->setActive(on); }
bool shown(const Ref<GameObject>& panel) { return panel->activeInHierarchy(); }

GameObject& child(GameObject& parent, int index) { return parent.transform().getChild(index).gameObject(); }

// Turns a missing component into an exception that names the object's path, so a wrongly built
// scene fails here and not at a null pointer later.
template <class T>
T& componentOf(GameObject& object, const char* what) {
  T* c = object.getComponent<T>();
  if (!c) throw MissingReference(std::string(what) + " '" + object.path() + "' has no " + T::kTypeName);
  return *c;
}

// Cash never wraps around: a balance at the top of an int stays there.
int addCash(int balance, int amount) {
  // The sum is made in long long because an int sum could overflow before it was compared: INT_MAX
  // + 500 is held exactly here and then cut back to INT_MAX.
  const long long sum = static_cast<long long>(balance) + amount;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// "16" to "30": names the menu accepts and does nothing with.
bool reservedName(const std::string& name) {
  // The first line admits exactly two digits from "10" to "39", so the arithmetic below needs no
  // further checks: "16" gives 1 * 10 + 6 = 16 and passes, "31" fails the range.
  if (name.size() != 2 || name[0] < '1' || name[0] > '3' || name[1] < '0' || name[1] > '9') return false;
  const int n = (name[0] - '0') * 10 + (name[1] - '0');
  return n >= 16 && n <= 30;
}

}  // namespace

void MainMenuManager::Awake() {
  // A mission left from its pause panel leaves the time scale at 0; the menu's
  // own delayed start of the level must run, so the menu always plays in real time.
  Time::setTimeScale(1);
}

void MainMenuManager::Start() {
  show(MainMenuPanel, true);
  show(ExitPanel, false);
  show(LevelsPanel, false);
  show(GunSelectionPanel, false);
  show(LoadingPanel, false);
  show(SettingPanel, false);

  // Once a mission was left for its levels, every visit opens at the level panel.
  if (IsFromGamePlay) {
    show(MainMenuPanel, false);
    show(LevelsPanel, true);
  }

  PreferenceStore& prefs = PreferenceStore::current();
  // The stored value is inverted: nonzero means muted. Both faces of the switch and the volume
  // follow from it, so they agree from the first frame.
  const bool soundOff = prefs.getInt(prefkeys::kSound) != 0;
  show(SoundOnBtn, !soundOff);
  show(SoundOffBtn, soundOff);
  AudioListener::setVolume(soundOff ? 0.0f : 1.0f);

  // Helicopter 0 is the player's from the start.
  if (!prefs.hasKey(prefkeys::heli(0))) {
    // Must be stored before SelectWeaponOrCar() below reads ownership, or a first run would offer
    // helicopter 0 for sale.
    prefs.setInt(prefkeys::heli(0), 1);
    prefs.flush();
  }

  UpdateTotalCashText();
  SelectWeaponOrCar(CurrentHeli);
  levelsLabelAndLock();
  AdsManager::Instance()->ShowFirstNetworkBannerAtTop();
}

void MainMenuManager::Update() {
  if (Input::getKeyUp(keycode::kEscape)) Back();
}

// Acts on the first active panel it finds, so one press moves one step: levels to hangar, hangar
// to main menu, main menu to the exit question and back. The else chain matters, since the main
// menu's step activates the exit panel, which the next test would otherwise find and close again.
void MainMenuManager::Back() {
  if (shown(MainMenuPanel)) {
    show(MainMenuPanel, false);
    show(ExitPanel, true);
  } else if (shown(ExitPanel)) {
    show(ExitPanel, false);
    show(MainMenuPanel, true);
  } else if (shown(GunSelectionPanel)) {
    show(MainMenuPanel, true);
    show(GunSelectionPanel, false);
  } else if (shown(LevelsPanel)) {
    show(LevelsPanel, false);
    show(GunSelectionPanel, true);
  } else if (shown(SettingPanel)) {
    show(SettingPanel, false);
    show(MainMenuPanel, true);
  }
  // Anything else (the loading panel): nothing.
}

void MainMenuManager::OnButtonClick(const std::string& BtnName) {
  PreferenceStore& prefs = PreferenceStore::current();
  if (BtnName == "1") {
    show(MainMenuPanel, false);
    show(GunSelectionPanel, true);
    AdsManager::Instance()->ShowFirstNetworkInterstitial();
  } else if (BtnName == "2") {
    Application::openURL(developerPageUrl());
  } else if (BtnName == "3") {
    Application::openURL(applicationPageUrl());
  } else if (BtnName == "4") {
    // Saved with the next flush of any part of the game.
    prefs.setInt(prefkeys::kSound, 1);
    show(SoundOnBtn, false);
    show(SoundOffBtn, true);
    AudioListener::setVolume(0);
  } else if (BtnName == "5") {
    prefs.setInt(prefkeys::kSound, 0);
    show(SoundOnBtn, true);
    show(SoundOffBtn, false);
    AudioListener::setVolume(1);
  } else if (BtnName == "6") {
    Back();
  } else if (BtnName == "7") {
    show(MainMenuPanel, false);
    show(SettingPanel, true);
  } else if (BtnName == "8") {
    show(GunSelectionPanel, false);
    show(LevelsPanel, true);
    // This press is what confirms a helicopter. startChosenLevel() reads the value back, so
    // browsing on without pressing "8" again does not change the one flown.
    prefs.setInt(prefkeys::kCurrentHeli, CurrentHeli);
    prefs.flush();
  } else if (BtnName == "9") {
    startChosenLevel();
  } else if (BtnName == "10") {
    Application::quit();
  } else if (BtnName == "11") {
    const int count = AllWeaponsParent->transform().childCount();
    CurrentHeli += 1;
    // With 5 helicopters, a step from 4 gives 5 and wraps to 0; button "12" steps from 0 to -1 and
    // wraps to 4.
    if (CurrentHeli >= count) CurrentHeli = 0;
    SelectWeaponOrCar(CurrentHeli);
  } else if (BtnName == "12") {
    const int count = AllWeaponsParent->transform().childCount();
    CurrentHeli -= 1;
    if (CurrentHeli < 0) CurrentHeli = count - 1;
    SelectWeaponOrCar(CurrentHeli);
  } else if (BtnName == "13") {
    levelButton();
  } else if (BtnName == "14") {
    buyShownHeli();
  } else if (BtnName == "15") {
    rewardedVideo();
  } else if (!reservedName(BtnName)) {
    Log::normal("Assign button name or number");
  }
}

void MainMenuManager::startChosenLevel() {
  show(LevelsPanel, false);
  show(LoadingPanel, true);
  // The helicopter flown is the one confirmed in the hangar, not the one shown last.
  const int helis = AllWeaponsParent->transform().childCount();
  const int confirmed = prefkeys::savedInRange(prefkeys::kCurrentHeli, 0, helis - 1);
  if (confirmed != CurrentHeli) CurrentHeli = confirmed;
  // The delay leaves the loading panel on screen for a second before StartGame() changes the
  // scene.
  invoke("StartGame", 1.0f);
}

void MainMenuManager::levelButton() {
  GameObject* pressed = EventSystem::selected();
  if (!pressed) throw MissingReference("level button: no UI object is selected");
  // Every level is compared, so with two buttons of one name the later one wins.
  Transform& levels = AllLevelsParent->transform();
  // The button's position decides the level, not the number in its name: a match at index 2
  // chooses level 3. Without a match currentLevel keeps its earlier value.
  for (int i = 0; i < levels.childCount(); ++i)
    if (pressed->name() == levels.getChild(i).gameObject().name()) currentLevel = i + 1;
  startChosenLevel();
  Log::normal("Current Level: " + std::to_string(currentLevel));
}

void MainMenuManager::buyShownHeli() {
  // Checked before anything is written, so a missing price leaves cash and ownership as they were.
  if (CurrentHeli < 0 || CurrentHeli >= static_cast<int>(PricesOfHeli.size()))
    throw std::out_of_range("PricesOfHeli has no price for helicopter " + std::to_string(CurrentHeli));
  const int price = PricesOfHeli[CurrentHeli];
  PreferenceStore& prefs = PreferenceStore::current();
  const int cash = prefs.getInt(prefkeys::kTotalCash);
  // Cash equal to the price is enough: 500 against a price of 500 buys and leaves 0.
  if (cash < price) {
    show(NotEnoughCashPanel, true);
    return;
  }
  // Both writes reach the file together.
  prefs.setInt(prefkeys::heli(CurrentHeli), 1);
  prefs.setInt(prefkeys::kTotalCash, addCash(cash, -price));
  prefs.flush();
  // The same three switches SelectWeaponOrCar() sets for an owned helicopter; the model is already
  // showing, so it need not be selected again.
  show(BuyBtn, false);
  show(NextBtn, true);
  show(PriceTxtAndLock, false);
  UpdateTotalCashText();
}

void MainMenuManager::rewardedVideo() {
  Ref<AdsManager> ads = AdsManager::Instance();
  // Without a ready video nothing is shown and nothing is paid.
  if (!ads->IsSecondNetworkRewardedVideoReady()) return;
  ads->ShowSecondNetworkRewardedVideo();
  // Paid at the request, whatever the video's result turns out to be.
  PreferenceStore& prefs = PreferenceStore::current();
  prefs.setInt(prefkeys::kTotalCash, addCash(prefs.getInt(prefkeys::kTotalCash), 500));
  prefs.flush();
  UpdateTotalCashText();
}

// Activates the one child at `currentCar` and hides its siblings, then sets the buttons by
// ownership. An owned helicopter returns early, so only one still for sale needs an entry in
// PricesOfHeli.
void MainMenuManager::SelectWeaponOrCar(int currentCar) {
  Transform& helis = AllWeaponsParent->transform();
  for (int i = 0; i < helis.childCount(); ++i) helis.getChild(i).gameObject().setActive(i == currentCar);
  if (PreferenceStore::current().getInt(prefkeys::heli(currentCar)) != 0) {
    show(BuyBtn, false);
    show(NextBtn, true);
    show(PriceTxtAndLock, false);
    return;
  }
  show(BuyBtn, true);
  show(NextBtn, false);
  show(PriceTxtAndLock, true);
  if (currentCar < 0 || currentCar >= static_cast<int>(PricesOfHeli.size()))
    throw std::out_of_range("PricesOfHeli has no price for helicopter " + std::to_string(currentCar));
  Text& price = componentOf<Text>(child(child(*PriceTxtAndLock, 0), 0), "the price tag");
  price.text = std::to_string(PricesOfHeli[currentCar]);
}

void MainMenuManager::levelsLabelAndLock() {
  const int unlocked = prefkeys::savedInRange(prefkeys::kLevels, 0, INT_MAX);
  Transform& levels = AllLevelsParent->transform();
  for (int i = 0; i < levels.childCount(); ++i) {
    GameObject& level = levels.getChild(i).gameObject();
    componentOf<Text>(child(level, 0), "the level caption").text = std::to_string(i + 1);
    // `unlocked` is the highest open index, not a count: 2 opens levels 1 to 3 and keeps level 4
    // (i = 3) shut. Child 1 shows exactly while the button cannot be pressed, so the two
    // conditions must stay opposites.
    child(level, 1).setActive(unlocked < i);
    componentOf<Button>(level, "the level button").interactable = unlocked >= i;
  }
}

void MainMenuManager::UpdateTotalCashText() {
  const std::string cash = std::to_string(PreferenceStore::current().getInt(prefkeys::kTotalCash));
  for (const Ref<Text>& label : TotalCashTxt) label->text = cash;
}

void MainMenuManager::StartGame() { world().loadScene(world().sceneIndex() + 1); }

void MainMenuManager::describe(TypeBuilder<MainMenuManager>& b) {
  KESTREL_FIELD(b, MainMenuPanel);
  KESTREL_FIELD(b, ExitPanel);
  KESTREL_FIELD(b, LevelsPanel);
  KESTREL_FIELD(b, GunSelectionPanel);
  KESTREL_FIELD(b, SettingPanel);
  KESTREL_FIELD(b, LoadingPanel);
  KESTREL_FIELD(b, SoundOnBtn);
  KESTREL_FIELD(b, SoundOffBtn);
  KESTREL_FIELD(b, AllWeaponsParent);
  KESTREL_FIELD(b, AllLevelsParent);
  KESTREL_FIELD(b, BuyBtn);
  KESTREL_FIELD(b, NextBtn);
  KESTREL_FIELD(b, PriceTxtAndLock);
  KESTREL_FIELD(b, NotEnoughCashPanel);
  KESTREL_FIELD(b, PricesOfHeli);
  KESTREL_FIELD(b, TotalCashTxt);
  KESTREL_METHOD(b, OnButtonClick);
  // Registered although private, because startChosenLevel() asks for it by this name; rename both
  // together.
  KESTREL_METHOD(b, StartGame);
}

// Brings in the menu widgets too, so a caller needs only this one call for both.
void registerMenuComponents(ComponentRegistry& registry) {
  registry.add<MainMenuManager>();
  registerMenuWidgets(registry);
}

}  // namespace kestrel
