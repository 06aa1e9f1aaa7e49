/*
 * Plays both ad networks inside the process, with timers in place of real loading and a shared
 * screen object in place of real ads. A load starts a timer in the network's Pending; once
 * dispatch() has let enough time pass, the timer marks the ad ready or failed, and show() can then
 * open it on the screen. Calls back to the game are queued, so they come from a dispatch() and not
 * from inside the call that caused them. Each network keeps its state in a shared Core, which
 * banners and interstitials also hold and screen hooks refer to weakly.
 */
#include "platform/services/local_ad_networks.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace kestrel {
namespace {

// Callbacks wait here until dispatch; loads wait on timers of real seconds.
class Pending {
 public:
  void later(std::function<void()> call) { calls_.push_back(std::move(call)); }
  // Time counts down only in run(), so even a delay of 0 waits for a dispatch.
  void after(float seconds, std::function<void()> due) { timers_.push_back({seconds, std::move(due)}); }

  // Timers first (their work queues callbacks), then every callback queued
  // before this point; what they queue in turn waits for the next dispatch.
  void run(float seconds) {
    // Written as a negation so that NaN, for which seconds >= 0 is false, also becomes 0 instead
    // of spreading into the timers.
    if (!(seconds >= 0)) seconds = 0;
    std::vector<std::function<void()>> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
      // With frames of 0.4 s, a 1 s timer goes to 0.6, 0.2 and -0.2 and fires on the third. Due
      // work is moved out and run after the loop, because work that called after() would grow
      // timers_ and invalidate the iterator.
      it->left -= seconds;
      if (it->left <= 0) {
        due.push_back(std::move(it->due));
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& d : due) guarded(d);
    std::vector<std::function<void()>> calls;
    // calls_ is now empty and collects what the callbacks add, so a handler that queues more work
    // each time cannot keep this loop going.
    calls.swap(calls_);
    for (auto& c : calls) guarded(c);
  }

 private:
  struct Timer {
    float left;
    std::function<void()> due;
  };
  // A handler that throws must not stop the others, nor the frame.
  static void guarded(const std::function<void()>& f) {
    try {
      // An empty function is skipped; initialize() queues its argument without looking at it.
      if (f) f();
    } catch (const std::exception& e) {
      reportAdHandlerError(e.what());
    }
  }
  std::vector<Timer> timers_;
  std::vector<std::function<void()>> calls_;
};

float loadTime(const LocalAdBehaviour& b) {
  // With the default behaviour a slow ad takes 12 s and the other outcomes, failure included, take
  // 1 s.
  return b.outcome == LocalAdOutcome::Slow ? b.slowLoadSeconds : b.loadSeconds;
}

void refusedBusy(const char* what) {
  Log::normal(std::string("Ads: another ad is on screen; ") + what + " not shown");
}

}  // namespace

// ---- first network ---------------------------------------------------------------

class LocalRewardedVideo;

// Shared by the network object and the banners and interstitials made from it, so a handle that
// outlives the network object still has a Core to work on, though its timers then stand still. It
// must be owned by a shared_ptr, since the rewarded video's show() calls shared_from_this().
struct LocalFirstAdNetwork::Core : std::enable_shared_from_this<LocalFirstAdNetwork::Core> {
  Core(const LocalAdBehaviour& b, std::shared_ptr<LocalAdScreen> s) : behaviour(b), screen(std::move(s)) {}
  ~Core();

  void countRequest(const AdRequest& request) {
    // One request that is not default makes this false, and no later one restores it.
    counts.allRequestsDefault = counts.allRequestsDefault && request.isDefault();
  }
  // Whether a load of this unit fills, and the message when it does not.
  bool fills(const std::string& adUnitId, std::string& message) const {
    if (adUnitId.empty()) {
      message = "No ad unit id";
      return false;
    }
    message = behaviour.failMessage;
    return behaviour.outcome != LocalAdOutcome::Fail;
  }

  LocalAdBehaviour behaviour;
  std::shared_ptr<LocalAdScreen> screen;
  Pending pending;
  Counts counts;
  std::unique_ptr<LocalRewardedVideo> video;
};

// Core owns the video, which therefore refers back by plain reference; a shared_ptr here would
// make Core keep itself alive.
class LocalRewardedVideo : public AdRewardedVideo {
 public:
  explicit LocalRewardedVideo(LocalFirstAdNetwork::Core& core) : core_(core) {}

