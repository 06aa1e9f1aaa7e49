#pragma once
// Says what a control mode means the first time the player chooses it in a
// run (the life of the world: a restart or the next level does not repeat
// it): `view` shows the lines that pass their filter for the mode and the
// device in use (see platform/input/control_guide.h) for `seconds` of real
// time. The mode a mission starts in is not a choice and says nothing.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/control_actions.h"
#include "platform/ui/text.h"

namespace kestrel {

class GameManager;

class ControlModeNote : public Component {
  KESTREL_COMPONENT(ControlModeNote)
 public:
  Ref<GameManager> gameManager;
  Ref<GameObject> view;  // shown while the note is up
  Ref<Text> text;        // gets the note
  std::vector<std::string> lines;
  float seconds = 4;

  void Start();
  void Update();

  bool showing() const { return showing_; }

  static void describe(TypeBuilder<ControlModeNote>& b);

 private:
  void show(bool on);

  bool watching_ = false;  // the first mode seen is where the mission starts
  ControlMode last_ = ControlMode::Buttons;
  double until_ = 0;  // unscaled time
  bool showing_ = false;
};

}  // namespace kestrel
