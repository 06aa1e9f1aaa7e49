/*
 * Loads the real mission and menu scenes and checks that their visual parts are present and agree
 * with the rest of the game. In the mission it switches the levels on one at a time, compares the
 * terrain with the flat physical ground, and then looks at the helicopters' models. The fixture
 * registers the game's components before a scene is loaded, because the scenes are built from
 * them.
 */
#include <gtest/gtest.h>

#include "game/game_components.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/environment.h"
#include "platform/render/model_renderer.h"
#include "platform/render/terrain.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "support/world_fixture.h"

namespace kestrel {
namespace {

class SceneVisualsTest : public test::WorldTest {
 protected:
  // The registry is declared before the loader because members are constructed in that order and
  // the loader's constructor is handed the registry.
  SceneVisualsTest() : loader(KESTREL_CONTENT_DIR, registry) {
    registerGameComponents(registry);
    Content::setDir(KESTREL_CONTENT_DIR);
  }
  ComponentRegistry registry;
  SceneLoader loader;
};

TEST_F(SceneVisualsTest, TheMissionHasItsLookAndEveryHelicopterItsOwnModelAndRotors) {
  auto result = loader.loadFile(world, "scenes/mission.json");
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
  // Each level brings its own sky and ground, seen only while it is the one in play.
  Transform& levels = world.findByPath("AllLevelsParent")->transform();
  // Without this a scene with no levels would pass the loop below unchecked.
  ASSERT_GT(levels.childCount(), 0);
  for (int i = 0; i < levels.childCount(); ++i) {
    GameObject& level = levels.getChild(i).gameObject();
    SCOPED_TRACE(level.name());
    // Holds for later rounds too, because the end of the loop switches the level off again.
    EXPECT_FALSE(Environment::find(world)) << "no level is in play yet";
    level.setActive(true);
    EXPECT_TRUE(Environment::find(world));
    auto* terrain = world.findObjectOfType<Terrain>();
    ASSERT_TRUE(terrain);
    // The physical ground is the plane y = 0: where the helicopters start, the terrain must agree,
    // or lie under the sea with the pad on its platform.
    for (float x : {-30.0f, 0.0f, 30.0f})
      for (float z : {-30.0f, 0.0f, 30.0f}) {
        const float h = terrain->heightAt(x, z);
        // The water level is relative to the terrain object's own height, so the two are added
        // before comparing with the ground.
        if (h < terrain->transform().position().y + terrain->waterLevel)
          EXPECT_NE(level.transform().find("SeaPlatform1"), nullptr) << x << ", " << z << ": under water";
        else
          EXPECT_FLOAT_EQ(h, 0) << x << ", " << z;
      }
    level.setActive(false);
  }

  std::vector<const Model*> bodies;
  for (int i = 0; i < 4; ++i) {
    std::string heli = "AllHelisParent/Heli" + std::to_string(i) + "/Model";
    // The empty part is the body itself, and the others are its children.
    for (const char* part : {"", "/MainRotor", "/TailRotor"}) {
      GameObject* obj = world.findByPath(heli + part);
      ASSERT_TRUE(obj) << heli << part;
      auto* r = obj->getComponent<ModelRenderer>();
      ASSERT_TRUE(r && r->model) << heli << part;
    }
    bodies.push_back(world.findByPath(heli)->getComponent<ModelRenderer>()->model.get());
  }
  // Sorting puts equal pointers side by side, which std::unique needs; it returns the end exactly
  // when no two helicopters share a model.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(std::unique(bodies.begin(), bodies.end()), bodies.end()) << "four different helicopters";
  for (const auto* r : world.findObjectsOfType<ModelRenderer>())
    EXPECT_TRUE(r->model) << r->gameObject().name() << " names no model that loads";
}

TEST_F(SceneVisualsTest, TheMenuHasItsLook) {
  auto result = loader.loadFile(world, "scenes/menu.json");
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
  // Unlike in the mission, the sky and ground must be found straight after loading, with nothing
  // switched on first.
  EXPECT_TRUE(Environment::find(world));
  EXPECT_TRUE(world.findObjectOfType<Terrain>());
}

}  // namespace
}  // namespace kestrel
