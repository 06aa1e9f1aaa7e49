/*
 * Turns play, pause and stop requests into backend calls on the source's voice, and cleans its
 * fields into values fit for the backend. Here only play() obtains a voice, through the audio
 * system; the other controls do nothing while the voice id is 0. Field changes are not pushed from
 * here: the system reads the applied values when it syncs.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio_mix.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"

namespace kestrel {

void AudioSource::describe(TypeBuilder<AudioSource>& b) {
  KESTREL_FIELD(b, clip);
  KESTREL_FIELD(b, loop);
  KESTREL_FIELD(b, pitch).atLeast(0);
  KESTREL_FIELD(b, volume).atLeast(0).atMost(1);
  KESTREL_FIELD(b, playOnAwake);
  KESTREL_FIELD(b, mute);
  KESTREL_FIELD(b, spatialBlend).atLeast(0).atMost(1);
  KESTREL_FIELD(b, music);
  KESTREL_METHOD(b, play);
  KESTREL_METHOD(b, stop);
}

float AudioSource::appliedVolume() const {
  if (mute || !std::isfinite(volume)) return 0;
  const AudioMix& mix = AudioMix::current();
  // The clamp comes before the bus gain: a volume of 1.5 with a music gain of 0.4 gives 0.4, not
  // 0.6.
  return mathf::clamp01(volume) * (music ? mix.music : mix.effects);
}

float AudioSource::appliedPitch() const { return std::isfinite(pitch) && pitch > 0 ? pitch : 0.0f; }

float AudioSource::appliedSpatialBlend() const {
  return std::isfinite(spatialBlend) ? mathf::clamp01(spatialBlend) : 0.0f;
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    Log::normal("AudioSource on '" + gameObject().name() + "': cannot play while it is inactive or disabled");
    return;
  }
  if (!clip) {
    Log::error("AudioSource on '" + gameObject().name() + "': play() without a clip");
    return;
  }
  AudioSystem& audio = world().service<AudioSystem>();
  // voiceFor() sends the current fields before play() runs. Sending a changed clip stops the
  // voice, so doing it afterwards would silence the sound just started.
  audio.backend().play(audio.voiceFor(*this));
}

void AudioSource::pause() {
  if (link_.voice) world().service<AudioSystem>().backend().pause(link_.voice);
}

void AudioSource::unPause() {
  if (link_.voice && isActiveAndEnabled()) world().service<AudioSystem>().backend().resume(link_.voice);
}

void AudioSource::stop() {
  if (link_.voice) world().service<AudioSystem>().backend().stop(link_.voice);
}

bool AudioSource::isPlaying() const {
  return link_.voice && isActiveAndEnabled() &&
         world().service<AudioSystem>().backend().isPlaying(link_.voice);
}

float AudioSource::time() const {
  return link_.voice ? world().service<AudioSystem>().backend().playbackPosition(link_.voice) : 0.0f;
}

void AudioSource::OnEnable() {
  // The clip check keeps a source without one from logging play()'s error whenever it is enabled.
  if (playOnAwake && clip) play();
}

void AudioSource::OnDisable() {
  // A voice means the audio system exists; without one there is nothing to free.
  if (link_.voice) world().service<AudioSystem>().release(*this);
}

}  // namespace kestrel
