/*
 * Pairs lost with back through away_, so that a repeated call of either does nothing.
 */
#include "mission_focus.h"

#include "mission/game_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/world.h"

namespace kestrel::sim {

void MissionFocus::lost(World& world) {
  if (away_) return;
  away_ = true;
  if (GameManager* gm = world.findObjectOfType<GameManager>();
      gm && gm->CurrentGameState == GameManager::GameState::GamePlay)
    gm->IsGamePause();
  // Saved before the pause below, so that sound already paused stays paused after back.
  soundWasPaused_ = AudioListener::pause();
  AudioListener::setPause(true);
}

void MissionFocus::back() {
  if (!away_) return;
  away_ = false;
  AudioListener::setPause(soundWasPaused_);
}

}  // namespace kestrel::sim
