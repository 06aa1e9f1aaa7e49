/*
 * Times the play, counts destroyed targets and, once the hub reaches its complete or fail state,
 * works out the result and writes it to the panel texts. Start hooks countDestroyed into the
 * enemies' listener list; Update drives the rest by polling the game state. complete() rates the
 * run with starsFor, prices it with cashFor and saves both before filling the panel, while fail()
 * only builds text. ended_ lets one of the two run, once, and freezes the count; endingAt_ carries
 * the last level on to showEnding.
 */
#include "mission/mission_results.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "enemies/enemy_ai_script.h"
#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "mission/pref_keys.h"
#include "mission/values_setting_script.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace kestrel {
namespace {

using Names = std::vector<std::pair<std::string, std::string>>;

// "{name}" replaced by its value; unknown names are left as written, so a typo shows.
std::string fill(const std::string& format, const Names& names) {
  // For "+{cash}" with cash = 150, the match at i = 1 appends "150" and skips 4 + 2 characters,
  // giving "+150". Inserted values are not scanned again, so a brace inside a caption stays plain
  // text. A '{' at the very end is no error: compare accepts a position equal to the size.
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    bool replaced = false;
    if (format[i] == '{') {
      for (const auto& [name, value] : names) {
        if (format.compare(i + 1, name.size(), name) == 0 && i + 1 + name.size() < format.size() &&
            format[i + 1 + name.size()] == '}') {
          out += value;
          i += name.size() + 2;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += format[i++];
  }
  return out;
}

// "1:05" for 65 seconds.
std::string clock(float seconds) {
  // Rounded before it is split, so 59.6 seconds becomes 60 and reads "1:00", not "0:60".
  const int s = static_cast<int>(std::lround(std::max(0.0f, seconds)));
  std::string ss = std::to_string(s % 60);
  return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}

// Cash never wraps around: a balance at the top of an int stays there.
int addCash(int balance, int amount) {
  // Widened before adding, since overflow of a signed int is undefined.
  const long long sum = static_cast<long long>(balance) + amount;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

void setText(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->text = s;
}

// A counter below zero counts as none left, so it cannot cancel out targets of another kind.
int remaining(const ValuesSettingScript& v) {
  int n = 0;
  for (auto counter : kCounterRows) n += std::max(0, v.*counter);
  return n;
}

}  // namespace

void MissionResults::describe(TypeBuilder<MissionResults>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, timeText);
  KESTREL_FIELD(b, healthText);
  KESTREL_FIELD(b, targetsText);
  KESTREL_FIELD(b, cashText);
  KESTREL_FIELD(b, stars);
  KESTREL_FIELD(b, cashFormat);
  KESTREL_FIELD(b, failText);
  KESTREL_FIELD(b, failFormat);
  KESTREL_FIELD(b, standingFormat);
  KESTREL_FIELD(b, kindChild).atLeast(0);
  KESTREL_FIELD(b, endingPanel);
  KESTREL_FIELD(b, endingText);
  KESTREL_FIELD(b, endingFormat);
  KESTREL_FIELD(b, endingDelay).atLeast(0);
  KESTREL_FIELD(b, twoStarHealth).atLeast(0).atMost(1);
  KESTREL_FIELD(b, threeStarHealth).atLeast(0).atMost(1);
  KESTREL_FIELD(b, parSeconds);
  KESTREL_FIELD(b, cashPerStar).atLeast(0);
  KESTREL_FIELD(b, cashPerStarPerLevel).atLeast(0);
}

// Static, with no component captured: it looks up the results in the unit's own world on each
// call, so the one listener serves every later mission and never holds on to a destroyed
// component. Units lost after the end is told are not counted.
void MissionResults::countDestroyed(EnemyAIScript& unit) {
  if (!EnemyAIScript::isCounted(unit.CurrentEnemy)) return;
  for (MissionResults* r : unit.world().findObjectsOfType<MissionResults>())
    if (!r->ended_) ++r->destroyed_;
}

void MissionResults::Start() {
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  // A plain function, so the list can tell whether it is there already (other
  // listeners come and go with the runs and tests that add them).
  auto& listeners = EnemyAIScript::destroyedListeners();
  using Fn = void (*)(EnemyAIScript&);
  // target() finds only a callable stored as exactly this pointer type, which is why the function
  // is added below as an Fn. Without the check a second Start would count each unit twice.
  const bool listed = std::any_of(listeners.begin(), listeners.end(), [](const auto& l) {
    const Fn* f = l.template target<Fn>();
    return f && *f == &MissionResults::countDestroyed;
  });
  if (!listed) listeners.emplace_back(Fn{&MissionResults::countDestroyed});
  if (GameObject* e = endingPanel.get()) e->setActive(false);
}

int MissionResults::starsFor(float healthLeft, float seconds, int level) const {
  int n = 1;
  if (healthLeft >= twoStarHealth) ++n;
  // With three par entries, level 2 uses index 1 and level 5 the last, index 2.
  const bool inPar = parSeconds.empty() ||
                     seconds <= parSeconds[std::clamp<std::size_t>(level - 1, 0, parSeconds.size() - 1)];
  // The third star needs the second, even if threeStarHealth is set below twoStarHealth. At the
  // default thresholds, 0.8 health earns three stars within par and two beyond it.
  if (n == 2 && healthLeft >= threeStarHealth && inPar) ++n;
  return n;
}

// With the default rates, two stars on level 3 pay (100 + 25 * 2) * 2 = 300. The sum is worked in
// 64 bits and capped at INT_MAX.
int MissionResults::cashFor(int stars, int level) const {
  const long long each = static_cast<long long>(cashPerStar) +
                         static_cast<long long>(cashPerStarPerLevel) * std::max(0, level - 1);
  return static_cast<int>(std::min<long long>(INT_MAX, each * stars));
}

void MissionResults::Update() {
  using State = GameManager::GameState;
  const GameManager& gm = *gameManager;
  if (gm.CurrentGameState == State::GamePlay) playSeconds_ += Time::deltaTime();
  // The state stays the same over many frames; ended_ keeps the pay from being added again in
  // each.
  if (!ended_ && gm.CurrentGameState == State::GameComplete) complete();
  if (!ended_ && gm.CurrentGameState == State::GameFail) fail();
  // At the default endingDelay of 3 the ending comes 4 seconds after complete(), which adds a
  // second of its own.
  if (endingAt_ >= 0 && Time::time() >= endingAt_) showEnding();
}

void MissionResults::complete() {
  ended_ = true;
  const GameManager& gm = *gameManager;
  const int level = MainMenuManager::currentLevel;
  const float health = std::max(0.0f, gm.currentPlayerHealth() / gm.playerMaxHealth());
  stars_ = starsFor(health, playSeconds_, level);
  paid_ = cashFor(stars_, level);

  PreferenceStore& prefs = PreferenceStore::current();
  // Cash and stars are both set before the one flush. If that fails, the error is logged and the
  // panel is still filled.
  prefs.setInt(prefkeys::kTotalCash, addCash(prefs.getInt(prefkeys::kTotalCash), paid_));
  // Replaying a level with fewer stars keeps the earlier best, though the cash is paid each time.
  if (prefs.getInt(starsKey(level)) < stars_) prefs.setInt(starsKey(level), stars_);
  if (!prefs.flush()) Log::error("the mission's pay could not be saved");

  // The level's total is kept nowhere: it is what was destroyed plus what the counters still hold.
  const int total = destroyed_ + remaining(*gm.valuesSettingScript);
  setText(timeText, clock(playSeconds_));
  setText(healthText, std::to_string(static_cast<int>(std::lround(health * 100))) + "%");
  setText(targetsText, std::to_string(destroyed_) + " of " + std::to_string(total));
  setText(cashText, fill(cashFormat, {{"cash", std::to_string(paid_)}}));
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (GameObject* s = stars[i].get()) s->setActive(static_cast<int>(i) < stars_);

  // The last level of the scene ends the campaign: its ending follows the panel.
  if (gm.AllLevelsParent && level >= gm.AllLevelsParent->transform().childCount())
    endingAt_ = Time::time() + 1 + endingDelay;
}

std::string MissionResults::left() const {
  const GameManager& gm = *gameManager;
  std::string out;
  // Row i of the counters list must belong to kCounterRows[i], or the captions name the wrong
  // kind. A missing row or caption falls back to "targets".
  Transform* rows = gm.EnemiesCountingText ? &gm.EnemiesCountingText->transform() : nullptr;
  for (std::size_t i = 0; i < std::size(kCounterRows); ++i) {
    const int n = (*gm.valuesSettingScript).*kCounterRows[i];
    if (n <= 0) continue;
    std::string kind = "targets";
    if (rows && static_cast<int>(i) < rows->childCount()) {
      Transform& row = rows->getChild(static_cast<int>(i));
      if (kindChild < row.childCount())
        if (Text* t = row.getChild(kindChild).gameObject().getComponent<Text>()) kind = t->text;
    }
    out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + kind;
  }
  return out;
}

void MissionResults::fail() {
  ended_ = true;
  const int total = destroyed_ + remaining(*gameManager->valuesSettingScript);
  std::string text = fill(failFormat, {{"time", clock(playSeconds_)},
                                       {"destroyed", std::to_string(destroyed_)},
                                       {"total", std::to_string(total)}});
  // Empty when no counter is above zero; the second line is then dropped.
  const std::string standing = left();
  if (!standing.empty()) text += "\n" + fill(standingFormat, {{"left", standing}});
  setText(failText, text);
}

void MissionResults::showEnding() {
  // Cleared first, so that Update does not call this again next frame.
  endingAt_ = -1;
  endingShown_ = true;
  const GameManager& gm = *gameManager;
  const PreferenceStore& prefs = PreferenceStore::current();
  // AllLevelsParent needs no test here, as complete() sets endingAt_ only when there is one.
  const int levels = gm.AllLevelsParent->transform().childCount();
  int starsTotal = 0;
  // The level just won is included, its stars having been stored by complete(). Clamping keeps a
  // damaged save from showing more than maxStars.
  for (int l = 1; l <= levels; ++l) starsTotal += std::clamp(prefs.getInt(starsKey(l)), 0, 3);
  setText(endingText, fill(endingFormat, {{"levels", std::to_string(prefs.getInt(prefkeys::kLevels))},
                                          {"stars", std::to_string(starsTotal)},
                                          {"maxStars", std::to_string(3 * levels)},
                                          {"targets", std::to_string(prefs.getInt(prefkeys::kCountTarget))},
                                          {"cash", std::to_string(prefs.getInt(prefkeys::kTotalCash))}}));
  // The ending takes the complete panel's place (its buttons are the ending's own).
  if (gm.GameCompletePanel) gm.GameCompletePanel->setActive(false);
  if (GameObject* e = endingPanel.get()) e->setActive(true);
}

}  // namespace kestrel
