#pragma once
// The backend without a device: voices keep their state and a playback
// position that advances by realDelta * pitch each update (not while the
// listener is paused), so the game sees sounds start, loop and end on time.
// It also keeps what it was told, for tests to read.

#include <cstdint>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace kestrel {

class NullAudioBackend : public AudioBackend {
 public:
  enum class State { Stopped, Playing, Paused };

  // What one voice was last told.
  struct Voice {
    Asset<AudioClip> clip;
    float pitch = 1;
    float volume = 1;
    bool loop = false;
    Vector3 position;
    float spatialBlend = 0;
    State state = State::Stopped;
    double time = 0;  // seconds into the clip; double so long loops do not drift
  };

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
  bool isPlaying(VoiceId voice) const override;
  float playbackPosition(VoiceId voice) const override;
  void setListener(Vector3 position, Quaternion rotation) override;
  void setListenerVolume(float volume) override { listenerVolume_ = volume; }
  void setListenerPaused(bool paused) override { listenerPaused_ = paused; }
  void update(float realDelta) override;

  // ---- for tests ------------------------------------------------------------
  size_t voiceCount() const { return voiceCount_; }
  const Voice* voice(VoiceId id) const;  // null for an unknown id
  Vector3 listenerPosition() const { return listenerPosition_; }
  Quaternion listenerRotation() const { return listenerRotation_; }
  float listenerVolume() const { return listenerVolume_; }
  bool listenerPaused() const { return listenerPaused_; }

 private:
  Voice* find(VoiceId id);

  // Voices in slots reused once freed, the id naming its slot (low bits, from 1)
  // and the slot's use (high bits), so a lookup is an index and a stale id
  // finds nothing; the first voices are 1, 2, 3 ...
  static constexpr int kSlotBits = 22;
  static constexpr VoiceId kSlotMask = (VoiceId{1} << kSlotBits) - 1;
  struct Slot {
    VoiceId id = 0;  // 0: free
    uint32_t use = 0;
    Voice voice;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  size_t voiceCount_ = 0;
  Vector3 listenerPosition_;
  Quaternion listenerRotation_;
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
};

}  // namespace kestrel
