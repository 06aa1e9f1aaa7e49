/*
 * Keeps one master volume and one pause flag for the process, and enters each listener in its
 * world's audio system while it is enabled. The setters only store; the audio system reads both
 * values at each frame end.
 */
#include "platform/audio/audio_listener.h"

#include <cmath>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"

namespace kestrel {
namespace {
float gVolume = 1;
bool gPaused = false;
}  // namespace

float AudioListener::volume() { return gVolume; }

void AudioListener::setVolume(float volume) {
  // Tested before the clamp, so the old volume stays; infinities go on to the clamp.
  if (std::isnan(volume)) {
    Log::error("AudioListener.volume: refused a value that is not a number; kept " + std::to_string(gVolume));
    return;
  }
  gVolume = mathf::clamp01(volume);
}

bool AudioListener::pause() { return gPaused; }
void AudioListener::setPause(bool paused) { gPaused = paused; }

void AudioListener::OnEnable() { world().service<AudioSystem>().addListener(*this); }
void AudioListener::OnDisable() { world().service<AudioSystem>().removeListener(*this); }

}  // namespace kestrel
