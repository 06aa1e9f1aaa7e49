#pragma once
// The sound synthesiser: makes a clip's samples from a small recipe (the
// "synth" field of a clip in content/sounds/sounds.json), so the game ships
// no sound files. Deterministic: the same recipe gives the same samples.
//
// A recipe is one layer, or { "gain": g, "seed": n, "layers": [layer, ...] }.
// The layers are mixed; a mix whose peak would pass 0.99 is scaled down to it.
// A layer (every field optional):
//
//   "wave"      sine | square | saw | triangle | noise           (sine)
//   "freq"      Hz at the layer's start, > 0                     (440)
//   "freqEnd"   Hz at its end; the sweep is exponential          (freq)
//   "notes"     MIDI note numbers played in turn, 0 a rest; the pattern
//               repeats over the layer. Each note gets the envelope.
//   "step"      seconds per note                                 (0.25)
//   "amp"       peak amplitude, 0..1                             (0.5)
//   "start", "duration"  seconds; the layer sounds in that span  (0, to the end)
//   "attack", "decay", "sustain", "release"  the amplitude envelope: seconds,
//               except sustain, a level 0..1; decay falls fast, then slows
//                                                                (0, 0, 1, 0)
//   "lowpass", "lowpassEnd", "highpass"  Hz; two-pole low pass (swept from
//               lowpass to lowpassEnd) and a one-pole high pass  (none)
//   "pulse"     { "freq": Hz, "depth": 0..1, "sharp": >= 1 }: amplitude
//               beats (a rotor's blade thump); sharp narrows each beat
//
// Loop clips are rendered seamless: steady frequencies are rounded to a whole
// number of cycles per clip, and the clip's head is cross-faded with what
// would follow its end, so the last sample runs into the first.

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct SynthLayer {
  enum class Wave { Sine, Square, Saw, Triangle, Noise };
  Wave wave = Wave::Sine;
  float freq = 440, freqEnd = 440;
  std::vector<int> notes;  // MIDI numbers; 0 is a rest
  float step = 0.25f;
  float amp = 0.5f;
  float start = 0, duration = -1;  // duration < 0: to the clip's end
  float attack = 0, decay = 0, sustain = 1, release = 0;
  float lowpass = 0, lowpassEnd = 0, highpass = 0;  // 0: no filter
  float pulseFreq = 0, pulseDepth = 0, pulseSharp = 1;
};

struct SynthRecipe {
  float gain = 1;
  unsigned seed = 1;
  std::vector<SynthLayer> layers;
};

// Reads a recipe from its JSON text into out. Returns an empty string when it
// is usable, else what is wrong, naming the field ("layers[1].wave must be ...").
std::string parseSynthRecipe(std::string_view json, SynthRecipe& out);

// Clips are made from their recipes at start-up: what one may cost is bounded
// by its layer frames, each layer's sounding span times the sample rate,
// summed (about 130 ns each at worst: 10 million take a second or so).
constexpr double kMaxSynthLayerFrames = 10e6;
double synthLayerFrames(const SynthRecipe& recipe, double lengthSeconds, int sampleRate, bool loop);

// round(length * sampleRate) frames of interleaved samples in [-1, 1]; every
// channel gets the same signal. loop renders it seamless.
std::vector<float> synthesize(const SynthRecipe& recipe, float lengthSeconds, int sampleRate, int channels,
                              bool loop);

}  // namespace kestrel