  void loadAd(const AdRequest& request, const std::string& adUnitId) override {
    ++core_.counts.rewardedLoads;
    core_.countRequest(request);
    core_.counts.lastRewardedUnit = adUnitId;
    loaded_ = false;
    const int serial = ++serial_;  // a newer load supersedes this one
    std::string message;
    const bool ok = core_.fills(adUnitId, message);
    core_.pending.after(loadTime(core_.behaviour), [this, serial, ok, message] {
      // Two loads in a row get serials 1 and 2; the first timer then finds 2 and stops, so only
      // the second sets loaded_ and raises an event.
      if (serial != serial_) return;
      loaded_ = ok;
      if (ok) {
        core_.pending.later([this] { OnAdLoaded(); });
      } else {
        core_.pending.later([this, message] { OnAdFailedToLoad(message); });
      }
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_) return;
    LocalAdScreen::FullScreen ad;
    ad.kind = LocalAdScreen::Kind::RewardedVideo;
    ad.network = "First network";
    ad.adUnit = core_.counts.lastRewardedUnit;
    ad.length = core_.behaviour.adSeconds;
    ad.rewarded = true;
    std::weak_ptr<LocalFirstAdNetwork::Core> weak = core_.shared_from_this();
    // The hooks reach the video through this. It holds the core weakly, so a hook run after the
    // core is gone does nothing, and it queues the event instead of raising it inside the screen's
    // call.
    auto queue = [weak](std::function<void(LocalRewardedVideo&)> call) {
      if (auto core = weak.lock()) {
        LocalRewardedVideo* v = core->video.get();
        core->pending.later([v, call] { call(*v); });
      }
    };
    LocalAdScreen::Hooks hooks;
    AdReward reward{core_.behaviour.rewardType, core_.behaviour.rewardAmount};
    hooks.finished = [queue, reward] { queue([reward](LocalRewardedVideo& v) { v.OnAdRewarded(reward); }); };
    hooks.closed = [queue](bool) { queue([](LocalRewardedVideo& v) { v.OnAdClosed(); }); };
    hooks.clickedThrough = [queue] { queue([](LocalRewardedVideo& v) { v.OnAdLeavingApplication(); }); };
    // A refusal leaves loaded_ set and raises no event, so the same ad can be shown once the
    // screen is free.
    if (!core_.screen->open(std::move(ad), std::move(hooks))) return refusedBusy("the rewarded video");
    loaded_ = false;
    core_.pending.later([this] { OnAdOpening(); });
    core_.pending.later([this] { OnAdStarted(); });
  }

 private:
  LocalFirstAdNetwork::Core& core_;
  bool loaded_ = false;
  int serial_ = 0;
};

// Defined here because destroying the unique_ptr needs the complete LocalRewardedVideo, which is
// only forward declared where Core is defined.
LocalFirstAdNetwork::Core::~Core() = default;

namespace {

// Registers with the screen when constructed and is removed in the destructor. In between, this
// code makes it visible only while an ad is loaded and hide() is not in force. It must be held by
// a shared_ptr, as loadAd() calls shared_from_this().
class LocalBanner : public AdBanner, public std::enable_shared_from_this<LocalBanner> {
 public:
  LocalBanner(std::shared_ptr<LocalFirstAdNetwork::Core> core, const std::string& adUnitId, AdSize size,
              AdPosition position)
      : core_(std::move(core)), unit_(adUnitId) {
    id_ = core_->screen->addBanner({position, size, adUnitId});
  }
  ~LocalBanner() override { core_->screen->removeBanner(id_); }

  void loadAd(const AdRequest& request) override {
    ++core_->counts.bannerLoads;
    core_->countRequest(request);
    // loaded_ is left alone, so a banner already showing stays up during a reload; if the reload
    // fails, it is taken down.
    const int serial = ++serial_;
    std::string message;
    const bool ok = core_->fills(unit_, message);
    // A strong pointer in the timer would keep a released banner on screen until the timer fired.
    std::weak_ptr<LocalBanner> weak = shared_from_this();
    core_->pending.after(loadTime(core_->behaviour), [weak, serial, ok] {
      auto self = weak.lock();
      if (!self || serial != self->serial_) return;
      self->loaded_ = ok;
      // A hide() during the load wins: the ad counts as loaded and appears at the next show().
      self->core_->screen->setBannerVisible(self->id_, self->loaded_ && !self->hidden_);
    });
  }
  void hide() override {
    hidden_ = true;
    core_->screen->setBannerVisible(id_, false);
  }
  void show() override {
    hidden_ = false;
    core_->screen->setBannerVisible(id_, loaded_);
  }

