#pragma once
// Sound through OpenAL Soft: one AL source per voice, one AL buffer per clip
// (shared by the voices playing it, deleted with the last of them).
//
// Frames: the game is left-handed (x right, y up, z forward), OpenAL is
// right-handed with the listener looking down -z, so every position and
// direction sent to OpenAL has its z negated.
//
// Positioned voices (spatialBlend > 0) fade with inverse distance, clamped:
// full volume within kReferenceDistance, no further fading past
// kMaxDistance. A blend between 0 and 1 pulls the source toward the listener
// by that much, so it sounds nearer and less from one side; blend 0 plays at
// the listener (relative to it, at its origin).
//
// A clip without samples plays silence of its length, so it starts and ends
// on time like any other. Pitch reaches OpenAL within [0, kMaxPitch], volume
// within [0, 1].
//
// One backend (device and context) at a time is what a game has; each call
// makes its own context current, so two in one process (tests) still work.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/audio_backend.h"

namespace kestrel {

class OpenAlBackend : public AudioBackend {
 public:
  static constexpr float kReferenceDistance = 10;  // world units
  static constexpr float kMaxDistance = 500;
  static constexpr float kMaxPitch = 10;  // OpenAL Soft's upper limit

  // Opens the device of that name (null: the default one). Null when no
  // device or context can be had.
  static std::unique_ptr<OpenAlBackend> open(const char* deviceName = nullptr);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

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
  void setListenerVolume(float volume) override;
  void setListenerPaused(bool paused) override;
  void update(float realDelta) override;

  // ---- for tests ------------------------------------------------------------
  // The AL source of a voice, and the AL buffer of a clip (0 when none).
  unsigned sourceOf(VoiceId voice) const;
  unsigned bufferOf(const AudioClip* clip) const;
  size_t bufferCount() const { return buffers_.size(); }

 private:
  struct Voice {
    unsigned source = 0;
    Asset<AudioClip> clip;
    Vector3 position;
    float spatialBlend = 0;
    // Paused by the listener pause (not by the game): resumed with it.
    bool held = false;
  };
  struct Buffer {
    unsigned id = 0;
    Asset<AudioClip> clip;  // kept, so its address cannot be reused by another clip
    int users = 0;
  };

  OpenAlBackend(void* device, void* context);
  void makeCurrent() const;
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  unsigned acquireBuffer(const Asset<AudioClip>& clip);
  void releaseBuffer(const AudioClip* clip);
  void detach(Voice& v);  // stops it and lets go of its buffer
  void placeSource(const Voice& v);

  // ALCdevice and ALCcontext, kept opaque so no OpenAL header leaks out.
  void* device_;
  void* context_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  VoiceId next_ = 1;
  Vector3 listenerPosition_;
  bool listenerPaused_ = false;
  bool reportedNoSource_ = false;
};

// The backend the desktop front end installs with AudioSystem::setBackendFactory:
// OpenAL on the named device (null: the default), or the null backend with one
// log line when no device opens, so the game runs silent.
std::unique_ptr<AudioBackend> makeOpenAlBackend(const char* deviceName = nullptr);

}  // namespace kestrel
