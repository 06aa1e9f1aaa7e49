#include "platform/desktop/focus_pause.h"

#include "platform/audio/audio_listener.h"
#include "platform/prefs/preference_store.h"

namespace kestrel::desktop {

void FocusPause::focusLost(PreferenceStore& store) {
  if (away_) return;
  away_ = true;
  if (pauseGame_) pauseGame_();
  soundWasPaused_ = AudioListener::pause();
  AudioListener::setPause(true);
  if (releaseControls_) releaseControls_();
  store.flush();
}

void FocusPause::focusGained() {
  if (!away_) return;
  away_ = false;
  // The game stays paused (the player resumes it); only the sound comes back.
  AudioListener::setPause(soundWasPaused_);
}

}  // namespace kestrel::desktop
