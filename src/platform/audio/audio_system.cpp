/*
 * Keeps the sources that hold voices and the listeners, and carries their state to the backend. A
 * source enters through voiceFor() when it first plays; from then on frameEnd() compares its
 * fields with what was last sent and passes on the differences. Both lists hold raw pointers, so
 * an object must be taken out before it is freed.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mix.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/game_object.h"

namespace kestrel {
namespace {
AudioSystem::BackendFactory& factory() {
  static AudioSystem::BackendFactory f;
  return f;
}
}  // namespace

AudioSystem::AudioSystem(World& world) : WorldService(world) {
  if (factory()) backend_ = factory()();
  // An empty factory and one that returns null both end here, so backend_ is set once the
  // constructor is done.
  if (!backend_) {
    auto null = std::make_unique<NullAudioBackend>();
    nullBackend_ = null.get();
    backend_ = std::move(null);
  }
}

void AudioSystem::setBackendFactory(BackendFactory f) { factory() = std::move(f); }

VoiceId AudioSystem::voiceFor(AudioSource& source) {
  if (source.link_.voice == 0) {
    source.link_ = {};
    source.link_.voice = backend_->createVoice();
    sources_.push_back(&source);
  }
  sync(source);
  return source.link_.voice;
}

void AudioSystem::release(AudioSource& source) {
  if (source.link_.voice == 0) return;
  backend_->destroyVoice(source.link_.voice);
  source.link_ = {};
  std::erase(sources_, &source);
}

void AudioSystem::addListener(AudioListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

void AudioSystem::removeListener(AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioSystem::sync(AudioSource& s) {
  // Only what changed goes to the backend: a device backend pays per call.
  AudioSource::VoiceLink& k = s.link_;
  // The first sync sends everything, because the link's initial values say nothing about what the
  // backend holds.
  const bool all = !k.sent;
  if (all || !(s.clip == k.clip)) {
    // A new clip stops the voice, as changing a playing source's clip does.
    backend_->setClip(k.voice, s.clip);
    k.clip = s.clip;
  }
  if (float p = s.appliedPitch(); all || p != k.pitch) backend_->setPitch(k.voice, k.pitch = p);
  if (float v = s.appliedVolume(); all || v != k.volume) backend_->setVolume(k.voice, k.volume = v);
  if (all || s.loop != k.loop) backend_->setLoop(k.voice, k.loop = s.loop);
  const Transform& t = s.transform();
  float blend = s.appliedSpatialBlend();
  // Position and blend share one call, so a change in either sends both.
  if (all || t.poseVersion() != k.poseVersion || blend != k.spatialBlend) {
    backend_->setPosition(k.voice, t.position(), blend);
    k.poseVersion = t.poseVersion();
    k.spatialBlend = blend;
  }
  k.sent = true;
}

void AudioSystem::frameEnd(float realDelta) {
  backend_->setListenerVolume(AudioListener::volume() * AudioMix::current().master);
  backend_->setListenerPaused(AudioListener::pause());
  if (!listeners_.empty()) {
    // The earliest added listener counts; when it is removed, the next one takes over. With none,
    // no new pose is sent.
    const Transform& t = listeners_.front()->transform();
    backend_->setListener(t.position(), t.rotation());
  }
  for (AudioSource* s : sources_) {
    // Destroyed this frame: silent now, its voice goes when it is swept.
    if (!s->isActiveAndEnabled()) {
      backend_->stop(s->link_.voice);
      continue;
    }
    sync(*s);
  }
  // Comes last so that the time step runs with this frame's pitch, loop and pause already applied.
  backend_->update(realDelta);
}

}  // namespace kestrel
