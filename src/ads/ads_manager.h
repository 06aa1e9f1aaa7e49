#pragma once
// The game's one contact with the two ad networks. The first network serves
// banners, interstitials and a rewarded video; the second serves full-screen
// videos, among them a rewarded one whose result comes back through a
// callback. One AdsManager lives for the whole run: it sits in the menu
// scene, survives every scene load, and a later copy removes itself.
//
// The networks deliver their events on the frame thread between frames
// (platform/services/ad_networks.h); the handlers below only log, set the
// one-shot flags and ask for new loads.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrel {

class AdBanner;
class AdInterstitial;
class AdRewardedVideo;
struct AdReward;
enum class AdPosition : int;
enum class AdSize : int;
enum class AdShowResult : int;
class ComponentRegistry;

class AdsManager : public Component {
  KESTREL_COMPONENT(AdsManager)
 public:
  // Scene settings. The constructor presets the test set of content/ads.json;
  // Awake and Start replace them by the test or the production set (UseTestIDs).
  std::string FirstNetworkBannerID;
  std::string FirstNetworkInterstitialID;
  std::string FirstNetworkRewardedID;  // empty: no first-network rewarded video
  std::string SecondNetworkGameID;     // empty: the second network is never started
  bool UseTestIDs = true;

  static inline Ref<AdsManager> _instance;  // the single instance; missing before the first

  // Run time: set by the networks' events, read once by the one-shot queries.
  bool secondNetworkVideoWatched = false;
  bool secondNetworkVideoSkipped = false;
  bool secondNetworkVideoFailed = false;
  bool firstNetworkVideoSkipped = false;
  bool firstNetworkVideoWatched = false;
  std::shared_ptr<AdBanner> bannerView;          // the banner last created, or none
  std::shared_ptr<AdInterstitial> interstitial;  // the interstitial last created
  AdRewardedVideo* rewardBasedVideo = nullptr;   // the first network's single rewarded video

  AdsManager();
  // A copy takes the settings only; it has no ads of its own yet.
  AdsManager(const AdsManager& other);
  ~AdsManager() override;

  // The single instance. When none is registered yet, the first AdsManager of
  // the current world becomes it and is kept across scene loads. Missing (a
  // handle that throws MissingReference when used) when there is none at all.
  static Ref<AdsManager> Instance();

  void Awake();
  void Start();
  void OnDestroy();

  // ---- first network: banners ------------------------------------------------
  // Each hides the current banner, then creates a new one there and loads it.
  void ShowFirstNetworkBannerAtTop();
  void ShowFirstNetworkBannerAtTopLeft();
  void ShowFirstNetworkBannerAtTopRight();
  void ShowFirstNetworkBannerAtBottom();
  void ShowFirstNetworkBannerAtBottomLeft();
  void ShowFirstNetworkBannerAtBottomRight();
  // The full-width banner.
  void ShowFirstNetworkSmartBannerAtTop();
  void ShowFirstNetworkSmartBannerAtBottom();
  void HideFirstNetworkBanner();

  // ---- first network: interstitial and rewarded video ------------------------
  // Shows the interstitial if it has loaded; in every case a fresh one is made and loaded.
  void ShowFirstNetworkInterstitial();
  bool IsFirstNetworkRewardedVideoReady();
  // One-shot: true once after the event that set it.
  bool IsFirstNetworkRewardedVideoWatched();
  bool IsFirstNetworkRewardedVideoSkipped();
  // Shows the rewarded video if it has loaded, else asks for one.
  void ShowFirstNetworkRewardedVideo();

  // ---- second network ----------------------------------------------------------
  // The default placement; starts the network first when it is not ready (and has a game id).
  void ShowSecondNetworkAd();
  bool IsSecondNetworkRewardedVideoReady();  // the placement "rewardedVideo"
  void ShowSecondNetworkRewardedVideo();
  // One-shot: true once after the show result that set it.
  bool IsSecondNetworkRewardedVideoWatched();
  bool IsSecondNetworkRewardedVideoSkipped();
  bool IsSecondNetworkRewardedVideoFailed();

  // ---- the first network's rewarded-video events -------------------------------
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const AdReward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  static void describe(TypeBuilder<AdsManager>& b);

 private:
  void RequestFirstNetworkInterstitial();
  void RequestFirstNetworkRewardedVideo();
  void RequestRewardBasedVideo();
  void InitSecondNetwork();
  void SecondNetworkRewarded();
  void OnSecondNetworkShowResult(AdShowResult result);

  void chooseIdentifiers();
  void showBanner(AdPosition position, AdSize size);
  void detachRewardedHandlers();

  bool rewardedHandlersAttached_ = false;
  std::vector<int> rewardedHandlerTokens_;  // to detach from the network's long-lived video
};

// Adds AdsManager.
void registerAdsComponents(ComponentRegistry& registry);

}  // namespace kestrel
