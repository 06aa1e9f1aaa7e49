#pragma once
// What the game needs of the first ad network's client library: banners at
// six positions in two sizes, interstitials, and the network's single
// rewarded video with its events. A real client implements these classes;
// the local stand-in (local_ad_networks.h) is the one this build has.
//
// Threading: every callback (initialisation done, the rewarded video's
// events) is delivered from dispatch(), which the engine calls on the frame
// thread between frames; never from inside the call that caused it. A client
// whose library calls back on its own threads queues the calls until then.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ad_event.h"

namespace kestrel {

enum class AdPosition : int { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
// The standard banner, and the full-width one that adapts to the screen's width.
enum class AdSize : int { Banner, SmartBanner };

const char* adPositionName(AdPosition position);  // "top", "bottom-left", ...
const char* adSizeName(AdSize size);              // "banner", "smart banner"

// What a load asks for beyond the ad unit. The game builds every request
// fresh with these defaults: no targeting, no keywords, no test devices.
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::string> testDevices;
  std::string contentUrl;

  bool isDefault() const { return keywords.empty() && testDevices.empty() && contentUrl.empty(); }
};

struct AdReward {
  std::string Type;
  double Amount = 0;
};

// A banner on screen. It appears once loaded (unless hidden) and is gone
// from the screen when its last handle is released.
class AdBanner {
 public:
  virtual ~AdBanner() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void hide() = 0;
  virtual void show() = 0;
};

// A full-screen ad shown once: load, then show when it has loaded.
class AdInterstitial {
 public:
  virtual ~AdInterstitial() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

// The network's one rewarded video, reused for every load.
class AdRewardedVideo {
 public:
  virtual ~AdRewardedVideo() = default;
  virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;  // the network's message
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  AdEvent<const AdReward&> OnAdRewarded;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

class FirstAdNetwork {
 public:
  virtual ~FirstAdNetwork() = default;
  // `done` is called once the network is ready (from dispatch).
  virtual void initialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<AdBanner> createBanner(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) = 0;
  virtual std::shared_ptr<AdInterstitial> createInterstitial(const std::string& adUnitId) = 0;
  virtual AdRewardedVideo& rewardedVideo() = 0;
  // Once a frame, on the frame thread: `seconds` of real time have passed;
  // the callbacks that are due are made now.
  virtual void dispatch(float seconds) = 0;
};

}  // namespace kestrel
