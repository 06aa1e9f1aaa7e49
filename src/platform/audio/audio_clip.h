#pragma once
// AudioClip: a sound asset. Clips are described in content/sounds/sounds.json,
// read once per content folder and kept by name:
//
//   { "clips": { "Click": { "length": 0.08 },
//                "Rotor": { "length": 1.0, "loop": true, "sampleRate": 22050, "channels": 1 } } }
//
// length (seconds, > 0) is required; sampleRate (Hz, default 44100), channels
// (1 or 2, default 1), loop (made to be played looping, default false) are
// optional; "synth" is the recipe (platform/audio/synth.h) from which the
// samples are made the first time they are asked for (a backend that plays
// nothing, as in tests and the headless runner, never asks). "wav" names a 16-bit PCM
// WAV file (platform/audio/wav_file.h) in the sounds folder, or else among
// the sounds the build made, whose samples, rate and length the clip takes
// instead; when there is no such file, or it is damaged (an error line
// naming it), the recipe plays. A bad
// clip entry is an error line naming the file, the clip and the field; the
// other clips still load.

#include <memory>
#include <string>
#include <vector>

namespace kestrel {

struct SynthRecipe;

class AudioClip {
 public:
  static constexpr const char* kAssetType = "AudioClip";
  static constexpr int kDefaultSampleRate = 44100;
  // Recipes are made into samples at start-up: these bound the memory one clip takes.
  static constexpr float kMaxLengthSeconds = 600;
  static constexpr double kMaxFrames = 600.0 * 48000;

  // The clip of that name from the content folder's sound list; null for a
  // name the list does not have (callers report it).
  static std::shared_ptr<const AudioClip> load(const std::string& name);
  // A clip made in code (tests, generated sounds). Throws std::invalid_argument
  // for a length that is negative or not finite, a sample rate below 1, or
  // channels other than 1 or 2.
  static std::shared_ptr<const AudioClip> make(std::string name, float lengthSeconds, bool loop = false,
                                               int sampleRate = kDefaultSampleRate, int channels = 1,
                                               std::vector<float> samples = {});

  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Authored as a loop (its end joins its start); whether it loops is the source's choice.
  bool loop() const { return loop_; }
  // Interleaved samples in -1..1, made from the clip's recipe on the first
  // call; empty without one.
  const std::vector<float>& samples() const;

 private:
  AudioClip() = default;
  friend class AudioClipCatalog;

  std::string name_;
  float length_ = 0;
  int sampleRate_ = kDefaultSampleRate;
  int channels_ = 1;
  bool loop_ = false;
  mutable std::vector<float> samples_;
  mutable std::shared_ptr<const SynthRecipe> recipe_;  // until the samples are made
};

}  // namespace kestrel
