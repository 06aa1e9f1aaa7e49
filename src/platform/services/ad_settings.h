#pragma once
// The ad settings: content/ads.json. It holds the two identifier sets of the
// ad manager (the networks' test identifiers and the game's production ones)
// and how the local stand-ins of the networks behave (local_ad_networks.h).
// Read on first use and again whenever the content folder changes.
//
// A missing or damaged file, or a field of the wrong kind, is an error line
// naming the file and the field; what is wrong reads as empty (identifiers)
// or its default (the stand-ins), and the rest still loads. Unknown fields
// are errors too, so a misspelt one is not silently ignored.
//
//   {
//     "testIds":       {"firstNetworkBanner": "...", "firstNetworkInterstitial": "...",
//                       "firstNetworkRewarded": "...", "secondNetworkGame": "..."},
//     "productionIds": {"firstNetworkBanner": "...", "firstNetworkInterstitial": "...",
//                       "secondNetworkGame": "..."},
//     "localNetworks": {"outcome": "fill", "loadSeconds": 1, "slowLoadSeconds": 12,
//                       "adSeconds": 5, "failMessage": "No fill",
//                       "rewardAmount": 10, "rewardType": "coins"}
//   }
//
// There is no production rewarded-video unit: that one is the scene's.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

struct AdIdentifiers {
  std::string banner;
  std::string interstitial;
  std::string rewarded;  // the test set only
  std::string gameId;    // the second network's
};

// What every load of the stand-ins comes to: an ad after loadSeconds; a
// failure after loadSeconds; an ad after slowLoadSeconds; or an ad after
// loadSeconds that the viewer closes halfway (when no window shows it).
enum class LocalAdOutcome : int { Fill, Fail, Slow, Skip };
const char* localAdOutcomeName(LocalAdOutcome outcome);  // "fill", "fail", "slow", "skip"
std::optional<LocalAdOutcome> parseLocalAdOutcome(std::string_view name);

struct LocalAdBehaviour {
  static constexpr float kMaxSeconds = 3600;

  LocalAdOutcome outcome = LocalAdOutcome::Fill;
  float loadSeconds = 1;       // 0 to kMaxSeconds
  float slowLoadSeconds = 12;  // 0 to kMaxSeconds
  float adSeconds = 5;         // a full-screen ad's length, above 0 to kMaxSeconds
  std::string failMessage = "No fill";
  double rewardAmount = 10;  // finite
  std::string rewardType = "coins";
};

struct AdSettings {
  static constexpr const char* kFileName = "ads.json";

  AdIdentifiers test;
  AdIdentifiers production;
  LocalAdBehaviour local;

  static const AdSettings& current();
  // Reads the content folder's file again.
  static void reload();
};

}  // namespace kestrel