 private:
  std::shared_ptr<LocalFirstAdNetwork::Core> core_;
  std::string unit_;
  int id_ = 0;
  int serial_ = 0;
  bool loaded_ = false;
  bool hidden_ = false;
};

// Unlike a banner, it gives up its ad as soon as a new load begins. The result is seen only
// through isLoaded(), so a failed load looks the same as one still under way.
class LocalInterstitial : public AdInterstitial, public std::enable_shared_from_this<LocalInterstitial> {
 public:
  LocalInterstitial(std::shared_ptr<LocalFirstAdNetwork::Core> core, const std::string& adUnitId)
      : core_(std::move(core)), unit_(adUnitId) {}

  void loadAd(const AdRequest& request) override {
    ++core_->counts.interstitialLoads;
    core_->countRequest(request);
    loaded_ = false;
    const int serial = ++serial_;
    std::string message;
    const bool ok = core_->fills(unit_, message);
    std::weak_ptr<LocalInterstitial> weak = shared_from_this();
    core_->pending.after(loadTime(core_->behaviour), [weak, serial, ok] {
      auto self = weak.lock();
      if (self && serial == self->serial_) self->loaded_ = ok;
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_) return;
    LocalAdScreen::FullScreen ad;
    ad.kind = LocalAdScreen::Kind::Interstitial;
    ad.network = "First network";
    ad.adUnit = unit_;
    ad.length = core_->behaviour.adSeconds;
    // No hooks are passed, as an interstitial has no events to raise. When refused, it stays
    // loaded for another try.
    if (!core_->screen->open(std::move(ad), {})) return refusedBusy("the interstitial");
    loaded_ = false;  // an interstitial shows once
  }

 private:
  std::shared_ptr<LocalFirstAdNetwork::Core> core_;
  std::string unit_;
  int serial_ = 0;
  bool loaded_ = false;
};

}  // namespace

LocalFirstAdNetwork::LocalFirstAdNetwork(const LocalAdBehaviour& behaviour,
                                         std::shared_ptr<LocalAdScreen> screen)
    : core_(std::make_shared<Core>(behaviour, std::move(screen))) {
  core_->video = std::make_unique<LocalRewardedVideo>(*core_);
}

LocalFirstAdNetwork::~LocalFirstAdNetwork() = default;

void LocalFirstAdNetwork::initialize(std::function<void()> done) {
  ++core_->counts.initializations;
  // Queued although there is nothing to wait for, so that done never runs inside this call.
  core_->pending.later(std::move(done));
}

std::shared_ptr<AdBanner> LocalFirstAdNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                            AdPosition position) {
  ++core_->counts.banners;
  return std::make_shared<LocalBanner>(core_, adUnitId, size, position);
}

std::shared_ptr<AdInterstitial> LocalFirstAdNetwork::createInterstitial(const std::string& adUnitId) {
  ++core_->counts.interstitials;
  return std::make_shared<LocalInterstitial>(core_, adUnitId);
}

AdRewardedVideo& LocalFirstAdNetwork::rewardedVideo() { return *core_->video; }

void LocalFirstAdNetwork::dispatch(float seconds) { core_->pending.run(seconds); }

const LocalFirstAdNetwork::Counts& LocalFirstAdNetwork::counts() const { return core_->counts; }

// ---- second network --------------------------------------------------------------

struct LocalSecondAdNetwork::Core : std::enable_shared_from_this<LocalSecondAdNetwork::Core> {
  Core(const LocalAdBehaviour& b, std::shared_ptr<LocalAdScreen> s) : behaviour(b), screen(std::move(s)) {}

