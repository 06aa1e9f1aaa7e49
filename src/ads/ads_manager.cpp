#include "ads/ads_manager.h"

#include "platform/core/world.h"
#include "platform/scene/component_registry.h"

namespace kestrel {

// The networks are not wired yet: every operation is harmless and shows nothing.

AdsManager::AdsManager() = default;
AdsManager::AdsManager(const AdsManager& other)
    : Component(other),
      FirstNetworkBannerID(other.FirstNetworkBannerID),
      FirstNetworkInterstitialID(other.FirstNetworkInterstitialID),
      FirstNetworkRewardedID(other.FirstNetworkRewardedID),
      SecondNetworkGameID(other.SecondNetworkGameID),
      UseTestIDs(other.UseTestIDs) {}
AdsManager::~AdsManager() = default;

Ref<AdsManager> AdsManager::Instance() {
  if (!_instance) {
    if (World* world = World::currentOrNull()) {
      if (AdsManager* found = world->findObjectOfType<AdsManager>()) {
        _instance = found;
        world->dontDestroyOnLoad(found->gameObject());
      }
    }
  }
  return _instance;
}

void AdsManager::Awake() {}
void AdsManager::Start() {}
void AdsManager::OnDestroy() {}

void AdsManager::ShowFirstNetworkBannerAtTop() {}
void AdsManager::ShowFirstNetworkBannerAtTopLeft() {}
void AdsManager::ShowFirstNetworkBannerAtTopRight() {}
void AdsManager::ShowFirstNetworkBannerAtBottom() {}
void AdsManager::ShowFirstNetworkBannerAtBottomLeft() {}
void AdsManager::ShowFirstNetworkBannerAtBottomRight() {}
void AdsManager::ShowFirstNetworkSmartBannerAtTop() {}
void AdsManager::ShowFirstNetworkSmartBannerAtBottom() {}
void AdsManager::HideFirstNetworkBanner() {}
void AdsManager::ShowFirstNetworkInterstitial() {}
bool AdsManager::IsFirstNetworkRewardedVideoReady() { return false; }
bool AdsManager::IsFirstNetworkRewardedVideoWatched() { return false; }
bool AdsManager::IsFirstNetworkRewardedVideoSkipped() { return false; }
void AdsManager::ShowFirstNetworkRewardedVideo() {}
void AdsManager::ShowSecondNetworkAd() {}
bool AdsManager::IsSecondNetworkRewardedVideoReady() { return false; }
void AdsManager::ShowSecondNetworkRewardedVideo() {}
bool AdsManager::IsSecondNetworkRewardedVideoWatched() { return false; }
bool AdsManager::IsSecondNetworkRewardedVideoSkipped() { return false; }
bool AdsManager::IsSecondNetworkRewardedVideoFailed() { return false; }

void AdsManager::HandleRewardBasedVideoLoaded() {}
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string&) {}
void AdsManager::HandleRewardBasedVideoOpened() {}
void AdsManager::HandleRewardBasedVideoStarted() {}
void AdsManager::HandleRewardBasedVideoRewarded(const AdReward&) {}
void AdsManager::HandleRewardBasedVideoClosed() {}
void AdsManager::HandleRewardBasedVideoLeftApplication() {}

void AdsManager::RequestFirstNetworkBanner() {}
void AdsManager::RequestFirstNetworkInterstitial() {}
void AdsManager::RequestFirstNetworkRewardedVideo() {}
void AdsManager::RequestRewardBasedVideo() {}
void AdsManager::InitSecondNetwork() {}
void AdsManager::SecondNetworkRewarded() {}
void AdsManager::OnSecondNetworkShowResult(AdShowResult) {}
void AdsManager::showBanner(AdPosition, AdSize) {}
void AdsManager::detachRewardedHandlers() {}

void AdsManager::describe(TypeBuilder<AdsManager>& b) {
  KESTREL_FIELD(b, FirstNetworkBannerID);
  KESTREL_FIELD(b, FirstNetworkInterstitialID);
  KESTREL_FIELD(b, FirstNetworkRewardedID);
  KESTREL_FIELD(b, SecondNetworkGameID);
  KESTREL_FIELD(b, UseTestIDs);
  // Scene controls may call the public operations (button handlers without arguments).
  KESTREL_METHOD(b, ShowFirstNetworkBannerAtTop);
  KESTREL_METHOD(b, ShowFirstNetworkBannerAtTopLeft);
  KESTREL_METHOD(b, ShowFirstNetworkBannerAtTopRight);
  KESTREL_METHOD(b, ShowFirstNetworkBannerAtBottom);
  KESTREL_METHOD(b, ShowFirstNetworkBannerAtBottomLeft);
  KESTREL_METHOD(b, ShowFirstNetworkBannerAtBottomRight);
  KESTREL_METHOD(b, ShowFirstNetworkSmartBannerAtTop);
  KESTREL_METHOD(b, ShowFirstNetworkSmartBannerAtBottom);
  KESTREL_METHOD(b, HideFirstNetworkBanner);
  KESTREL_METHOD(b, ShowFirstNetworkInterstitial);
  KESTREL_METHOD(b, ShowFirstNetworkRewardedVideo);
  KESTREL_METHOD(b, ShowSecondNetworkAd);
  KESTREL_METHOD(b, ShowSecondNetworkRewardedVideo);
}

void registerAdsComponents(ComponentRegistry& registry) { registry.add<AdsManager>(); }

}  // namespace kestrel
