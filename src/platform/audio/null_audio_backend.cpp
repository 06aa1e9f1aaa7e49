/*
 * Simulates voices without making sound: each is a state, a clip and a position in seconds that
 * update() moves on. Voices live in reusable slots, and calls on a voice look its id up through
 * find(), so an unknown or destroyed id has no effect. A voice is Playing only while it has a
 * clip; setClip() and play() keep this true, and update() relies on it.
 */
#include "platform/audio/null_audio_backend.h"

#include <cmath>

#include "platform/audio/audio_clip.h"

namespace kestrel {

VoiceId NullAudioBackend::createVoice() {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else if (slots_.size() < kSlotMask) {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    return 0;  // millions of voices at once: none more
  }
  Slot& s = slots_[slot];
  // The low bits hold slot + 1, so no id is 0: slot 2 ends in 3. The bits above hold the slot's
  // use count, so an id left from the slot's previous voice does not match the new one.
  s.id = (s.use << kSlotBits) | (slot + 1);
  ++s.use;
  s.voice = Voice{};
  ++voiceCount_;
  return s.id;
}

void NullAudioBackend::destroyVoice(VoiceId voice) {
  // Without this check a second destroy would put the slot on the free list twice, and two voices
  // would share it.
  if (!find(voice)) return;
  const uint32_t slot = (voice & kSlotMask) - 1;
  slots_[slot].id = 0;
  slots_[slot].voice = Voice{};  // lets go of its clip
  freeSlots_.push_back(slot);
  --voiceCount_;
}

NullAudioBackend::Voice* NullAudioBackend::find(VoiceId id) {
  const uint32_t low = id & kSlotMask;
  if (low == 0 || low > slots_.size()) return nullptr;
  Slot& s = slots_[low - 1];
  return s.id == id ? &s.voice : nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
  return const_cast<NullAudioBackend*>(this)->find(id);
}

void NullAudioBackend::setClip(VoiceId voice, Asset<AudioClip> clip) {
  if (Voice* v = find(voice)) {
    v->clip = std::move(clip);
    v->state = State::Stopped;
    v->time = 0;
  }
}

void NullAudioBackend::setPitch(VoiceId voice, float pitch) {
  if (Voice* v = find(voice)) v->pitch = pitch;
}

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
  if (Voice* v = find(voice)) v->volume = volume;
}

void NullAudioBackend::setLoop(VoiceId voice, bool loop) {
  if (Voice* v = find(voice)) v->loop = loop;
}

void NullAudioBackend::setPosition(VoiceId voice, Vector3 position, float spatialBlend) {
  if (Voice* v = find(voice)) {
    v->position = position;
    v->spatialBlend = spatialBlend;
  }
}

void NullAudioBackend::play(VoiceId voice) {
  Voice* v = find(voice);
  if (!v) return;
  v->time = 0;
  v->state = v->clip ? State::Playing : State::Stopped;
}

void NullAudioBackend::pause(VoiceId voice) {
  if (Voice* v = find(voice); v && v->state == State::Playing) v->state = State::Paused;
}

void NullAudioBackend::resume(VoiceId voice) {
  if (Voice* v = find(voice); v && v->state == State::Paused) v->state = State::Playing;
}

void NullAudioBackend::stop(VoiceId voice) {
  if (Voice* v = find(voice)) {
    v->state = State::Stopped;
    v->time = 0;
  }
}

bool NullAudioBackend::isPlaying(VoiceId voice) const {
  const Voice* v = this->voice(voice);
  return v && v->state == State::Playing;
}

float NullAudioBackend::playbackPosition(VoiceId voice) const {
  const Voice* v = this->voice(voice);
  return v ? static_cast<float>(v->time) : 0.0f;
}

void NullAudioBackend::setListener(Vector3 position, Quaternion rotation) {
  listenerPosition_ = position;
  listenerRotation_ = rotation;
}

void NullAudioBackend::update(float realDelta) {
  // The negated test refuses a NaN delta along with zero and negative ones.
  if (listenerPaused_ || !(realDelta > 0)) return;
  for (Slot& s : slots_) {
    Voice& v = s.voice;
    if (s.id == 0 || v.state != State::Playing) continue;
    // 0.1 s at pitch 2 moves the position on by 0.2 s.
    v.time += static_cast<double>(realDelta) * v.pitch;
    double length = v.clip->length();
    if (v.time < length) continue;
    if (v.loop && length > 0) {
      // Keeps the overshoot, even over several rounds: 2.5 s in a 1 s clip becomes 0.5 s.
      v.time = std::fmod(v.time, length);
    } else if (!v.loop) {
      // Ended: a finished clip reads as stopped at 0, as if stop() was called.
      v.state = State::Stopped;
      v.time = 0;
    } else {
      // fmod by a length of 0 would give NaN.
      v.time = 0;  // a looping empty clip plays on at 0
    }
  }
}

}  // namespace kestrel
