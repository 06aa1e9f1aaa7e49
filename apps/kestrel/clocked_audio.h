#pragma once
// A sound device whose voices the game sees start and end on the game's own
// clock: every call goes to the device, and also to a device-less backend
// that answers "is it playing" and "how far in". The device mixes on its own
// thread in real time, so asking it would let a slow frame or a stall change
// which sounds the game believes finished (and so which sound objects live),
// and a recorded mission would not replay the same.

#include <memory>
#include <unordered_map>

#include "platform/audio/audio_backend.h"
#include "platform/audio/null_audio_backend.h"

namespace kestrel::app {

class ClockedAudioBackend : public AudioBackend {
 public:
  explicit ClockedAudioBackend(std::unique_ptr<AudioBackend> device) : device_(std::move(device)) {}

  VoiceId createVoice() override;
  void destroyVoice(VoiceId voice) override;
  void setClip(VoiceId voice, Asset<AudioClip> clip) override;
  void setPitch(VoiceId voice, float pitch) override;
  void setVolume(VoiceId voice, float volume) override;
  void setLoop(VoiceId voice, bool loop) override;
  void setPosition(VoiceId voice, Vector3 position, float spatialBlend) override;
  void play(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override { return clock_.isPlaying(voice); }
  float playbackPosition(VoiceId voice) const override { return clock_.playbackPosition(voice); }
  void setListener(Vector3 position, Quaternion rotation) override;
  void setListenerVolume(float volume) override;
  void setListenerPaused(bool paused) override;
  void update(float realDelta) override;

 private:
  VoiceId device(VoiceId voice) const;

  std::unique_ptr<AudioBackend> device_;
  NullAudioBackend clock_;
  std::unordered_map<VoiceId, VoiceId> deviceVoice_;  // the clock's id -> the device's
};

}  // namespace kestrel::app
