#pragma once
// The first minutes: on the teaching level, short prompts lead a new pilot
// through taking off, turning, the gun, a lock-on and a missile. Each prompt
// goes as soon as the player has done its part, in any order, and nothing
// waits for them. The prompts name the controls of the device in use and the
// mode flown (lines with the controls guide's placeholders, see
// platform/input/control_guide.h). Dismissed, or gone through to the end, the
// guide stays away for the rest of the run.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/keycode.h"
#include "platform/ui/text.h"

namespace kestrel {

class GameManager;
class HeliWeapons;

class FirstFlightGuide : public Component {
  KESTREL_COMPONENT(FirstFlightGuide)
 public:
  enum class Step : int { TakeOff = 0, Turn, Gun, LockOn, Missile };
  static constexpr int kSteps = 5;

  Ref<GameManager> gameManager;
  Ref<GameObject> view;             // shown while a prompt is up
  Ref<Text> text;                   // the prompt
  Ref<Text> progress;               // "2 / 5"
  int level = 1;                    // the level that teaches
  std::vector<std::string> titles;  // a heading a step, then one for the end
  std::vector<std::string> takeOffLines;
  std::vector<std::string> turnLines;
  std::vector<std::string> gunLines;
  std::vector<std::string> lockOnLines;
  std::vector<std::string> missileLines;
  std::vector<std::string> doneLines;
  float climb = 6;         // units above where play began that count as airborne
  float turnDegrees = 60;  // of yaw, either way, that count as a turn
  float doneSeconds = 3;   // real time the closing prompt stays up
  int dismissKey = keycode::kTab;

  void Start();
  void Update();
  // The dismiss button's handler (it passes its own name).
  void Dismiss(const std::string& button);

  bool done(Step s) const { return done_[static_cast<int>(s)]; }
  // The first step not yet done, kSteps when all are.
  int current() const;
  bool showing() const { return showing_; }
  bool gone() const;

  static void describe(TypeBuilder<FirstFlightGuide>& b);

 private:
  void watch();
  void refresh();
  void show(bool on);
  const std::vector<std::string>& linesOf(int step) const;

  bool done_[kSteps] = {};
  bool started_ = false;  // play has begun: the start height is known
  float startY_ = 0;
  float lastYaw_ = 0;
  float turned_ = 0;  // degrees, the most one way
  float lastBullet_ = 0, lastRocket_ = 0;
  Ref<HeliWeapons> weapons_;  // the flown helicopter's, found once
  bool closing_ = false;      // the closing prompt is up
  double doneUntil_ = -1;     // unscaled time it goes
  bool showing_ = false;
  int shownStep_ = -1;
  unsigned revision_ = 0;
  int device_ = -1;
};

}  // namespace kestrel
