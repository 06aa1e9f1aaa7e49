/*
 * Checks the mission's enemy counters, the player's health and the stock of emergency repairs.
 * Entering a mission puts 15 repairs in the preference store if the key is absent, and each
 * emergency repair takes one off. Counters and health are read from the ValuesSettingScript; the
 * repair stock is read from the current store, which one test replaces with a store on disk.
 */
#include "mission/values_setting_script.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "mission/pref_keys.h"
#include "mission_fixture.h"

namespace kestrel::test {
namespace {

TEST_F(MissionTest, RepairIsCreatedOnlyWhenAbsent) {
  enter();
  EXPECT_EQ(prefs.getInt(prefkeys::kRepair), 15);
  // Zero and negative values count as present, so loading the scene must not refill them.
  prefs.setInt(prefkeys::kRepair, 0);
  world.loadSceneNow(2);
  EXPECT_EQ(prefs.getInt(prefkeys::kRepair), 0);
  prefs.setInt(prefkeys::kRepair, -3);
  world.loadSceneNow(2);
  EXPECT_EQ(prefs.getInt(prefkeys::kRepair), -3);
}

TEST_F(MissionTest, MissionBeginSavesTheStore) {
  // The process id keeps test runs side by side out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("kestrel-mission-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    PreferenceStore onDisk(dir);
    PreferenceStore::setCurrent(&onDisk);
    onDisk.setInt(prefkeys::kLevels, 2);  // written without a flush of its own
    enter();
    // The fixture's store becomes current again before onDisk is destroyed at the brace.
    PreferenceStore::setCurrent(&prefs);
  }
  // A second store on the same directory sees only what reached the disk.
  PreferenceStore reread(dir);
  EXPECT_EQ(reread.getInt(prefkeys::kRepair), 15);
  EXPECT_EQ(reread.getInt(prefkeys::kLevels), 2);
  std::filesystem::remove_all(dir);
}

TEST_F(MissionTest, CountersAddAndHealthRecordClamps) {
  enter();
  ValuesSettingScript& v = counters();
  const int all[7] = {v.tanks,       v.checkposts,  v.enemyHeli, v.PetrolBoats,
                      v.Medwarships, v.Bigwarships, v.Trucks};
  for (int c : all) EXPECT_EQ(c, 0);
  // The setters add to the count: 1 + 1 - 1 leaves 1.
  v.setNumberOfTanks(1);
  v.setNumberOfTanks(1);
  v.setNumberOfTanks(-1);
  EXPECT_EQ(v.getNumberOfTanks(), 1);
  v.setNumberOfWatchTowers(3);
  v.setNumberOfEnemyHelis(2);
  v.setNumberOfPatrolBoats(4);
  v.setNumberOfMedWarships(5);
  v.setNumberOfBigWarships(6);
  v.SetNumberOfTrucks(-7);
  EXPECT_EQ(v.getNumberOfWatchTowers(), 3);
  EXPECT_EQ(v.GetNumberOfEnemyHeli(), 2);
  EXPECT_EQ(v.getNumberOfPatrolBoats(), 4);
  EXPECT_EQ(v.getNumberOfMedWarships(), 5);
  EXPECT_EQ(v.getNumberOfbigWarships(), 6);
  EXPECT_EQ(v.getNumberOfTrucks(), -7);

  EXPECT_EQ(v.GetPlayerHealth(), 1000);
  v.SetPlayerDamage(250);
  EXPECT_EQ(v.GetHealthPercentage(), 75);
  // Only 750 is left, so the health stops at 0.
  v.SetPlayerDamage(5000);
  EXPECT_EQ(v.GetPlayerHealth(), 0);
  EXPECT_EQ(v.GetHealthPercentage(), 0);

  v.PlayerEmergencyHealthRepair();
  EXPECT_EQ(v.GetPlayerHealth(), 1000);
  EXPECT_EQ(prefs.getInt(prefkeys::kRepair), 14);
  prefs.setInt(prefkeys::kRepair, 0);
  v.PlayerEmergencyHealthRepair();
  EXPECT_EQ(prefs.getInt(prefkeys::kRepair), -1);  // no lower bound
  prefs.setInt(prefkeys::kRepair, INT_MIN);
  v.PlayerEmergencyHealthRepair();
  EXPECT_EQ(prefs.getInt(prefkeys::kRepair), INT_MIN) << "but no wrapping past the smallest int";
}

}  // namespace
}  // namespace kestrel::test
