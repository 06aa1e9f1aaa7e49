// The particle density setting thins what effects emit while playing; a
// burst keeps at least one particle.

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/prefs/settings_store.h"
#include "platform/render/particle_emitter.h"
#include "support/world_fixture.h"

namespace kestrel {
namespace {

// Plays an effect under a chosen density and counts the particles alive after one simulated
// second. The constructor makes the fixture's store the current one, and the destructor withdraws
// it while the settings member still exists.
class ParticleDensityTest : public test::WorldTest {
 protected:
  ParticleDensityTest() { SettingsStore::setCurrent(&settings); }
  ~ParticleDensityTest() override { SettingsStore::setCurrent(nullptr); }

  size_t emitted(const char* json) {
    std::string error;
    auto fx = ParticleEffect::parse("test", json, "effects/test.json", error);
    EXPECT_TRUE(fx) << error;
    auto& e = world.createObject("fx").addComponent<ParticleEmitter>();
    e.effect = Asset<ParticleEffect>(fx);
    e.play();
    // Sixty steps make one second, and a lifetime of 100 lets no particle die, so the live count
    // equals the number emitted.
    for (int i = 0; i < 60; ++i) e.simulate(1.0f / 60);
    return e.particles().size();
  }
  SettingsStore settings;
};

TEST_F(ParticleDensityTest, ThinsBurstsAndRates) {
  const struct {
    double density;
    size_t burst, rate, flash;
  } cases[] = {{1, 40, 40, 1}, {0.5, 20, 20, 1}, {0.25, 10, 10, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.density);
    settings.setNumber("graphics.particles", c.density);
    EXPECT_EQ(emitted(R"({"rate": 0, "burst": 40, "lifetime": 100, "duration": 1})"), c.burst);
    // At density 0.5, one second at 40 per second gives 20; the tolerance of 1 covers rounding
    // over sixty float steps.
    EXPECT_NEAR(static_cast<double>(emitted(R"({"rate": 40, "lifetime": 100, "duration": 2})")),
                static_cast<double>(c.rate), 1);
    EXPECT_EQ(emitted(R"({"rate": 0, "burst": 1, "lifetime": 100, "duration": 1})"), c.flash);
  }
}

}  // namespace
}  // namespace kestrel
