#pragma once
// ParticleEmitter: makes and moves the particles of a ParticleEffect on the
// frame clock, in the engine, so the same seed gives the same particles in
// the sim, the tests and the window. The renderer only draws them.
//
// An emitter that plays on awake plays again each time it is enabled anew
// (its object switched off and on restarts a muzzle flash). One that
// destroys when done removes its object once it has played and the last
// particle of every emitter in the object is gone (a one-shot explosion
// cleans up after itself, even with an effect file missing).

#include <cstdint>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/math/random.h"
#include "platform/math/vector3.h"
#include "platform/render/particle_effect.h"

namespace kestrel {

class ParticleEmitter : public Component {
  KESTREL_COMPONENT(ParticleEmitter)
 public:
  struct Particle {
    Vector3 position;  // world metres, or the emitter's frame for a local-space effect
    Vector3 velocity;  // metres a second, in the same frame
    float age = 0;     // seconds
    float lifetime = 1;
  };

  Asset<ParticleEffect> effect;
  bool playOnAwake = true;
  bool loop = false;  // start a new emission cycle when one ends
  bool destroyWhenDone = false;
  int seed = 1;

  ParticleEmitter() = default;
  // A copy has the settings, no particles, and is not playing until it wakes.
  ParticleEmitter(const ParticleEmitter& other);

  // Starts an emission cycle (with the effect's burst); restarts a playing one.
  void play();
  // Stops emitting; the particles in flight live out their lifetimes.
  void stop();
  // Emits n particles now, playing or not (up to the effect's maxParticles alive).
  void emit(int n);
  // The share of an effect's burst and rate that playing emits: the setting
  // graphics.particles (0.25..1), re-read only when the settings changed.
  static float density();
  // Clears every particle and stops.
  void clear();
  // Advances the particles and the emission by dt seconds (Update does this with the frame time).
  void simulate(float dt);

  bool isPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's place in the world, its size (metres) and colour at its age.
  Vector3 worldPosition(const Particle& p) const;
  float sizeOf(const Particle& p) const;
  Color colorOf(const Particle& p) const;

  void Awake();
  void OnEnable();
  void OnDisable();
  void Update();

  static void describe(TypeBuilder<ParticleEmitter>& b);

 private:
  void spawn(const ParticleEffect& fx);
  bool partsAlive() const;
  static int scaledBurst(int burst);

  std::vector<Particle> particles_;
  Random random_;
  bool seeded_ = false;
  bool playing_ = false;
  bool played_ = false;         // has played at least once
  bool disabledSince_ = false;  // disabled since it last played on awake or enable
  float cycleTime_ = 0;         // seconds into the current emission cycle
  float emitCarry_ = 0;         // fractional particles owed by the rate
};

}  // namespace kestrel
