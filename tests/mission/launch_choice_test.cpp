// Entering the mission with a helicopter it does not have.

#include <gtest/gtest.h>

#include "mission_fixture.h"

namespace kestrel::test {
namespace {

TEST_F(MissionTest, AHelicopterTheHangarLacksIsNamedInTheError) {
  MainMenuManager::currentLevel = 1;
  MainMenuManager::CurrentHeli = 7;
  ASSERT_TRUE(world.loadSceneNow(2));
  step();
  EXPECT_EQ(log.count("no helicopter 7 to fly: AllHelisParent has 4 (from 0)", true), 1)
      << (log.lines().empty() ? "" : log.lines().front().text);
}

}  // namespace
}  // namespace kestrel::test
