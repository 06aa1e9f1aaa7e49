/*
 * Polls the flown helicopter's mode each frame and puts up a timed note when it changes to one not
 * chosen before. The component's own fields detect the change, while a world service remembers the
 * modes chosen, so a new ControlModeNote after a scene load does not start afresh.
 */
#include "mission/control_mode_note.h"

#include "mission/control_mode_link.h"
#include "mission/game_manager.h"
#include "platform/core/world.h"
#include "platform/input/control_guide.h"

namespace kestrel {
namespace {

// The modes chosen so far in this world's life, across its scene loads.
class ChosenControlModes : public WorldService {
 public:
  using WorldService::WorldService;
  // True the first time only.
  bool choose(ControlMode m) {
    bool& seen = seen_[static_cast<int>(m)];
    const bool first = !seen;
    seen = true;
    return first;
  }

 private:
  bool seen_[kControlModeCount] = {};
};

}  // namespace

void ControlModeNote::describe(TypeBuilder<ControlModeNote>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, view);
  KESTREL_FIELD(b, text);
  KESTREL_FIELD(b, lines);
  KESTREL_FIELD(b, seconds).atLeast(0);
}

void ControlModeNote::Start() { show(false); }

void ControlModeNote::show(bool on) {
  showing_ = on;
  if (GameObject* v = view.get()) v->setActive(on);
}

void ControlModeNote::Update() {
  // Unscaled, so the note still runs out while a pause holds the time scale at 0.
  const double now = world().time().unscaledTime;
  if (showing_ && now >= until_) show(false);
  const HelicopterController* heli = gameManager->flownHelicopter();
  if (!heli) return;
  const ControlMode mode = controlModeOf(heli->CurrentControl);
  if (!watching_) {
    watching_ = true;
    last_ = mode;
    return;
  }
  if (mode == last_) return;
  last_ = mode;
  // The mode counts as chosen even if its lines then give no text, so it is not tried again.
  if (!world().service<ChosenControlModes>().choose(mode)) return;
  const std::string note = fillControlText(lines, Input::device(), mode, {});
  if (note.empty()) return;
  if (Text* t = text.get()) t->text = note;
  until_ = now + seconds;
  show(true);
}

}  // namespace kestrel
