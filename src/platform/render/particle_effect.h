#pragma once
// ParticleEffect: how an emitter makes and moves its particles, read from
// content/effects/<name>.json and kept once loaded:
//
//   { "rate": 30, "burst": 0, "duration": 1, "maxParticles": 200,
//     "lifetime": [0.6, 1.2], "speed": [2, 4], "spread": 25,
//     "size": [0.4, 1.6], "color": [[1, 0.8, 0.3, 1], [0.3, 0.3, 0.3, 0]],
//     "gravity": -0.5, "space": "world", "blend": "alpha" }
//
// rate: particles a second while playing; burst: particles at once when it
// starts playing (and at each loop); duration: seconds of one emission cycle
// (a looping emitter starts the next one, else it stops emitting);
// lifetime and speed: [min, max] (a single number for both); spread: the
// half-angle in degrees of the cone around the emitter's forward (+z) axis
// that particles leave along (180 for every direction); size (metres) and
// color: [start, end] over a particle's life; gravity: multiples of 9.81
// m/s² downwards (negative rises, like smoke); drag: 1/s slowing; space:
// "world" (particles stay where they were emitted) or "local" (they follow
// the emitter); blend: "additive" (fire, flashes) or "alpha" (smoke, dust).
// Every field has a default (no rate: a burst alone); an unknown or bad one is an error naming the
// file and the field.

#include <memory>
#include <string>

#include "platform/math/color.h"

namespace kestrel {

class ParticleEffect {
 public:
  static constexpr const char* kAssetType = "ParticleEffect";
  enum class Space { World, Local };
  enum class Blend { Alpha, Additive };
  struct Range {
    float min = 1, max = 1;
  };

  float rate = 0;
  int burst = 0;
  float duration = 1;
  int maxParticles = 256;
  Range lifetime{1, 1};
  Range speed{1, 1};
  float spread = 20;
  float sizeStart = 0.5f, sizeEnd = 0.5f;
  Color colorStart, colorEnd;
  float gravity = 0;
  float drag = 0;
  Space space = Space::World;
  Blend blend = Blend::Alpha;

  // content/effects/<name>.json; null (with an error line) if missing or broken.
  static std::shared_ptr<const ParticleEffect> load(const std::string& name);
  // Parses an effect file's text; `file` is used in messages.
  static std::shared_ptr<const ParticleEffect> parse(const std::string& name, const std::string& text,
                                                     const std::string& file, std::string& error);

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace kestrel