  // isReady() and show() both pass their ids through here, so an empty id and the default
  // placement's name reach the same entry.
  static std::string resolve(const std::string& placement) {
    return placement.empty() ? std::string(kDefaultPlacement) : placement;
  }
  void load(const std::string& placement) {
    Placement& p = placements[placement];
    p.ready = false;
    const int serial = ++p.serial;
    const bool ok = behaviour.outcome != LocalAdOutcome::Fail;
    // The timer sits in this Core's own queue, so a shared_ptr in it would make Core own itself
    // until it fired.
    std::weak_ptr<Core> weak = shared_from_this();
    pending.after(loadTime(behaviour), [weak, placement, serial, ok] {
      auto self = weak.lock();
      if (!self) return;
      Placement& q = self->placements[placement];
      // Serials are kept per placement, so a new load cancels an older one of the same placement
      // but not the other's.
      if (serial == q.serial) q.ready = ok;
    });
  }

  struct Placement {
    bool ready = false;
    int serial = 0;
  };
  LocalAdBehaviour behaviour;
  std::shared_ptr<LocalAdScreen> screen;
  Pending pending;
  bool initialized = false;
  int initializations = 0;
  int shows = 0;
  std::string gameId;
  std::map<std::string, Placement> placements;
};

LocalSecondAdNetwork::LocalSecondAdNetwork(const LocalAdBehaviour& behaviour,
                                           std::shared_ptr<LocalAdScreen> screen)
    : core_(std::make_shared<Core>(behaviour, std::move(screen))) {}

LocalSecondAdNetwork::~LocalSecondAdNetwork() = default;

void LocalSecondAdNetwork::initialize(const std::string& gameId) {
  if (core_->initialized) return;
  // A refused id leaves initialized false, so a later call with a usable one still starts the
  // network; after that, further calls are ignored.
  if (gameId.empty()) {
    Log::error("Ads: the second network cannot start without a game id");
    return;
  }
  core_->initialized = true;
  ++core_->initializations;
  core_->gameId = gameId;
  // Loading begins only here and after an ad closes, so an id other than these two is never ready
  // and show() answers Failed for it.
  core_->load(kDefaultPlacement);
  core_->load(kRewardedPlacement);
}

bool LocalSecondAdNetwork::isInitialized() const { return core_->initialized; }

bool LocalSecondAdNetwork::isReady(const std::string& placementId) const {
  if (!core_->initialized) return false;
  auto it = core_->placements.find(Core::resolve(placementId));
  return it != core_->placements.end() && it->second.ready;
}

void LocalSecondAdNetwork::show(const std::string& placementId, const AdShowOptions& options) {
  ++core_->shows;
  const std::string placement = Core::resolve(placementId);
  std::function<void(AdShowResult)> callback = options.resultCallback;
  // Queues the result so that even an immediate failure reaches the game from a dispatch() and not
  // from inside show().
  auto answer = [this, callback](AdShowResult result) {
    if (callback) core_->pending.later([callback, result] { callback(result); });
  };
  if (!isReady(placement)) return answer(AdShowResult::Failed);
  LocalAdScreen::FullScreen ad;
  ad.kind = placement == kRewardedPlacement ? LocalAdScreen::Kind::RewardedVideo : LocalAdScreen::Kind::Video;
  ad.network = "Second network";
  ad.adUnit = placement;
  ad.length = core_->behaviour.adSeconds;
  ad.rewarded = placement == kRewardedPlacement;
  std::weak_ptr<Core> weak = core_;
  LocalAdScreen::Hooks hooks;
  hooks.closed = [weak, placement, callback](bool completed) {
    auto core = weak.lock();
    if (!core) return;
    const AdShowResult result = completed ? AdShowResult::Finished : AdShowResult::Skipped;
    if (callback) core->pending.later([callback, result] { callback(result); });
    // The reload starts at closing, not at showing: with the default 1 s load, the placement is
    // ready again once dispatch() has counted 1 s from here.
    core->load(placement);  // the next ad of this placement
  };
  if (!core_->screen->open(std::move(ad), std::move(hooks))) {
    refusedBusy("the second network's video");
    return answer(AdShowResult::Failed);
  }
  // Cleared only after the screen has accepted the ad; a refusal leaves the placement ready for
  // another show().
  core_->placements[placement].ready = false;
}

void LocalSecondAdNetwork::dispatch(float seconds) { core_->pending.run(seconds); }

int LocalSecondAdNetwork::initializations() const { return core_->initializations; }
const std::string& LocalSecondAdNetwork::gameId() const { return core_->gameId; }
int LocalSecondAdNetwork::shows() const { return core_->shows; }

}  // namespace kestrel
