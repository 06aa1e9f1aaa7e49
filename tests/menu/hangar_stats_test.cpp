// The hangar's figures: its weapons figures are the mission helicopters' own
// (gun rate from muzzles and reload, missile kinds carried, how they aim),
// and the bars and figures follow the helicopter browsed to. The flight
// figures are flown against the mission in tests/sim.

#include "menu/hangar_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "weapons/heli_weapons.h"

namespace kestrel::test {
namespace {

// What one mission helicopter's weapons amount to, in the terms of the hangar's figures. The
// position in the list is the helicopter's number.
struct Weapons {
  float gunRate;
  int missileKinds;
  bool lockOn, autoAim;
};

class HangarStatsTest : public MenuTest {
 protected:
  HangarStats& stats() {
    // EXPECT_NE rather than ASSERT_NE, since a fatal assertion returns without a value and this
    // function returns a reference.
    HangarStats* s = object("Canvas/GunSelectionPanel/Stats").getComponent<HangarStats>();
    EXPECT_NE(s, nullptr);
    return *s;
  }
};

TEST_F(HangarStatsTest, WeaponsFiguresAreTheMissionHelicoptersOwn) {
  ASSERT_TRUE(world.loadSceneNow(kMissionScene));
  // Plain copies of the figures, because the menu is entered before they are compared and the
  // mission's components cannot be relied on by then.
  std::vector<Weapons> mission;
  Transform& helis = object("AllHelisParent").transform();
  for (int i = 0; i < helis.childCount(); ++i) {
    auto all = helis.getChild(i).gameObject().getComponentsInChildren<HeliWeapons>(true);
    ASSERT_EQ(all.size(), 1u) << "helicopter " << i;
    const HeliWeapons& w = *all[0];
    // Rate is muzzles divided by reload time: two muzzles at 0.1 s make 20 shots a second. The
    // kinds are a count of flags, from 0 to 3.
    mission.push_back({static_cast<float>(w.FireBulletsPivot.size()) / w.BulletReloadTime,
                       int(w.IsFastMissile) + int(w.IsMidiumMissile) + int(w.IsSlowMissile),
                       w.AutoDetectEnemies, w.UseAutoBulletFire});
  }

  enterMenu();
  ASSERT_EQ(log.errors(), 0) << log.lines().back().text;
  HangarStats& s = stats();
  // Figures are matched by index alone, so both scenes must hold the same number of helicopters
  // before the comparison means anything.
  ASSERT_EQ(s.models->transform().childCount(), static_cast<int>(mission.size()));
  for (size_t i = 0; i < mission.size(); ++i) {
    SCOPED_TRACE("helicopter " + std::to_string(i));
    const int heli = static_cast<int>(i);
    // The tolerance leaves room for a figure rounded to one decimal.
    EXPECT_NEAR(s.figure(HangarStats::Gun, heli), mission[i].gunRate, 0.05f);
    EXPECT_EQ(s.figure(HangarStats::Missiles, heli), mission[i].missileKinds);
    // The entry is read by index just below, so a list too short has to stop the test here.
    ASSERT_LT(i, s.aim.size());
    EXPECT_EQ(s.aim[i].find("LOCK-ON") != std::string::npos, mission[i].lockOn) << s.aim[i];
    EXPECT_EQ(s.aim[i].find("AUTO-AIM") != std::string::npos, mission[i].autoAim) << s.aim[i];
  }
}

TEST_F(HangarStatsTest, BarsAndFiguresFollowTheHelicopterShown) {
  enterMenu();
  MainMenuManager& m = *menu();
  m.OnButtonClick("1");  // the hangar
  HangarStats& s = stats();
  const int helis = m.AllWeaponsParent->transform().childCount();
  // One pass per helicopter, with a click on "next" at the end of each, so the browsing starts at
  // the current one and visits them all.
  for (int step = 0; step < helis; ++step) {
    const int heli = MainMenuManager::CurrentHeli;
    SCOPED_TRACE("helicopter " + std::to_string(heli));
    // The bars follow in the frame after the click, not within the click.
    world.frame(1.0f / 60);
    ASSERT_EQ(s.shown(), heli);
    for (int row = 0; row < HangarStats::RowCount; ++row) {
      // A bar is the figure's share of its row's full value and stops at 1: a figure of 120
      // against a full 100 still fills it exactly.
      const float expected = std::min(1.0f, s.figure(row, heli) / s.full[row]);
      EXPECT_FLOAT_EQ(s.bars[row]->value(), expected) << "row " << row;
    }
    EXPECT_EQ(s.values[HangarStats::Speed]->text,
              std::to_string(static_cast<int>(std::lround(s.figure(HangarStats::Speed, heli)))));
    EXPECT_EQ(s.aimText->text, s.aim[heli]);
    m.OnButtonClick("11");  // the next helicopter
  }
}

// A list shorter than the hangar is said, naming the list.
TEST_F(HangarStatsTest, AShortListIsAnErrorNamingIt) {
  enterMenu();
  HangarStats& s = stats();
  s.turnRate.pop_back();
  // Start has already run on complete lists, so it is called again by hand to look at the
  // shortened one.
  s.Start();
  const int helis = s.models->transform().childCount();
  EXPECT_EQ(log.count("HangarStats on 'Canvas/GunSelectionPanel/Stats': turnRate has " +
                      std::to_string(helis - 1) + " entries for " + std::to_string(helis) + " helicopters"),
            1);
}

}  // namespace
}  // namespace kestrel::test
