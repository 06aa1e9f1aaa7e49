// UI files: canvases written one entry a line, placing templates with
// parameters, build the same objects as the written-out form, and every bad
// entry is named with its file while the rest is still built.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "game/game_components.h"
#include "platform/core/content.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_dump.h"
#include "platform/scene/scene_loader.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// Not a check: writes what the game's own scenes build, one file each, into
// the folder KESTREL_SCENE_DUMP names, so a rewrite of their files can be
// compared with what they built before it. Run it with
//   test_scene --gtest_also_run_disabled_tests --gtest_filter='*WriteSceneDumps'
TEST(SceneDump, DISABLED_WriteSceneDumps) {
  const char* folder = std::getenv("KESTREL_SCENE_DUMP");
  ASSERT_NE(folder, nullptr) << "set KESTREL_SCENE_DUMP to the folder to write into";
  for (int scene : {1, 2}) {
    LogCapture log;
    World world;
    ComponentRegistry registry;
    registerGameComponents(registry);
    Content::setDir(KESTREL_CONTENT_DIR);
    SceneLoader loader(KESTREL_CONTENT_DIR, registry);
    installSceneFiles(world, loader);
    ASSERT_TRUE(world.loadSceneNow(scene));
    EXPECT_EQ(log.errors(), 0);
    std::ofstream(std::string(folder) + "/scene" + std::to_string(scene) + ".txt") << dumpWorld(world);
  }
}

}  // namespace
}  // namespace kestrel::test
