#pragma once
// What the local stand-ins of the ad networks put on the screen: the visible
// banners and at most one full-screen ad (an interstitial or a video), for a
// front end to draw, and the player's answers to it (close, click). The
// window draws them (apps/kestrel/ad_view.h) and says so with
// setPresented(true): a full-screen ad that has run its time then waits for
// the player to close it. With nobody presenting (kestrel-sim, tests) an ad
// closes itself when its time is up, or halfway with the Skip outcome.
//
// Its clock is real time, advanced by AdNetworks::dispatch between frames.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/first_ad_network.h"

namespace kestrel {

class LocalAdScreen {
 public:
  struct Banner {
    AdPosition position;
    AdSize size;
    std::string adUnitId;
  };

  enum class Kind { Interstitial, RewardedVideo, Video };
  struct FullScreen {
    Kind kind = Kind::Interstitial;
    std::string network;  // "First network", "Second network"
    std::string adUnit;   // the ad unit id or the placement
    float length = 5;     // seconds
    float elapsed = 0;
    bool rewarded = false;  // watching to the end earns the reward

    bool done() const { return elapsed >= length; }
    float secondsLeft() const { return done() ? 0 : length - elapsed; }
  };
  // The showing network's answers; any may be empty. `closed` gets whether the
  // ad ran its whole time (closing earlier is a skip).
  struct Hooks {
    std::function<void()> finished;
    std::function<void(bool completed)> closed;
    std::function<void()> clickedThrough;
  };

  explicit LocalAdScreen(bool skipHalfway = false) : skipHalfway_(skipHalfway) {}

  // ---- banners (the stand-in's banner objects) ----------------------------------
  int addBanner(Banner banner);
  void setBannerVisible(int id, bool visible);
  void removeBanner(int id);
  // Visible banners, oldest first.
  std::vector<Banner> banners() const;

  // ---- the full-screen ad -------------------------------------------------------
  bool busy() const { return shown_.has_value(); }
  const FullScreen* fullScreen() const { return shown_ ? &*shown_ : nullptr; }
  // False (nothing changes) while another ad is on screen.
  bool open(FullScreen ad, Hooks hooks);
  // The player's close or skip control.
  void close();
  // The player clicked the ad itself.
  void clickThrough();

  void setPresented(bool on) { presented_ = on; }
  bool presented() const { return presented_; }

  void advance(float seconds);

 private:
  struct BannerEntry {
    Banner banner;
    bool visible = false;
  };
  std::map<int, BannerEntry> banners_;
  int nextBanner_ = 1;
  std::optional<FullScreen> shown_;
  Hooks hooks_;
  bool finishedSent_ = false;
  bool presented_ = false;
  bool skipHalfway_ = false;
};

}  // namespace kestrel
