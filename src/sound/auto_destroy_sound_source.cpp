/*
 * Plays a spawned sound once and removes its object when the source falls silent, unless
 * isSoundResume says that the silence is a pause.
 */
#include "sound/auto_destroy_sound_source.h"

#include "mission/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "sound/sound_manager.h"

namespace kestrel {

void AutoDestroySoundSource::describe(TypeBuilder<AutoDestroySoundSource>&) {}

// Optional: without this call LateUpdate returns before its pause handling and never looks at the
// mission's state.
void AutoDestroySoundSource::gamemanager(GameManager& gamemgr) {
  gameManager = gamemgr;
  shouldDestroy = true;
}

void AutoDestroySoundSource::Start() {
  if (!soundPreferenceOn()) {
    world().destroy(gameObject());
    return;
  }
  source = gameObject().getComponent<AudioSource>();
  source->play();
}

void AutoDestroySoundSource::LateUpdate() {
  // A copy without a source has nothing to wait for.
  const bool playing = source && source->isPlaying();
  if (!playing && !isSoundResume) {
    world().destroy(gameObject());
    return;
  }
  if (!shouldDestroy) return;
  if (gameManager->CurrentGameState == GameManager::GameState::GamePlay) {
    if (!playing) {
      source->unPause();
      isSoundResume = false;
    }
  } else if (playing) {
    // Set along with the pause, or the next LateUpdate would take the paused source for a finished
    // one and destroy the object.
    isSoundResume = true;
    source->pause();
  }
}

}  // namespace kestrel
