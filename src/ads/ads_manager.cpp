/*
 * Runs the game's ads through one surviving AdsManager and turns the networks' events into flags
 * the game polls. Awake claims the shared instance or destroys a later copy's object, then picks
 * the identifier set; Start initializes the first network and asks for an interstitial, so that
 * one may be ready when it is wanted. Rewarded results travel from a network callback through a
 * weak handle into a handler, which raises a flag that a query later reads and clears. Identifiers
 * must be chosen before a request, because each request passes on whatever the fields hold then.
 */
#include "ads/ads_manager.h"

#include <charconv>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/component_registry.h"
#include "platform/services/ad_networks.h"
#include "platform/services/ad_settings.h"

namespace kestrel {
namespace {

// Used for both the ready check and the show call of the second network, so the two cannot drift
// apart.
constexpr const char* kRewardedPlacement = "rewardedVideo";

// The shortest decimal text that reads back as the same double ("10", "2.5").
std::string decimal(double value) {
  // The shortest form of a double needs at most 24 characters, as in "-2.2250738585072014e-308",
  // so 32 leave room and the fallback below is only a precaution.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// The production set has no rewarded unit: without one the manager keeps its own.
void takeIdentifiers(AdsManager& m, const AdIdentifiers& ids, bool withRewarded) {
  // These assignments overwrite whatever the scene put into the fields, so a scene value lasts
  // only for the rewarded unit, and only while withRewarded is false.
  m.FirstNetworkBannerID = ids.banner;
  m.FirstNetworkInterstitialID = ids.interstitial;
  if (withRewarded) m.FirstNetworkRewardedID = ids.rewarded;
  m.SecondNetworkGameID = ids.gameId;
}

// Reads and clears in one step: after one event the first call returns true and the next returns
// false, until another event raises the flag again.
bool takeFlag(bool& flag) {
  const bool was = flag;
  if (was) flag = false;
  return was;
}

}  // namespace

// Runs before any scene value can be set, so a manager made in code already has usable test
// identifiers.
AdsManager::AdsManager() { takeIdentifiers(*this, AdSettings::current().test, true); }

// Handles, flags and handler tokens start at their defaults. If the tokens were copied, destroying
// the copy would detach the handlers of the manager it was copied from.
AdsManager::AdsManager(const AdsManager& other)
    : Component(other),
      FirstNetworkBannerID(other.FirstNetworkBannerID),
      FirstNetworkInterstitialID(other.FirstNetworkInterstitialID),
      FirstNetworkRewardedID(other.FirstNetworkRewardedID),
      SecondNetworkGameID(other.SecondNetworkGameID),
      UseTestIDs(other.UseTestIDs) {}

AdsManager::~AdsManager() = default;

Ref<AdsManager> AdsManager::Instance() {
  // Lets callers reach the manager before its Awake has run. The found one is registered here, and
  // its own Awake then sees itself as the instance and carries on.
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

void AdsManager::Awake() {
  // Three cases: no instance yet, so this one takes the place; another one holds it, so this
  // object goes; or Instance() has already registered this one, and neither branch applies.
  if (!_instance) {
    _instance = this;
    world().dontDestroyOnLoad(gameObject());
  } else if (_instance.get() != this) {
    // The menu scene loaded again: the first manager carries on alone.
    world().destroy(gameObject());
    // Leaves before any identifier or network is touched, so a surplus copy holds no video pointer
    // and its OnDestroy finds nothing to detach.
    return;
  }
  // Chosen here as well as at begin: the menu's begin can run before this
  // manager's and asks for its banner at once, which must already carry the
  // identifiers of the set in use.
  chooseIdentifiers();
  // The networks' callbacks come at the end of each frame of this world.
  world().service<AdDispatch>();
  rewardBasedVideo = &AdNetworks::first().rewardedVideo();
}

void AdsManager::Start() {
  // A surplus manager must not start the networks a second time, should its Start still be called
  // after Awake gave up its object.
  if (_instance.get() != this) return;
  // A UseTestIDs changed since Awake takes effect here, ahead of the requests below that read the
  // identifiers.
  chooseIdentifiers();
  AdNetworks::first().initialize([] {});
  RequestFirstNetworkInterstitial();
  if (!FirstNetworkRewardedID.empty()) RequestFirstNetworkRewardedVideo();
  if (!SecondNetworkGameID.empty()) InitSecondNetwork();
}

void AdsManager::chooseIdentifiers() {
  // Can be called repeatedly: it only assigns fields. Ads already requested keep the identifier
  // they were created with.
  if (UseTestIDs)
    takeIdentifiers(*this, AdSettings::current().test, true);
  else
    takeIdentifiers(*this, AdSettings::current().production, false);
}

void AdsManager::OnDestroy() {
  // The rewarded video belongs to the network and outlives this object, so its handlers have to be
  // removed explicitly, while the banner and interstitial are simply released.
  detachRewardedHandlers();
  bannerView.reset();  // off the screen with its manager
  interstitial.reset();
}

// ---- banners --------------------------------------------------------------------

void AdsManager::showBanner(AdPosition position, AdSize size) {
  // Hidden before the replacement is created, so the old and new banners are not both on show,
  // even if something else still shares the old handle.
  if (bannerView) bannerView->hide();
  // The banner replaced is released, which takes it off the screen: a banner
  // no handle reaches could never be hidden again.
  bannerView = AdNetworks::first().createBanner(FirstNetworkBannerID, size, position);
  bannerView->loadAd(AdRequest{});
}

void AdsManager::ShowFirstNetworkBannerAtTop() { showBanner(AdPosition::Top, AdSize::Banner); }
void AdsManager::ShowFirstNetworkBannerAtTopLeft() { showBanner(AdPosition::TopLeft, AdSize::Banner); }
void AdsManager::ShowFirstNetworkBannerAtTopRight() { showBanner(AdPosition::TopRight, AdSize::Banner); }
void AdsManager::ShowFirstNetworkBannerAtBottom() { showBanner(AdPosition::Bottom, AdSize::Banner); }
void AdsManager::ShowFirstNetworkBannerAtBottomLeft() { showBanner(AdPosition::BottomLeft, AdSize::Banner); }
void AdsManager::ShowFirstNetworkBannerAtBottomRight() {
  showBanner(AdPosition::BottomRight, AdSize::Banner);
}
void AdsManager::ShowFirstNetworkSmartBannerAtTop() { showBanner(AdPosition::Top, AdSize::SmartBanner); }
void AdsManager::ShowFirstNetworkSmartBannerAtBottom() {
  showBanner(AdPosition::Bottom, AdSize::SmartBanner);
}

void AdsManager::HideFirstNetworkBanner() {
  if (bannerView) bannerView->hide();
}

// ---- interstitial -----------------------------------------------------------------

void AdsManager::RequestFirstNetworkInterstitial() {
  // Assigning the new handle drops the manager's hold on the previous interstitial, so only the
  // newest one can be shown.
  interstitial = AdNetworks::first().createInterstitial(FirstNetworkInterstitialID);
  interstitial->loadAd(AdRequest{});
}

void AdsManager::ShowFirstNetworkInterstitial() {
  if (interstitial && interstitial->isLoaded()) interstitial->show();
  RequestFirstNetworkInterstitial();
}

// ---- the first network's rewarded video --------------------------------------------

void AdsManager::RequestFirstNetworkRewardedVideo() {
  // The pointer is looked up on demand here and in the other rewarded methods, for calls that come
  // before Awake has set it.
  if (!rewardBasedVideo) rewardBasedVideo = &AdNetworks::first().rewardedVideo();
  if (!rewardedHandlersAttached_) {
    // Once per manager: the video is the network's and outlives every load,
    // so handlers attached per load would run once more with each.
    rewardedHandlersAttached_ = true;
    AdRewardedVideo& v = *rewardBasedVideo;
    // A Ref rather than a plain this: the closures can outlive the manager, and get() then returns
    // null, which turns the event into a no-op.
    const Ref<AdsManager> self(this);
    // Turns a handler without arguments into a closure for an event. The two events that carry a
    // value need lambdas of their own below.
    auto on = [self](void (AdsManager::*handler)()) {
      return [self, handler] {
        if (AdsManager* m = self.get()) (m->*handler)();
      };
    };
    // One token for each of the seven events. Their order carries no meaning, since detaching
    // offers each token to each event.
    rewardedHandlerTokens_ = {
        v.OnAdLoaded.add(on(&AdsManager::HandleRewardBasedVideoLoaded)),
        v.OnAdFailedToLoad.add([self](const std::string& message) {
          if (AdsManager* m = self.get()) m->HandleRewardBasedVideoFailedToLoad(message);
        }),
        v.OnAdOpening.add(on(&AdsManager::HandleRewardBasedVideoOpened)),
        v.OnAdStarted.add(on(&AdsManager::HandleRewardBasedVideoStarted)),
        v.OnAdRewarded.add([self](const AdReward& reward) {
          if (AdsManager* m = self.get()) m->HandleRewardBasedVideoRewarded(reward);
        }),
        v.OnAdClosed.add(on(&AdsManager::HandleRewardBasedVideoClosed)),
        v.OnAdLeavingApplication.add(on(&AdsManager::HandleRewardBasedVideoLeftApplication)),
    };
  }
  RequestRewardBasedVideo();
}

void AdsManager::detachRewardedHandlers() {
  if (!rewardBasedVideo || rewardedHandlerTokens_.empty()) return;
  // Tokens are unique to the run: if the networks were replaced since, these remove nothing.
  AdRewardedVideo& v = AdNetworks::first().rewardedVideo();
  // The list does not say which event a token came from, so each is tried on all seven. Because
  // tokens are unique, the six that do not own it are unaffected.
  for (int token : rewardedHandlerTokens_) {
    v.OnAdLoaded.remove(token);
    v.OnAdFailedToLoad.remove(token);
    v.OnAdOpening.remove(token);
    v.OnAdStarted.remove(token);
    v.OnAdRewarded.remove(token);
    v.OnAdClosed.remove(token);
    v.OnAdLeavingApplication.remove(token);
  }
  // Makes a second detach return early. rewardedHandlersAttached_ stays true, so this manager does
  // not attach again afterwards.
  rewardedHandlerTokens_.clear();
}

void AdsManager::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) rewardBasedVideo = &AdNetworks::first().rewardedVideo();
  // Loads without touching the handlers, so the event handlers can call it as often as they need.
  rewardBasedVideo->loadAd(AdRequest{}, FirstNetworkRewardedID);
}

bool AdsManager::IsFirstNetworkRewardedVideoReady() {
  if (!rewardBasedVideo) rewardBasedVideo = &AdNetworks::first().rewardedVideo();
  return rewardBasedVideo->isLoaded();
}

bool AdsManager::IsFirstNetworkRewardedVideoWatched() { return takeFlag(firstNetworkVideoWatched); }
bool AdsManager::IsFirstNetworkRewardedVideoSkipped() { return takeFlag(firstNetworkVideoSkipped); }

void AdsManager::ShowFirstNetworkRewardedVideo() {
  // A call that finds nothing loaded shows nothing and only starts a load; the player has to ask
  // again once it is ready.
  if (IsFirstNetworkRewardedVideoReady()) {
    rewardBasedVideo->show();
  } else {
    RequestFirstNetworkRewardedVideo();
  }
}

void AdsManager::HandleRewardBasedVideoLoaded() {
  Log::normal("HandleRewardBasedVideoLoaded event received");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  Log::normal("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
  // Uses the plain reload, as the handlers are already attached by the time a failure can arrive
  // here.
  RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoOpened() {
  Log::normal("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted() {
  Log::normal("HandleRewardBasedVideoStarted event received");
}

void AdsManager::HandleRewardBasedVideoRewarded(const AdReward& reward) {
  // An amount of 10.0 is logged as "10" and 2.5 as "2.5", followed by the reward's type.
  Log::normal("HandleRewardBasedVideoRewarded event received for " + decimal(reward.Amount) + " " +
              reward.Type);
  firstNetworkVideoWatched = true;
}

void AdsManager::HandleRewardBasedVideoClosed() {
  Log::normal("HandleRewardBasedVideoClosed event received");
  // The video just closed is used up, so the next one is requested straight away.
  RequestRewardBasedVideo();
  firstNetworkVideoSkipped = true;
}

void AdsManager::HandleRewardBasedVideoLeftApplication() {
  Log::normal("HandleRewardBasedVideoLeftApplication event received");
}

// ---- second network -----------------------------------------------------------------

void AdsManager::InitSecondNetwork() {
  SecondAdNetwork& network = AdNetworks::second();
  // The network is shared by the whole run and may have been started by an earlier manager, so it
  // is initialized only once.
  if (!network.isInitialized()) network.initialize(SecondNetworkGameID);
}

void AdsManager::ShowSecondNetworkAd() {
  SecondAdNetwork& network = AdNetworks::second();
  if (!network.isInitialized()) {
    if (SecondNetworkGameID.empty()) return;
    network.initialize(SecondNetworkGameID);
  }
  network.show();
}

bool AdsManager::IsSecondNetworkRewardedVideoReady() {
  return AdNetworks::second().isReady(kRewardedPlacement);
}

void AdsManager::ShowSecondNetworkRewardedVideo() { SecondNetworkRewarded(); }

void AdsManager::SecondNetworkRewarded() {
  SecondAdNetwork& network = AdNetworks::second();
  // Returns without a callback, so none of the three result flags changes. A caller waiting for a
  // result should check readiness first.
  if (!network.isReady(kRewardedPlacement)) return;
  AdShowOptions options;
  const Ref<AdsManager> self(this);
  // The show can end after the manager is gone; the weak handle then drops the result.
  options.resultCallback = [self](AdShowResult result) {
    if (AdsManager* m = self.get()) m->OnSecondNetworkShowResult(result);
  };
  network.show(kRewardedPlacement, options);
}

void AdsManager::OnSecondNetworkShowResult(AdShowResult result) {
  const std::string name = adShowResultName(result);
  Log::normal(name);
  // Each result raises exactly one flag and leaves the others alone, so a flag nobody has read yet
  // survives the next show.
  switch (result) {
    case AdShowResult::Finished:
      Log::normal("Watched full Video . Result was :: " + name);
      secondNetworkVideoWatched = true;
      break;
    case AdShowResult::Skipped:
      Log::normal("No award given. Result was :: " + name);
      secondNetworkVideoSkipped = true;
      break;
    case AdShowResult::Failed:
      Log::normal("No award given. Result was :: " + name);
      secondNetworkVideoFailed = true;
      break;
  }
}

bool AdsManager::IsSecondNetworkRewardedVideoWatched() { return takeFlag(secondNetworkVideoWatched); }
bool AdsManager::IsSecondNetworkRewardedVideoSkipped() { return takeFlag(secondNetworkVideoSkipped); }
bool AdsManager::IsSecondNetworkRewardedVideoFailed() { return takeFlag(secondNetworkVideoFailed); }

void AdsManager::describe(TypeBuilder<AdsManager>& b) {
  // Scene files refer to these fields and methods by name, so renaming one here breaks the scenes
  // that use it.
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
