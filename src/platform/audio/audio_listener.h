#pragma once
// AudioListener: where the game is heard from (on the camera). The first
// active one is the listener; the others are ignored. The master volume and
// the global pause are process-wide, as a game has one output.

#include "platform/core/component.h"

namespace kestrel {

class AudioListener : public Component {
  KESTREL_COMPONENT(AudioListener)
 public:
  // Master volume 0..1 (clamped); a value that is not a number is refused with an error line.
  static float volume();
  static void setVolume(float volume);
  // While paused every source holds its place (and still counts as playing),
  // as a game does while its pause menu is open.
  static bool pause();
  static void setPause(bool paused);

  void OnEnable();
  void OnDisable();
};

}  // namespace kestrel
