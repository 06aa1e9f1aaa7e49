#pragma once
// AudioSource: plays a clip at its object's position. play() restarts from
// 0, pause() keeps the position, unPause() goes on from it, stop() resets it.
// With playOnAwake it plays whenever it becomes active and enabled, if it has
// a clip. Deactivating, disabling or destroying it stops it and frees its voice.
//
// The fields may be changed at any time; the audio system applies them at the
// end of the frame. Values out of range are clamped when applied: volume and
// spatialBlend to 0..1, pitch to 0 and above (anything not finite counts as 0).

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace kestrel {

class AudioSource : public Component {
  KESTREL_COMPONENT(AudioSource)
 public:
  Asset<AudioClip> clip;
  bool loop = false;
  float pitch = 1;  // playback speed: 2 plays twice as fast (and ends in half the time)
  float volume = 1;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0;  // 0 = 2D (everywhere alike), 1 = 3D (from its position)
  bool music = false;      // on the music volume rather than the effects volume (AudioMix)

  void play();
  void pause();
  void unPause();
  void stop();
  bool isPlaying() const;
  float time() const;  // seconds into the clip; 0 when stopped

  // What reaches the backend (appliedVolume with its bus's volume, AudioMix).
  float appliedVolume() const;
  float appliedPitch() const;
  float appliedSpatialBlend() const;

  void OnEnable();
  void OnDisable();

  static void describe(TypeBuilder<AudioSource>& b);

 private:
  friend class AudioSystem;

  // The backend voice and what it was last sent. A copy of the component
  // (instantiate) starts without one.
  struct VoiceLink {
    VoiceId voice = 0;
    Asset<AudioClip> clip;  // held, so a replaced clip cannot be mistaken for a new one
    float pitch = 0, volume = 0, spatialBlend = 0;
    bool loop = false;
    bool sent = false;  // everything sent at least once
    uint32_t poseVersion = 0;

    VoiceLink() = default;
    VoiceLink(const VoiceLink&) {}
    VoiceLink& operator=(const VoiceLink&) { return *this; }
  };
  VoiceLink link_;
};

}  // namespace kestrel
