/*
 * Polls the keyboard at each physics step and hands the held flight keys to every subscriber whose
 * owner still exists. Awake must have filled keyCodes first, since an empty table reports no keys.
 */
#include "helicopter/control_panel.h"

#include "platform/input/input.h"

namespace kestrel {

void ControlPanel::describe(TypeBuilder<ControlPanel>& b) {
  KESTREL_FIELD(b, MusicSound);
  KESTREL_FIELD(b, SpeedUp);
  KESTREL_FIELD(b, SpeedDown);
  KESTREL_FIELD(b, Forward);
  KESTREL_FIELD(b, Back);
  KESTREL_FIELD(b, Left);
  KESTREL_FIELD(b, Right);
  KESTREL_FIELD(b, TurnLeft);
  KESTREL_FIELD(b, TurnRight);
  KESTREL_FIELD(b, MusicOffOn);
}

void ControlPanel::Awake() {
  // The order must match PressedKeyCode, because FixedUpdate casts the index to it. Key fields
  // changed later have no effect here.
  keyCodes = {SpeedUp, SpeedDown, Forward, Back, Left, Right, TurnLeft, TurnRight};
}

void ControlPanel::subscribe(Ref<Component> owner, Handler handler) {
  KeyPressed.push_back({owner, std::move(handler)});
}

bool ControlPanel::hasSubscribers() const {
  for (const auto& s : KeyPressed)
    if (s.owner) return true;
  return false;
}

void ControlPanel::FixedUpdate() {
  held_.clear();
  for (size_t i = 0; i < keyCodes.size(); ++i)
    if (Input::getKey(keyCodes[i])) held_.push_back(static_cast<PressedKeyCode>(i));
  for (size_t i = 0; i < KeyPressed.size(); ++i)
    if (KeyPressed[i].owner) KeyPressed[i].handler(held_);
  // The volume test keeps a held key from restarting the music at each step.
  if (Input::getKey(MusicOffOn) && MusicSound->volume != 1.0f) {
    MusicSound->volume = 1;
    MusicSound->play();
  }
}

}  // namespace kestrel
