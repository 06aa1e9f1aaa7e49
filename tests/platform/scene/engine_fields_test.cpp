// The engine's own components as scene files set them: numbers outside what a
// field means are load errors naming the object and the field, and the field
// keeps its default, so nothing downstream (terrain sampling, projection,
// physics) ever sees them.

#include <gtest/gtest.h>

#include "game/game_components.h"
#include "platform/camera/camera.h"
#include "platform/core/content.h"
#include "platform/render/terrain.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// Loads scenes with the real component classes registered, the game's included, so the field
// limits under test are the ones the classes declare themselves.
class EngineFieldsTest : public WorldTest {
 protected:
  EngineFieldsTest() : loader(KESTREL_CONTENT_DIR, registry) {
    registerGameComponents(registry);
    Content::setDir(KESTREL_CONTENT_DIR);
  }
  // Has to stay above the loader: members are built in the order they are declared, and the loader
  // is constructed with the registry.
  ComponentRegistry registry;
  SceneLoader loader;
};

TEST_F(EngineFieldsTest, NumbersOutsideAFieldsMeaningAreLoadErrors) {
  // `expect` is the start of the first error, after the file name. The 1e39 case fits a double but
  // lies beyond the largest float, about 3.4e38, so it fails as a conversion before the field's
  // own range matters.
  struct Case {
    const char* type;
    const char* fields;
    const char* expect;
  } cases[] = {
      {"Terrain", R"({"size": 0})", "A: Terrain.size: must be above 0, got 0"},
      {"Terrain", R"({"resolution": 5000})", "A: Terrain.resolution: must be from 1 to 1024, got 5000"},
      {"Camera", R"({"fieldOfView": 180})", "A: Camera.fieldOfView: must be above 0 and below 180, got 180"},
      {"Camera", R"({"fieldOfView": 1e39})",
       "A: Camera.fieldOfView: the number 1e+39 is out of range for a float"},
      {"Camera", R"({"nearClipPlane": 0})", "A: Camera.nearClipPlane: must be above 0"},
      {"BoxCollider", R"({"size": [1, -1, 1]})", "A: BoxCollider.size: must be at least 0, got -1"},
      {"Rigidbody", R"({"mass": -2})", "A: Rigidbody.mass: must be at least 0"},
      {"AudioSource", R"({"volume": 1.5})", "A: AudioSource.volume: must be from 0 to 1, got 1.5"},
      {"Text", R"({"fontSize": -3})", "A: Text.fontSize: must be above 0"},
      {"Canvas", R"({"referenceResolution": [0, 720]})", "A: Canvas.referenceResolution: must be above 0"},
  };
  for (const Case& c : cases) {
    log.clear();
    // A fresh world for each case, so the Terrain found below can only come from this load.
    World w;
    std::string text = std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.type +
                       R"(", "fields": )" + c.fields + "}]}]}";
    SceneLoadResult r = loader.loadText(w, text, "test.json");
    EXPECT_FALSE(r.ok) << c.type << " " << c.fields;
    ASSERT_FALSE(r.errors.empty()) << c.type << " " << c.fields;
    // rfind with position 0 matches at the very start or not at all, so this is a prefix test, and
    // a shorter expectation leaves the rest of the message open.
    EXPECT_EQ(r.errors.front().rfind(std::string("test.json: ") + c.expect, 0), 0u) << r.errors.front();
    if (std::string(c.type) == "Terrain") {
      auto* t = w.findObjectOfType<Terrain>();
      ASSERT_TRUE(t);
      // Compared with a newly made Terrain rather than a fixed number, so the test holds when the
      // default changes. In the resolution case `size` was not set at all and must be untouched
      // too.
      EXPECT_EQ(t->size, Terrain().size) << "the default stays";
      // A bad size or resolution that got through could show up here as an infinite or NaN height.
      EXPECT_TRUE(std::isfinite(t->heightAt(10, 10)));
    }
  }
}

}  // namespace
}  // namespace kestrel::test
