#pragma once
// What a mission came to, told to the player when it ends: on completion the
// time flown, health left, targets destroyed and one to three stars, with
// cash paid by stars into the balance (saved at once); on failure what
// happened; after the last level of the scene, the campaign's ending with its
// totals. It watches the hub's state and changes none of its steps.
//
// Stars: one for completing, a second with at least `twoStarHealth` of full
// health left, a third with at least `threeStarHealth` left and, where the
// level has a par time, in no more than that time.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace kestrel {

class EnemyAIScript;
class GameManager;

class MissionResults : public Component {
  KESTREL_COMPONENT(MissionResults)
 public:
  Ref<GameManager> gameManager;

  // The complete panel's readouts; any may be left out.
  Ref<Text> timeText;
  Ref<Text> healthText;
  Ref<Text> targetsText;
  Ref<Text> cashText;
  std::vector<Ref<GameObject>> stars;  // star i is lit when i stars or more were earned
  std::string cashFormat = "+{cash}";
  // The fail panel's account of what happened.
  Ref<Text> failText;
  std::string failFormat = "Shot down after {time}: {destroyed} of {total} targets destroyed.";
  std::string standingFormat = "Still standing: {left}.";
  // The counter rows' kind captions (child `kindChild` of each row) name what is left.
  int kindChild = 1;

  // The ending, shown `endingDelay` seconds after the complete panel of the last level.
  Ref<GameObject> endingPanel;
  Ref<Text> endingText;
  std::string endingFormat =
      "Levels completed: {levels}\nStars: {stars} of {maxStars}\nTargets destroyed: {targets}\nCash: {cash}";
  float endingDelay = 3;

  float twoStarHealth = 0.4f;  // fraction of full health
  float threeStarHealth = 0.75f;
  std::vector<float> parSeconds;  // entry n - 1 for level n, the last for later ones; none: no par
  int cashPerStar = 100;
  int cashPerStarPerLevel = 25;  // more for each level after the first

  void Start();
  void Update();

  // Seconds of play so far (paused time does not count).
  float playSeconds() const { return playSeconds_; }
  int destroyed() const { return destroyed_; }
  int starsEarned() const { return stars_; }
  int cashPaid() const { return paid_; }
  bool endingShown() const { return endingShown_; }

  // The stars a completion with `healthLeft` (fraction of full) after `seconds` earns on `level`.
  int starsFor(float healthLeft, float seconds, int level) const;
  int cashFor(int stars, int level) const;

  // Preference key of a level's best stars.
  static std::string starsKey(int level) { return "stars" + std::to_string(level); }

  static void describe(TypeBuilder<MissionResults>& b);

 private:
  static void countDestroyed(EnemyAIScript& unit);
  void complete();
  void fail();
  void showEnding();
  std::string left() const;

  float playSeconds_ = 0;
  int destroyed_ = 0;
  int stars_ = 0;
  int paid_ = 0;
  bool ended_ = false;  // completion or failure told
  bool endingShown_ = false;
  double endingAt_ = -1;  // game time the ending is due, -1 none
};

}  // namespace kestrel
