/*
 * Makes the two audio components known to a component registry, so that objects can carry them by
 * name.
 */
#include "platform/audio/audio_components.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component_registry.h"

namespace kestrel {

void registerAudioComponents(ComponentRegistry& registry) {
  registry.add<AudioSource>();
  registry.add<AudioListener>();
}

}  // namespace kestrel
