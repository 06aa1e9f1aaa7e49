#include "platform/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/prefs/settings_store.h"

namespace kestrel {

// Only settings are copied; the rest starts from the in-class defaults, so a copy seeds its own
// generator and repeats the sequence from its beginning.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Component(other),
      effect(other.effect),
      playOnAwake(other.playOnAwake),
      loop(other.loop),
      destroyWhenDone(other.destroyWhenDone),
      seed(other.seed) {}

void ParticleEmitter::play() {
  playing_ = true;
  played_ = played_ || effect;
  cycleTime_ = 0;
  emitCarry_ = 0;
  if (effect) emit(scaledBurst(effect->burst));
}

void ParticleEmitter::stop() { playing_ = false; }

float ParticleEmitter::density() {
  static const SettingsStore* seen = nullptr;
  static unsigned seenRevision = 0;
  static float value = 1;
  const SettingsStore& store = SettingsStore::current();
  if (&store != seen || store.revision() != seenRevision) {
    seen = &store;
    seenRevision = store.revision();
    value = static_cast<float>(store.number("graphics.particles"));
  }
  return value;
}

// A burst keeps at least one particle, so a muzzle flash never vanishes.
int ParticleEmitter::scaledBurst(int burst) {
  if (burst <= 0) return burst;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(burst) * density())));
}

void ParticleEmitter::clear() {
  playing_ = false;
  particles_.clear();
}

void ParticleEmitter::emit(int n) {
  if (!effect) return;
  if (!seeded_) {
    random_.seed(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    seeded_ = true;
  }
  // Room for the steady count at once, so a trail does not grow its list frame by frame.
  if (particles_.capacity() == 0) {
    const float steady =
        effect->rate * effect->lifetime.max + static_cast<float>(std::max(effect->burst, 0)) + 1;
    particles_.reserve(
        static_cast<size_t>(std::clamp(steady, 1.0f, static_cast<float>(std::max(effect->maxParticles, 1)))));
  }
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < effect->maxParticles; ++i) spawn(*effect);
}

void ParticleEmitter::spawn(const ParticleEffect& fx) {
  // A direction in the cone of half-angle `spread` around +z, uniform over the cap.
  float cosSpread = std::cos(fx.spread * mathf::kDeg2Rad);
  // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap. A spread of
  // 60 draws from 1 down to 0.5.
  float cosTheta = mathf::lerpUnclamped(1.0f, cosSpread, random_.value());
  float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  float phi = 2 * mathf::kPi * random_.value();
  Vector3 dir{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
  Particle p;
  p.velocity = dir * random_.range(fx.speed.min, fx.speed.max);
  p.lifetime = random_.range(fx.lifetime.min, fx.lifetime.max);
  // World space fixes place and heading at birth; a local particle starts at the emitter's origin
  // and is converted in worldPosition.
  if (fx.space == ParticleEffect::Space::World) {
    p.position = transform().position();
    p.velocity = transform().rotation() * p.velocity;
  }
  particles_.push_back(p);
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0 || !effect) return;
  const ParticleEffect& fx = *effect;
  // Gravity pulls down the world's y; a local-space particle feels it in the emitter's frame.
  Vector3 down = Vector3::down() * (fx.gravity * 9.81f);
  if (fx.space == ParticleEffect::Space::Local) down = transform().inverseTransformDirection(down);
  float keep = std::max(0.0f, 1 - fx.drag * dt);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_.back();  // order does not matter to drawing; this keeps removal O(1)
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + down * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  float emitTime = std::min(dt, fx.duration - cycleTime_);
  emitCarry_ += fx.rate * density() * emitTime;
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  emit(n);
  cycleTime_ += dt;
  if (cycleTime_ >= fx.duration) {
    if (loop) {
      cycleTime_ = std::fmod(cycleTime_, fx.duration);
      emit(scaledBurst(fx.burst));
    } else {
      playing_ = false;
    }
  }
}

Vector3 ParticleEmitter::worldPosition(const Particle& p) const {
  if (effect && effect->space == ParticleEffect::Space::Local) return transform().transformPoint(p.position);
  return p.position;
}

float ParticleEmitter::sizeOf(const Particle& p) const {
  if (!effect) return 0;
  return mathf::lerp(effect->sizeStart, effect->sizeEnd, p.age / p.lifetime);
}

Color ParticleEmitter::colorOf(const Particle& p) const {
  if (!effect) return Color::clear();
  return lerp(effect->colorStart, effect->colorEnd, p.age / p.lifetime);
}

void ParticleEmitter::Awake() {
  if (playOnAwake) play();
}

void ParticleEmitter::OnEnable() {
  // Without this check the first enabling would play a second time on top of Awake.
  if (!disabledSince_) return;  // the first enabling is the awakening's
  disabledSince_ = false;
  if (playOnAwake) play();
}

void ParticleEmitter::OnDisable() { disabledSince_ = true; }

void ParticleEmitter::Update() {
  simulate(Time::deltaTime());
  // Without an effect (its file missing) there is nothing to wait for: a one-shot
  // explosion still goes instead of staying for the rest of the mission.
  const bool done = effect ? played_ && !isAlive() : true;
  if (destroyWhenDone && done && !partsAlive()) world().destroy(gameObject());
}

// Another emitter of the object (the fire under the smoke) may outlive this one's effect.
bool ParticleEmitter::partsAlive() const {
  std::vector<const Transform*> stack{&transform()};
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    // Only those that run: a switched-off one would never finish.
    for (const auto& c : t->gameObject().components())
      if (const auto* e = detail::componentAs<ParticleEmitter>(c.get());
          e && e != this && e->alive() && e->isActiveAndEnabled() && e->effect && e->isAlive())
        return true;
    for (int i = 0; i < t->childCount(); ++i) stack.push_back(&t->getChild(i));
  }
  return false;
}

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& b) {
  KESTREL_FIELD(b, effect);
  KESTREL_FIELD(b, playOnAwake);
  KESTREL_FIELD(b, loop);
  KESTREL_FIELD(b, destroyWhenDone);
  KESTREL_FIELD(b, seed);
  KESTREL_METHOD(b, play);
  KESTREL_METHOD(b, stop);
}

}  // namespace kestrel
