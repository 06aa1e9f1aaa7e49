#pragma once
// A world with fresh local ad networks whose loads and ads take a known time,
// and helpers to run it until something has happened.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/ads_manager.h"
#include "platform/core/content.h"
#include "platform/services/ad_networks.h"
#include "platform/services/ad_settings.h"
#include "platform/services/local_ad_networks.h"
#include "platform/services/local_ad_screen.h"
#include "support/world_fixture.h"

namespace kestrel::test {

class AdsTest : public WorldTest {
 protected:
  static constexpr float kLoad = 0.5f, kSlowLoad = 3, kAd = 2;

  AdsTest() {
    Content::setDir(KESTREL_CONTENT_DIR);
    AdSettings::reload();
    useNetworks(LocalAdOutcome::Fill);
  }
  ~AdsTest() override { AdNetworks::useLocal(); }

  static LocalAdBehaviour behaviour(LocalAdOutcome outcome) {
    LocalAdBehaviour b;
    b.outcome = outcome;
    b.loadSeconds = kLoad;
    b.slowLoadSeconds = kSlowLoad;
    b.adSeconds = kAd;
    b.failMessage = "No fill";
    b.rewardAmount = 10;
    b.rewardType = "coins";
    return b;
  }
  // Before any manager exists: the networks are chosen at start-up.
  static void useNetworks(LocalAdOutcome outcome) { AdNetworks::useLocal(behaviour(outcome)); }
  static void useNetworks(const LocalAdBehaviour& b) { AdNetworks::useLocal(b); }

  AdsManager& makeManager(bool useTestIds = true, const std::string& name = "AdsManager") {
    World::CreationBatch batch(world);
    AdsManager& m = world.createObject(name).addComponent<AdsManager>();
    m.UseTestIDs = useTestIds;
    return m;
  }
  // A manager that has begun (its first frame ran).
  AdsManager& startedManager(bool useTestIds = true) {
    AdsManager& m = makeManager(useTestIds);
    step();
    return m;
  }

  // Steps frames until `done` holds, for at most `seconds`; false if it never did.
  bool runUntil(const std::function<bool()>& done, float seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) + 1; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  bool logged(const std::string& line) const { return log.count(line) > 0; }

  static LocalFirstAdNetwork& first() { return *AdNetworks::localFirst(); }
  static LocalSecondAdNetwork& second() { return *AdNetworks::localSecond(); }
  static LocalAdScreen& screen() { return *AdNetworks::localScreen(); }
};

}  // namespace kestrel::test
