#pragma once
// The player's volumes (the settings audio.master, audio.music and
// audio.effects), applied on top of what the game sets: the master volume
// multiplies the listener volume, which the sound switch keeps at 0 or 1, and
// every source plays at its own volume times its bus's. A source marked
// `music` is on the music bus, every other one on the effects bus.

namespace kestrel {

class SettingsStore;

struct AudioMix {
  float master = 1, music = 1, effects = 1;

  // The current store's volumes, re-read only when the store changed.
  static const AudioMix& current();

  static AudioMix of(const SettingsStore& settings);
};

}  // namespace kestrel
