#pragma once
// The audio of one world: owns the backend, gives sources their voices, and
// once a frame (after the GUI pass) passes the sources' settings and poses
// and the listener to the backend, then lets it advance by the real frame
// time. Audio follows the front end's clock, not the game's time scale.

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/world_service.h"

namespace kestrel {

class AudioListener;
class AudioSource;
class NullAudioBackend;

class AudioSystem : public WorldService {
 public:
  using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;

  explicit AudioSystem(World& world);

  // Chosen by the front end before its world makes sound; worlds made later
  // use it. An empty factory (the default) gives the null backend.
  static void setBackendFactory(BackendFactory factory);

  AudioBackend& backend() { return *backend_; }
  // The backend when it is the null one (tests read it), else null.
  NullAudioBackend* nullBackend() { return nullBackend_; }

  // ---- used by AudioSource and AudioListener -------------------------------
  // The source's voice, made and registered on first use, its settings sent.
  VoiceId voiceFor(AudioSource& source);
  void release(AudioSource& source);
  void addListener(AudioListener& listener);
  void removeListener(AudioListener& listener);

  void frameEnd(float realDelta) override;

 private:
  void sync(AudioSource& source);

  std::unique_ptr<AudioBackend> backend_;
  NullAudioBackend* nullBackend_ = nullptr;
  // Those holding a voice. A source frees it in OnDisable, which the world
  // calls before it frees the source and before its services go.
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace kestrel
