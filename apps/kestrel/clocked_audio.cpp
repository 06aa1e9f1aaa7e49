/*
 * Keeps two backends in step: calls that change a voice or the listener go to the device first and
 * then to clock_. Callers hold clock_'s ids, and device() translates them through deviceVoice_,
 * which createVoice fills and destroyVoice empties.
 */
#include "clocked_audio.h"

namespace kestrel::app {

// An id without a pairing gives 0, and the callers here still pass that on to the device. Using
// find keeps the lookup from adding an entry.
VoiceId ClockedAudioBackend::device(VoiceId voice) const {
  auto it = deviceVoice_.find(voice);
  return it == deviceVoice_.end() ? 0 : it->second;
}

VoiceId ClockedAudioBackend::createVoice() {
  const VoiceId v = clock_.createVoice();
  deviceVoice_[v] = device_->createVoice();
  return v;
}

void ClockedAudioBackend::destroyVoice(VoiceId voice) {
  // The device's voice goes first, while its pairing still exists; after the erase the lookup
  // would give 0 and the device's voice would be left behind.
  device_->destroyVoice(device(voice));
  deviceVoice_.erase(voice);
  clock_.destroyVoice(voice);
}

void ClockedAudioBackend::setClip(VoiceId voice, Asset<AudioClip> clip) {
  // The device gets a copy before the clip is moved into clock_; the other way round it could
  // receive an emptied handle.
  device_->setClip(device(voice), clip);
  clock_.setClip(voice, std::move(clip));
}

void ClockedAudioBackend::setPitch(VoiceId voice, float pitch) {
  device_->setPitch(device(voice), pitch);
  clock_.setPitch(voice, pitch);
}

void ClockedAudioBackend::setVolume(VoiceId voice, float volume) {
  device_->setVolume(device(voice), volume);
  clock_.setVolume(voice, volume);
}

void ClockedAudioBackend::setLoop(VoiceId voice, bool loop) {
  device_->setLoop(device(voice), loop);
  clock_.setLoop(voice, loop);
}

void ClockedAudioBackend::setPosition(VoiceId voice, Vector3 position, float spatialBlend) {
  device_->setPosition(device(voice), position, spatialBlend);
  clock_.setPosition(voice, position, spatialBlend);
}

void ClockedAudioBackend::play(VoiceId voice) {
  device_->play(device(voice));
  clock_.play(voice);
}

void ClockedAudioBackend::pause(VoiceId voice) {
  device_->pause(device(voice));
  clock_.pause(voice);
}

void ClockedAudioBackend::resume(VoiceId voice) {
  device_->resume(device(voice));
  clock_.resume(voice);
}

void ClockedAudioBackend::stop(VoiceId voice) {
  device_->stop(device(voice));
  clock_.stop(voice);
}

// The listener is shared by all voices, so no id needs translating.
void ClockedAudioBackend::setListener(Vector3 position, Quaternion rotation) {
  device_->setListener(position, rotation);
  clock_.setListener(position, rotation);
}

void ClockedAudioBackend::setListenerVolume(float volume) {
  device_->setListenerVolume(volume);
  clock_.setListenerVolume(volume);
}

void ClockedAudioBackend::setListenerPaused(bool paused) {
  device_->setListenerPaused(paused);
  clock_.setListenerPaused(paused);
}

void ClockedAudioBackend::update(float realDelta) {
  // Both get the same step, but isPlaying and playbackPosition answer from clock_ alone.
  device_->update(realDelta);
  // A one-shot that ends a few milliseconds apart on the two is harmless:
  // each stops by itself at its clip's end.
  clock_.update(realDelta);
}

}  // namespace kestrel::app
