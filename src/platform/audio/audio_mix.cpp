/*
 * Turns the settings store's three volumes into gains of 0..1 and keeps the last result until the
 * store or its revision changes.
 */
#include "platform/audio/audio_mix.h"

#include "platform/math/mathf.h"
#include "platform/prefs/settings_store.h"

namespace kestrel {

AudioMix AudioMix::of(const SettingsStore& settings) {
  auto gain = [&](std::string_view key) { return mathf::clamp01(static_cast<float>(settings.number(key))); };
  return {gain("audio.master"), gain("audio.music"), gain("audio.effects")};
}

const AudioMix& AudioMix::current() {
  static AudioMix mix;
  static const SettingsStore* seen = nullptr;
  static unsigned seenRevision = 0;
  const SettingsStore& store = SettingsStore::current();
  // The address is compared as well, since two stores can have equal revision numbers.
  if (&store != seen || store.revision() != seenRevision) {
    seen = &store;
    seenRevision = store.revision();
    mix = of(store);
  }
  return mix;
}

}  // namespace kestrel
