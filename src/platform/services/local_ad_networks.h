#pragma once
// Local stand-ins of the two ad networks: nothing leaves the machine. Loads
// take the time the behaviour says and then fill or fail (ad_settings.h);
// shown ads go on the LocalAdScreen, which a front end draws. Every callback
// is queued and made from dispatch(), between frames.
//
// They also count what was asked of them, for tests and tools.

#include <memory>
#include <string>

#include "platform/services/ad_settings.h"
#include "platform/services/first_ad_network.h"
#include "platform/services/local_ad_screen.h"
#include "platform/services/second_ad_network.h"

namespace kestrel {

class LocalFirstAdNetwork : public FirstAdNetwork {
 public:
  LocalFirstAdNetwork(const LocalAdBehaviour& behaviour, std::shared_ptr<LocalAdScreen> screen);
  ~LocalFirstAdNetwork() override;

  void initialize(std::function<void()> done) override;
  std::shared_ptr<AdBanner> createBanner(const std::string& adUnitId, AdSize size,
                                         AdPosition position) override;
  std::shared_ptr<AdInterstitial> createInterstitial(const std::string& adUnitId) override;
  AdRewardedVideo& rewardedVideo() override;
  void dispatch(float seconds) override;

  struct Counts {
    int initializations = 0;
    int banners = 0;  // created
    int bannerLoads = 0;
    int interstitials = 0;  // created
    int interstitialLoads = 0;
    int rewardedLoads = 0;
    bool allRequestsDefault = true;  // every load came with a default request
    std::string lastRewardedUnit;
  };
  const Counts& counts() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

class LocalSecondAdNetwork : public SecondAdNetwork {
 public:
  static constexpr const char* kDefaultPlacement = "video";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  LocalSecondAdNetwork(const LocalAdBehaviour& behaviour, std::shared_ptr<LocalAdScreen> screen);
  ~LocalSecondAdNetwork() override;

  // An empty game id is refused (an error line). Later calls change nothing.
  void initialize(const std::string& gameId) override;
  bool isInitialized() const override;
  // The two placements above; any other is never ready.
  bool isReady(const std::string& placementId = {}) const override;
  // Not ready, or another ad on screen: the result is Failed.
  void show(const std::string& placementId = {}, const AdShowOptions& options = {}) override;
  void dispatch(float seconds) override;

  int initializations() const;
  const std::string& gameId() const;
  int shows() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace kestrel
