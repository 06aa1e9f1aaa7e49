#pragma once
// What the audio system asks of a sound output: voices that play clips, and
// a listener. The null backend (no device) serves the sim and tests; a device
// backend plugs in behind the same calls.
//
// A voice is Stopped, Playing or Paused. play() starts its clip from 0,
// pause() keeps the position, resume() goes on from it, stop() resets it. A
// voice without a clip never plays. A non-looping voice stops on its own at
// the clip's end; a looping one wraps around.

#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kestrel {

using VoiceId = uint32_t;  // 0 is never a voice

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual VoiceId createVoice() = 0;
  // Unknown or already destroyed ids are ignored.
  virtual void destroyVoice(VoiceId voice) = 0;

  // Setting a clip stops the voice.
  virtual void setClip(VoiceId voice, Asset<AudioClip> clip) = 0;
  virtual void setPitch(VoiceId voice, float pitch) = 0;    // playback speed factor, >= 0
  virtual void setVolume(VoiceId voice, float volume) = 0;  // 0..1, mute already applied
  virtual void setLoop(VoiceId voice, bool loop) = 0;
  // World position; spatialBlend 0 plays it flat (2D), 1 fully positioned (3D).
  virtual void setPosition(VoiceId voice, Vector3 position, float spatialBlend) = 0;

  virtual void play(VoiceId voice) = 0;
  virtual void pause(VoiceId voice) = 0;
  virtual void resume(VoiceId voice) = 0;  // a paused voice goes on; others are left as they are
  virtual void stop(VoiceId voice) = 0;
  // Playing, or held by the listener pause (which the game does not see as a stop).
  virtual bool isPlaying(VoiceId voice) const = 0;
  virtual float playbackPosition(VoiceId voice) const = 0;  // seconds into the clip

  virtual void setListener(Vector3 position, Quaternion rotation) = 0;
  virtual void setListenerVolume(float volume) = 0;  // master volume 0..1
  // Holds every voice where it is, without changing their states.
  virtual void setListenerPaused(bool paused) = 0;

  // Once a frame, with the real (unscaled) frame time in seconds.
  virtual void update(float realDelta) = 0;
};

}  // namespace kestrel
