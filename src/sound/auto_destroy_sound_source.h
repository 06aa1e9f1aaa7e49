#pragma once
// AutoDestroySoundSource: the behaviour of a one-shot sound object. It plays
// its AudioSource once and removes its object when the clip has ended. Told
// the mission hub (gamemanager), it also pauses while the mission is not in
// play and resumes with it. With sound switched off it removes itself unheard.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrel {

class GameManager;

class AutoDestroySoundSource : public Component {
  KESTREL_COMPONENT(AutoDestroySoundSource)
 public:
  Ref<AudioSource> source;  // the audio source of its own object, taken at start
  Ref<GameManager> gameManager;
  bool shouldDestroy = false;  // pause-aware: set by gamemanager()
  bool isSoundResume = false;  // paused, waiting for play to resume

  void Start();
  void LateUpdate();

  void gamemanager(GameManager& gamemgr);

  static void describe(TypeBuilder<AutoDestroySoundSource>& b);
};

}  // namespace kestrel
