#pragma once
// The two ad networks the game talks to, chosen once at start-up: the local
// stand-ins (the default; this build has no other client) or real clients a
// port installs with use(). Nothing here reaches a network.
//
// Their callbacks come from dispatch(), which AdDispatch calls at the end of
// every frame of the world it belongs to, with that frame's real time.

#include <memory>
#include <optional>

#include "platform/core/world_service.h"
#include "platform/services/ad_settings.h"
#include "platform/services/first_ad_network.h"
#include "platform/services/second_ad_network.h"

namespace kestrel {

class LocalAdScreen;
class LocalFirstAdNetwork;
class LocalSecondAdNetwork;

class AdNetworks {
 public:
  // The networks in use; the local stand-ins (as content/ads.json says) when
  // none were chosen yet.
  static FirstAdNetwork& first();
  static SecondAdNetwork& second();

  // Fresh local stand-ins behaving as content/ads.json says, with `outcome`
  // in place of its outcome when given (kestrel-sim's --ads).
  static void useLocal(std::optional<LocalAdOutcome> outcome = std::nullopt);
  static void useLocal(const LocalAdBehaviour& behaviour);
  // Real clients, both at once.
  static void use(std::unique_ptr<FirstAdNetwork> first, std::unique_ptr<SecondAdNetwork> second);

  // The stand-ins and their screen; null when real clients are in use.
  static LocalAdScreen* localScreen();
  static LocalFirstAdNetwork* localFirst();
  static LocalSecondAdNetwork* localSecond();

  // `seconds` of real time have passed: the stand-ins' screen moves on, then
  // both networks make the callbacks that are due.
  static void dispatch(float seconds);
};

class AdDispatch : public WorldService {
 public:
  using WorldService::WorldService;
  void frameEnd(float realDelta) override { AdNetworks::dispatch(realDelta); }
};

}  // namespace kestrel
