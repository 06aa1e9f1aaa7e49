/*
 * Plays voices through an OpenAL device: a voice owns one OpenAL source, and voices with the same
 * clip share one counted buffer of 16-bit samples. OpenAL acts on the current context, so public
 * calls make this backend's context current before they touch a source or the listener; the
 * private helpers rely on that. find() hides voices the device had no source for, so commands on
 * them do nothing. The listener pause works by pausing single sources, with held marking those
 * that are to go on when it lifts.
 */
#include "platform/audio/openal/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"

namespace kestrel {
namespace {

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

// The game's left-handed frame to OpenAL's right-handed one.
void toAl(Vector3 v, ALfloat out[3]) {
  // (1, 2, 3) becomes (1, 2, -3). Directions take the same flip, so a listener facing +z here
  // faces -z in OpenAL.
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

ALint stateOf(ALuint source) {
  // Without a source the answer is AL_INITIAL, which callers treat as neither playing nor paused.
  ALint state = AL_INITIAL;
  if (source) alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// 16-bit PCM of the clip; silence of its length when it has no samples.
std::vector<int16_t> pcm16(const AudioClip& clip) {
  const auto& s = clip.samples();
  const size_t channels = static_cast<size_t>(clip.channels());
  if (s.empty()) {
    // 0.08 s at 44100 Hz gives 3528 frames, and stereo doubles the sample count. A clip of length
    // 0 still gets one frame, so its buffer is not empty.
    size_t frames = static_cast<size_t>(std::llround(double(clip.length()) * clip.sampleRate()));
    return std::vector<int16_t>(std::max<size_t>(frames, 1) * channels, 0);
  }
  // Drops an incomplete last frame, since OpenAL takes whole frames: 5 stereo samples become 4.
  std::vector<int16_t> out(s.size() - s.size() % channels);
  for (size_t i = 0; i < out.size(); ++i) {
    float v = std::isfinite(s[i]) ? mathf::clamp(s[i], -1.0f, 1.0f) : 0.0f;
    // The scale is 32767, not 32768, so that 1.0 still fits in 16 bits; 0.5 becomes 16384 and -1.0
    // becomes -32767.
    out[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return out;
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(const char* deviceName) {
  ALCdevice* device = alcOpenDevice(deviceName);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  // On failure, whatever was already made is given back, the context before its device, and the
  // caller gets null.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // The distance model belongs to the current context, so it is set after the context is made
  // current. It uses the distances and rolloff that createVoice() gives each source.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
}

OpenAlBackend::OpenAlBackend(void* device, void* context) : device_(device), context_(context) {}

OpenAlBackend::~OpenAlBackend() {
  makeCurrent();
  for (auto& [id, v] : voices_) {
    if (!v.source) continue;
    alSourceStop(v.source);
    // OpenAL does not delete a buffer that is still attached to a source, so every source lets go
    // before the buffers are deleted below.
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
  // A context must not be current when it is destroyed. If another one is current, it is left
  // alone.
  if (alcGetCurrentContext() == asContext(context_)) alcMakeContextCurrent(nullptr);
  alcDestroyContext(asContext(context_));
  alcCloseDevice(asDevice(device_));
}

void OpenAlBackend::makeCurrent() const {
  if (alcGetCurrentContext() != asContext(context_)) alcMakeContextCurrent(asContext(context_));
}

OpenAlBackend::Voice* OpenAlBackend::find(VoiceId id) {
  auto it = voices_.find(id);
  // Null both for an unknown id and for a voice without a source, so callers need one test for the
  // two cases.
  return it == voices_.end() || !it->second.source ? nullptr : &it->second;
}

const OpenAlBackend::Voice* OpenAlBackend::find(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() || !it->second.source ? nullptr : &it->second;
}

VoiceId OpenAlBackend::createVoice() {
  makeCurrent();
  // Clears any older error, so that the check below speaks of alGenSources alone.
  alGetError();
  Voice v;
  alGenSources(1, &v.source);
  if (alGetError() != AL_NO_ERROR) {
    // Out of device voices: this one stays silent, the game goes on.
    v.source = 0;
    // Logged once per backend, not once for each voice that goes without.
    if (!reportedNoSource_) Log::error("Sound: the device has no more voices; further sounds are silent");
    reportedNoSource_ = true;
  } else {
    alSourcef(v.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(v.source, AL_MAX_DISTANCE, kMaxDistance);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 1);
    placeSource(v);
  }
  // The voice is entered even without a source, so the caller has an id to hold and to destroy
  // later.
  VoiceId id = next_++;
  voices_.emplace(id, std::move(v));
  return id;
}

void OpenAlBackend::destroyVoice(VoiceId voice) {
  // Looked up directly, because find() would hide a voice without a source and its entry would
  // stay in the map.
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (it->second.source) {
    makeCurrent();
    detach(it->second);
    alDeleteSources(1, &it->second.source);
  }
  voices_.erase(it);
}

// Returns the clip's buffer with one more user counted, or 0 on failure. A failure leaves no
// entry, so the next setClip() with that clip tries again. Each nonzero result needs one
// releaseBuffer() call.
unsigned OpenAlBackend::acquireBuffer(const Asset<AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    ++it->second.users;
    return it->second.id;
  }
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  // This asks for the clip's samples, which a recipe makes on the first request, so the first
  // voice to use a clip pays for that here.
  std::vector<int16_t> data = pcm16(*clip);
  alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
               static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    Log::error("Sound: clip '" + clip->name() + "' could not be given to the device; it plays nothing");
    // If no buffer was made, the id is still 0, which OpenAL accepts here and ignores.
    alDeleteBuffers(1, &id);
    return 0;
  }
  buffers_.emplace(clip.get(), Buffer{id, clip, 1});
  return id;
}

void OpenAlBackend::releaseBuffer(const AudioClip* clip) {
  auto it = buffers_.find(clip);
  // With two voices on a clip, the first release takes the count from 2 to 1 and the buffer stays;
  // the second reaches 0 and deletes it.
  if (it == buffers_.end() || --it->second.users > 0) return;
  alDeleteBuffers(1, &it->second.id);
  buffers_.erase(it);
}

void OpenAlBackend::detach(Voice& v) {
  // The order matters: OpenAL refuses to change the buffer of a playing source, and refuses to
  // delete a buffer still attached to one.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  if (v.clip) releaseBuffer(v.clip.get());
  // Cleared so that a second detach() does not give up the same use again.
  v.clip = {};
  v.held = false;
}

void OpenAlBackend::setClip(VoiceId voice, Asset<AudioClip> clip) {
  Voice* v = find(voice);
  if (!v) return;
  makeCurrent();
  detach(*v);
  if (!clip) return;
  // The clip is stored only once its buffer is attached, so a set clip means one counted use of a
  // buffer. play() and detach() rely on that.
  if (ALuint buffer = acquireBuffer(clip)) {
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    v->clip = std::move(clip);
  }
}

void OpenAlBackend::setPitch(VoiceId voice, float pitch) {
  if (Voice* v = find(voice)) {
    makeCurrent();
    alSourcef(v->source, AL_PITCH, std::isfinite(pitch) ? mathf::clamp(pitch, 0.0f, kMaxPitch) : 0.0f);
  }
}

void OpenAlBackend::setVolume(VoiceId voice, float volume) {
  if (Voice* v = find(voice)) {
    makeCurrent();
    alSourcef(v->source, AL_GAIN, std::isfinite(volume) ? mathf::clamp01(volume) : 0.0f);
  }
}

void OpenAlBackend::setLoop(VoiceId voice, bool loop) {
  if (Voice* v = find(voice)) {
    makeCurrent();
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

void OpenAlBackend::setPosition(VoiceId voice, Vector3 position, float spatialBlend) {
  if (Voice* v = find(voice)) {
    v->position = position;
    v->spatialBlend = std::isfinite(spatialBlend) ? mathf::clamp01(spatialBlend) : 0.0f;
    makeCurrent();
    placeSource(*v);
  }
}

void OpenAlBackend::placeSource(const Voice& v) {
  ALfloat p[3] = {0, 0, 0};
  // Moves the source along the line from the listener to its true place: with the listener at x =
  // 10, the source at x = 20 and a blend of 0.25, it sounds from x = 12.5.
  if (v.spatialBlend > 0) toAl(listenerPosition_ + (v.position - listenerPosition_) * v.spatialBlend, p);
  // At blend 0 the source sits at the origin relative to the listener, so it follows the listener
  // and has neither direction nor distance loss.
  alSourcei(v.source, AL_SOURCE_RELATIVE, v.spatialBlend > 0 ? AL_FALSE : AL_TRUE);
  alSourcefv(v.source, AL_POSITION, p);
}

void OpenAlBackend::play(VoiceId voice) {
  Voice* v = find(voice);
  if (!v || !v->clip) return;
  makeCurrent();
  // Without the rewind, alSourcePlay would carry on a paused source from its place instead of
  // starting at 0.
  alSourceRewind(v->source);
  alSourcePlay(v->source);
  if (listenerPaused_) {
    // Started under the listener pause: held at 0 until it lifts.
    alSourcePause(v->source);
    v->held = true;
  }
}

void OpenAlBackend::pause(VoiceId voice) {
  Voice* v = find(voice);
  if (!v) return;
  makeCurrent();
  // A held voice counts as playing, so the game can still pause it. With the mark gone, lifting
  // the listener pause leaves it paused.
  if (v->held) {
    v->held = false;  // already paused in OpenAL; now the game's pause too
  } else if (stateOf(v->source) == AL_PLAYING) {
    alSourcePause(v->source);
  }
}

void OpenAlBackend::resume(VoiceId voice) {
  Voice* v = find(voice);
  // A held voice already goes on when the listener pause lifts, so there is nothing to resume.
  if (!v || v->held) return;
  makeCurrent();
  // alSourcePlay would start a stopped or never played source from 0, so anything but a paused one
  // is left alone.
  if (stateOf(v->source) != AL_PAUSED) return;
  if (listenerPaused_)
    v->held = true;
  else
    alSourcePlay(v->source);
}

void OpenAlBackend::stop(VoiceId voice) {
  if (Voice* v = find(voice)) {
    makeCurrent();
    alSourceRewind(v->source);  // stopped at 0
    v->held = false;
  }
}

bool OpenAlBackend::isPlaying(VoiceId voice) const {
  const Voice* v = find(voice);
  if (!v) return false;
  makeCurrent();
  // A source held by the listener pause is paused in OpenAL but still counts as playing for the
  // game.
  return v->held || stateOf(v->source) == AL_PLAYING;
}

float OpenAlBackend::playbackPosition(VoiceId voice) const {
  const Voice* v = find(voice);
  if (!v) return 0;
  makeCurrent();
  ALint state = stateOf(v->source);
  // A clip that ran out is in the stopped state and reads as 0, as in the null backend.
  if (state != AL_PLAYING && state != AL_PAUSED) return 0;
  ALfloat seconds = 0;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenAlBackend::setListener(Vector3 position, Quaternion rotation) {
  makeCurrent();
  // Stored before the loop below, since placeSource() blends from it. That loop needs just the
  // blends between 0 and 1: at 0 the source is relative to the listener, and at 1 its place does
  // not depend on it.
  listenerPosition_ = position;
  ALfloat p[3];
  toAl(position, p);
  alListenerfv(AL_POSITION, p);
  ALfloat orientation[6];  // forward, then up
  toAl(rotation * Vector3(0, 0, 1), orientation);
  toAl(rotation * Vector3(0, 1, 0), orientation + 3);
  alListenerfv(AL_ORIENTATION, orientation);
  // Partly positioned sources sit between the listener and their place.
  for (auto& [id, v] : voices_)
    if (v.source && v.spatialBlend > 0 && v.spatialBlend < 1) placeSource(v);
}

void OpenAlBackend::setListenerVolume(float volume) {
  makeCurrent();
  alListenerf(AL_GAIN, std::isfinite(volume) ? mathf::clamp01(volume) : 0.0f);
}

void OpenAlBackend::setListenerPaused(bool paused) {
  // The audio system calls this every frame, so the voices are walked only when the pause changes.
  if (paused == listenerPaused_) return;
  listenerPaused_ = paused;
  makeCurrent();
  for (auto& [id, v] : voices_) {
    if (!v.source) continue;
    // Only voices playing now are marked, so one the game had paused itself stays paused when the
    // listener pause lifts.
    if (paused && stateOf(v.source) == AL_PLAYING) {
      alSourcePause(v.source);
      v.held = true;
    } else if (!paused && v.held) {
      alSourcePlay(v.source);
      v.held = false;
    }
  }
}

// OpenAL mixes on its own thread; nothing to advance here.
void OpenAlBackend::update(float) {}

// 0 for an unknown id and also for a voice the device had no source for.
unsigned OpenAlBackend::sourceOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0 : it->second.source;
}

unsigned OpenAlBackend::bufferOf(const AudioClip* clip) const {
  auto it = buffers_.find(clip);
  return it == buffers_.end() ? 0 : it->second.id;
}

std::unique_ptr<AudioBackend> makeOpenAlBackend(const char* deviceName) {
  // OpenAL Soft's own warnings (a machine without a sound card prints several)
  // would bury our one line; ALSOFT_LOGLEVEL set by the user still wins.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // Without a single sound card, alsa-lib (reached by OpenAL Soft's ALSA, OSS
  // and PortAudio backends) prints a screen of its own errors; only a sound
  // server (PipeWire, PulseAudio, JACK) could still play.
  // ALSOFT_DRIVERS set by the user still wins.
  if (!std::filesystem::exists("/proc/asound/cards") || !std::filesystem::exists("/dev/snd"))
    setenv("ALSOFT_DRIVERS", "pipewire,pulse,jack", 0);
  // The environment variables must be in place before OpenAL Soft starts up, so the device is
  // opened after them.
  if (auto backend = OpenAlBackend::open(deviceName)) return backend;
  Log::normal("No sound device: the game runs silent");
  return std::make_unique<NullAudioBackend>();
}

}  // namespace kestrel
