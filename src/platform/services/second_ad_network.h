#pragma once
// What the game needs of the second ad network's client library: start it
// with the game's id, ask whether a placement has an ad ready, and show one
// with a callback that gets how it ended. A real client implements this
// class; the local stand-in (local_ad_networks.h) is the one this build has.
// Show results arrive from dispatch() on the frame thread, as with the first
// network (first_ad_network.h).

#include <functional>
#include <string>

namespace kestrel {

enum class AdShowResult : int { Failed, Skipped, Finished };
const char* adShowResultName(AdShowResult result);  // "Failed", "Skipped", "Finished"

struct AdShowOptions {
  std::function<void(AdShowResult)> resultCallback;  // may be empty
};

class SecondAdNetwork {
 public:
  virtual ~SecondAdNetwork() = default;
  virtual void initialize(const std::string& gameId) = 0;
  virtual bool isInitialized() const = 0;
  // An empty placement id is the network's default placement.
  virtual bool isReady(const std::string& placementId = {}) const = 0;
  virtual void show(const std::string& placementId = {}, const AdShowOptions& options = {}) = 0;
  virtual void dispatch(float seconds) = 0;
};

}  // namespace kestrel
