/*
 * Drives particle emitters through play, simulate and world steps, and checks how many particles
 * live, how they move and look, and when an emitter or its object is finished. Effects are mostly
 * inline JSON: effect() parses the text and the fixture's emitter() hangs the result on a new
 * object. Timing tests call simulate() with chosen steps, while waking, re-enabling and
 * destruction go through the world, whose step() advances whole frames of 1/60 s. Tests that read
 * the real content folder have to set it before loading.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/particle_emitter.h"
#include "support/world_fixture.h"

namespace kestrel {
namespace {

// A parse failure is recorded by EXPECT, which does not end the test, so a null effect can still
// reach the caller. The path given here is what the parser puts into its error messages.
std::shared_ptr<const ParticleEffect> effect(const std::string& json) {
  std::string error;
  auto e = ParticleEffect::parse("test", json, "effects/test.json", error);
  EXPECT_TRUE(e) << error;
  return e;
}

class ParticleTest : public test::WorldTest {
 protected:
  // Returns a reference into the world, which owns the component. The fixed default seed makes
  // random lifetimes and directions repeat from run to run; a test can call this several times to
  // get independent emitters.
  ParticleEmitter& emitter(const std::string& json, int seed = 7) {
    auto& e = world.createObject("fx").addComponent<ParticleEmitter>();
    e.effect = Asset<ParticleEffect>(effect(json));
    e.seed = seed;
    return e;
  }
};

TEST_F(ParticleTest, BurstEmitsItsCountAtOnceAndTheyDieAtTheirLifetime) {
  auto& e = emitter(R"({"rate": 0, "burst": 12, "lifetime": [0.5, 1.0], "speed": 3, "duration": 0.1})");
  e.play();
  EXPECT_EQ(e.particles().size(), 12u);
  // 0.49 s lies just under the shortest lifetime of 0.5 s, so the whole burst must still be there.
  e.simulate(0.49f);
  EXPECT_EQ(e.particles().size(), 12u) << "none lives less than the shortest lifetime";
  for (const auto& p : e.particles()) {
    EXPECT_GE(p.lifetime, 0.5f);
    EXPECT_LE(p.lifetime, 1.0f);
    // The speed is a single number and the effect sets neither gravity nor drag, so the velocity
    // keeps length 3 whatever direction a particle took.
    EXPECT_NEAR(p.velocity.magnitude(), 3, 1e-4f);
  }
  // 0.49 + 0.52 = 1.01 s, just past the longest lifetime of 1.0 s and well past the duration of
  // 0.1 s.
  e.simulate(0.52f);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.isAlive()) << "a one-shot burst is over after its duration and lifetimes";
}

TEST_F(ParticleTest, RateEmitsOverTheDurationThenStopsUnlessLooping) {
  // With a lifetime of 100 s nothing dies during the test, so the number alive equals the number
  // emitted: 20 per second for 1 s gives 20, and a loop running for 2 s gives 40.
  const char* fx = R"({"rate": 20, "lifetime": 100, "duration": 1})";
  struct Case {
    bool loop;
    size_t afterTwoSeconds;
  } cases[] = {{false, 20}, {true, 40}};
  for (const Case& k : cases) {
    auto& e = emitter(fx);
    e.loop = k.loop;
    e.play();
    // 120 steps of 1/60 s make 2 s, twice the duration. Summed float steps may land just before or
    // after an emission, which is why the count below may be off by one.
    for (int i = 0; i < 120; ++i) e.simulate(1.0f / 60);
    EXPECT_NEAR(static_cast<double>(e.particles().size()), static_cast<double>(k.afterTwoSeconds), 1)
        << k.loop;
    EXPECT_EQ(e.isPlaying(), k.loop);
  }
}

TEST_F(ParticleTest, StopEndsEmissionAndParticlesLiveOut) {
  auto& e = emitter(R"({"rate": 100, "lifetime": 0.5, "duration": 10})");
  e.play();
  e.simulate(0.25f);
  size_t before = e.particles().size();
  EXPECT_GT(before, 0u);
  e.stop();
  e.simulate(0.1f);
  EXPECT_FALSE(e.isPlaying());
  EXPECT_LE(e.particles().size(), before) << "no new particles after stop";
  // 0.1 + 0.5 = 0.6 s after stop(), longer than the 0.5 s lifetime, so even a particle born right
  // at the stop is gone.
  e.simulate(0.5f);
  EXPECT_TRUE(e.particles().empty());
  e.emit(3);
  EXPECT_EQ(e.particles().size(), 3u) << "emit works while stopped";
}

TEST_F(ParticleTest, MaxParticlesCapsWhatIsAlive) {
  auto& e = emitter(R"({"burst": 50, "maxParticles": 20, "lifetime": 5})");
  e.play();
  // The burst of 50 was already cut to 20, so there is no room for these ten and the count must
  // not move.
  e.emit(10);
  EXPECT_EQ(e.particles().size(), 20u);
}

TEST_F(ParticleTest, SameSeedSamePathsAndADifferentSeedDiffers) {
  const char* fx = R"({"rate": 30, "burst": 5, "lifetime": [1, 2], "speed": [1, 4], "spread": 60,
                       "gravity": 0.5, "drag": 0.2, "duration": 2})";
  // Builds a fresh emitter per call, so two runs share nothing but the effect, the start position
  // and perhaps the seed. 40 steps are 0.67 s, less than the shortest lifetime and the duration,
  // so the positions cover burst and rate particles alike.
  auto run = [&](int seed) {
    auto& e = emitter(fx, seed);
    e.transform().setPosition({3, 10, -2});
    e.play();
    for (int i = 0; i < 40; ++i) e.simulate(1.0f / 60);
    std::vector<Vector3> out;
    for (const auto& p : e.particles()) out.push_back(e.worldPosition(p));
    return out;
  };
  auto a = run(42), b = run(42), c = run(43);
  ASSERT_FALSE(a.empty());
  // Exact equality of positions, in order: a single extra or reordered random draw between the two
  // runs would show up here.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticleTest, SpreadGravityAndSpaceShapeTheMotion) {
  // Straight along the emitter's forward, which is turned to world +x.
  auto& straight = emitter(R"({"burst": 8, "spread": 0, "speed": 2, "lifetime": 10})");
  straight.transform().setEulerAngles({0, 90, 0});
  straight.play();
  straight.simulate(1);
  for (const auto& p : straight.particles()) {
    Vector3 at = straight.worldPosition(p);
    EXPECT_NEAR(at.x, 2, 1e-3f);
    EXPECT_NEAR(at.z, 0, 1e-3f);
  }
  // Gravity 1 is 9.81 m/s² down: v = -9.81 after a second of small steps.
  auto& falling = emitter(R"({"burst": 1, "speed": 0, "gravity": 1, "lifetime": 10})");
  falling.play();
  for (int i = 0; i < 100; ++i) falling.simulate(0.01f);
  EXPECT_NEAR(falling.particles()[0].velocity.y, -9.81f, 1e-3f);
  // Local space: particles ride along when the emitter moves; world space: they stay.
  for (const char* space : {"local", "world"}) {
    // The effect text is put together from pieces because the space is the one field that differs
    // between the two rounds.
    auto& e = emitter(std::string(R"({"burst": 1, "speed": 0, "lifetime": 10, "space": ")") + space + "\"}");
    e.play();
    // The emitter moves after the particle is born at the origin and without a simulate() in
    // between, so the height of 5 or 0 comes from the space alone.
    e.transform().setPosition({0, 5, 0});
    Vector3 at = e.worldPosition(e.particles()[0]);
    EXPECT_FLOAT_EQ(at.y, std::string(space) == "local" ? 5.0f : 0.0f) << space;
  }
}

TEST_F(ParticleTest, SizeAndColourFollowTheParticlesAge) {
  auto& e = emitter(R"({"burst": 1, "lifetime": 2, "size": [1, 3], "color": [[1, 0, 0, 1], [0, 0, 1, 0]]})");
  e.play();
  // One second of a two-second life is half way: size 1 + (3 - 1) * 0.5 = 2, and the colour is the
  // midpoint of red and transparent blue.
  e.simulate(1);
  const auto& p = e.particles()[0];
  EXPECT_FLOAT_EQ(e.sizeOf(p), 2);
  EXPECT_EQ(e.colorOf(p), Color(0.5f, 0, 0.5f, 0.5f));
}

TEST_F(ParticleTest, SwitchedOffAndOnAPlayOnAwakeEmitterPlaysAgain) {
  auto& obj = world.createTemplate("flash");
  auto& tpl = obj.addComponent<ParticleEmitter>();
  tpl.effect = Asset<ParticleEffect>(effect(R"({"rate": 0, "burst": 5, "lifetime": 0.1, "duration": 0.05})"));
  GameObject& copy = world.instantiate(obj);
  auto& e = *copy.getComponent<ParticleEmitter>();
  ASSERT_EQ(e.particles().size(), 5u) << "the awakening plays once, not once more for its enabling";
  // 12 frames are 0.2 s, more than the duration of 0.05 s and the lifetime of 0.1 s together, so
  // the first play is over before the object is switched off and on.
  step(12);
  ASSERT_FALSE(e.isAlive());
  copy.setActive(false);
  copy.setActive(true);
  EXPECT_TRUE(e.isPlaying());
  EXPECT_EQ(e.particles().size(), 5u);

  e.playOnAwake = false;
  // Lets the replayed burst die out first; otherwise its leftover particles could keep the emitter
  // alive and hide what the next enabling does.
  step(12);
  copy.setActive(false);
  copy.setActive(true);
  EXPECT_FALSE(e.isAlive()) << "without play on awake, enabling starts nothing";
}

TEST_F(ParticleTest, DestroyWhenDoneRemovesTheObjectAfterItsLastParticle) {
  const char* fx = R"({"rate": 0, "burst": 3, "lifetime": 0.5, "duration": 0.1})";
  auto& waiting = emitter(fx);
  waiting.destroyWhenDone = true;  // never played: stays
  auto& e = emitter(fx);
  e.destroyWhenDone = true;
  e.play();
  GameObject& obj = e.gameObject();
  // The handle turns false once the object is gone, so it can be asked after the destruction, when
  // the references e and obj must no longer be used.
  Ref<GameObject> handle(obj);
  step(29);  // 0.483 s
  EXPECT_TRUE(handle) << "particles are still alive";
  // 31 frames in total are 0.517 s, past the 0.5 s lifetime.
  step(2);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(waiting.alive());
}

// An explosion's smoke destroys it; neither a missing smoke file nor fire that
// outlives the smoke may leave it in the world, nor cut the fire short.
TEST_F(ParticleTest, DestroyWhenDoneWaitsForTheObjectsOtherEmittersAndNotForAMissingEffect) {
  struct Case {
    const char* what;
    const char* smoke;  // the root's effect; null: missing
    const char* fire;   // the child's; null: missing
    int aliveFor;       // frames, and gone two frames later
  } cases[] = {
      {"smoke longer than the fire", R"({"rate": 0, "burst": 3, "lifetime": 0.5, "duration": 0.1})",
       R"({"rate": 0, "burst": 3, "lifetime": 0.2, "duration": 0.1})", 29},
      {"fire longer than the smoke", R"({"rate": 0, "burst": 3, "lifetime": 0.2, "duration": 0.1})",
       R"({"rate": 0, "burst": 3, "lifetime": 0.5, "duration": 0.1})", 29},
      {"the smoke's file missing", nullptr, R"({"rate": 0, "burst": 3, "lifetime": 0.5, "duration": 0.1})",
       29},
      {"both missing", nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& root = world.createObject("Explosion");
    // The fire hangs under the root, so it goes when the root is destroyed; that is why the root
    // has to wait for it.
    GameObject& child = world.createObject("Fire", &root.transform());
    auto& smoke = root.addComponent<ParticleEmitter>();
    auto& fire = child.addComponent<ParticleEmitter>();
    // A null text leaves the asset unset, which stands for an effect file that could not be found.
    if (c.smoke) smoke.effect = Asset<ParticleEffect>(effect(c.smoke));
    if (c.fire) fire.effect = Asset<ParticleEffect>(effect(c.fire));
    smoke.destroyWhenDone = true;
    smoke.play();
    fire.play();
    Ref<GameObject> handle(root);
    // With both effects missing this runs zero frames, so the check below sees the object right
    // after play(): it must go during a later frame, not inside the call.
    step(c.aliveFor);
    EXPECT_TRUE(handle) << "particles are still alive";
    step(2);
    EXPECT_FALSE(handle);
  }
}

TEST_F(ParticleTest, PlayOnAwakeStartsAContentEffect) {
  Content::setDir(KESTREL_CONTENT_DIR);
  auto& obj = world.createTemplate("template");
  auto& e = obj.addComponent<ParticleEmitter>();
  e.effect = Asset<ParticleEffect>::load("explosion_fire");
  ASSERT_TRUE(e.effect);
  auto& copy = *world.instantiate(obj).getComponent<ParticleEmitter>();
  EXPECT_TRUE(copy.isPlaying());
  // No frame has run since instantiate(), so the rate has added nothing yet and the count is the
  // burst alone.
  EXPECT_EQ(static_cast<int>(copy.particles().size()), copy.effect->burst);
}

TEST(ParticleEffectTest, EveryContentEffectLoadsAndBadFieldsAreNamed) {
  Content::setDir(KESTREL_CONTENT_DIR);
  for (const char* name : {"muzzle_flash", "tracer", "smoke_trail", "explosion_fire", "explosion_smoke",
                           "wreck_smoke", "water_splash", "rotor_wash"})
    EXPECT_TRUE(ParticleEffect::load(name)) << name;
  // One fault per text, paired with a piece of the message that must name it. A misspelt field
  // such as 'rates' is refused instead of being ignored.
  struct Case {
    const char* text;
    const char* mention;
  } cases[] = {{R"({"lifetime": 0})", "lifetime"},  {R"({"speed": [3, 1]})", "min <= max"},
               {R"({"spread": 200})", "spread"},    {R"({"blend": "glow"})", "blend"},
               {R"({"space": "screen"})", "space"}, {R"({"color": [[1, 0, 0]]})", "color"},
               {R"({"burst": -1})", "burst"},       {R"({"rates": 3})", "unknown field 'rates'"}};
  for (const Case& k : cases) {
    std::string error;
    EXPECT_FALSE(ParticleEffect::parse("bad", k.text, "effects/bad.json", error)) << k.text;
    // The message must carry the file's path as well as the fault, so that an author can find the
    // file from the error alone.
    EXPECT_NE(error.find("effects/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(k.mention), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kestrel
