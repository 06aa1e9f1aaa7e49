/*
 * Holds the pair of ad networks in use and hands them out, along with the token counter, error
 * line and names that ad code shares. The getters and dispatch go through ready(), which installs
 * the local pair if nothing was chosen before. use() installs the caller's pair and useLocal() the
 * local one, whose two networks share a single screen.
 */
#include "platform/services/ad_networks.h"

#include <string>

#include "platform/core/log.h"
#include "platform/services/local_ad_networks.h"
#include "platform/services/local_ad_screen.h"

namespace kestrel {
namespace {

struct Chosen {
  std::unique_ptr<FirstAdNetwork> first;
  std::unique_ptr<SecondAdNetwork> second;
  std::shared_ptr<LocalAdScreen> screen;  // the stand-ins' only
  LocalFirstAdNetwork* localFirst = nullptr;
  LocalSecondAdNetwork* localSecond = nullptr;
};

Chosen& chosen() {
  static Chosen c;
  return c;
}

Chosen& ready() {
  Chosen& c = chosen();
  // Testing first is enough: use() falls back to the local pair when either network is missing, so
  // the two are set together.
  if (!c.first) AdNetworks::useLocal();
  return c;
}

}  // namespace

int nextAdEventToken() {
  // The first token is 1, so 0 never names a handler.
  static int next = 0;
  return ++next;
}

void reportAdHandlerError(const char* what) {
  Log::error(std::string("Ads: an ad callback failed: ") + what);
}

const char* adPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top-left";
    case AdPosition::TopRight: return "top-right";
    case AdPosition::BottomLeft: return "bottom-left";
    case AdPosition::BottomRight: return "bottom-right";
  }
  return "top";
}

const char* adSizeName(AdSize size) { return size == AdSize::SmartBanner ? "smart banner" : "banner"; }

const char* adShowResultName(AdShowResult result) {
  switch (result) {
    case AdShowResult::Failed: return "Failed";
    case AdShowResult::Skipped: return "Skipped";
    case AdShowResult::Finished: return "Finished";
  }
  return "Failed";
}

FirstAdNetwork& AdNetworks::first() { return *ready().first; }
SecondAdNetwork& AdNetworks::second() { return *ready().second; }

void AdNetworks::useLocal(std::optional<LocalAdOutcome> outcome) {
  // Works on a copy, so an outcome given here overrides the setting for this pair only.
  LocalAdBehaviour behaviour = AdSettings::current().local;
  if (outcome) behaviour.outcome = *outcome;
  useLocal(behaviour);
}

void AdNetworks::useLocal(const LocalAdBehaviour& behaviour) {
  Chosen& c = chosen();
  auto screen = std::make_shared<LocalAdScreen>(behaviour.outcome == LocalAdOutcome::Skip);
  if (c.screen) screen->setPresented(c.screen->presented());  // a front end that draws keeps drawing
  auto first = std::make_unique<LocalFirstAdNetwork>(behaviour, screen);
  auto second = std::make_unique<LocalSecondAdNetwork>(behaviour, screen);
  // Taken before the moves below empty the local pointers. The assignments to c.first and c.second
  // destroy the previous networks, so references obtained earlier from first() or second() must
  // not be used afterwards.
  c.localFirst = first.get();
  c.localSecond = second.get();
  c.first = std::move(first);
  c.second = std::move(second);
  c.screen = std::move(screen);
}

void AdNetworks::use(std::unique_ptr<FirstAdNetwork> first, std::unique_ptr<SecondAdNetwork> second) {
  Chosen& c = chosen();
  // Clears the screen and the local pointers too, so the local getters return null while a
  // complete outside pair is in use. If only one network is given, it is dropped and both become
  // local.
  c = Chosen{};
  c.first = std::move(first);
  c.second = std::move(second);
  if (!c.first || !c.second) useLocal();
}

LocalAdScreen* AdNetworks::localScreen() { return ready().screen.get(); }
LocalFirstAdNetwork* AdNetworks::localFirst() { return ready().localFirst; }
LocalSecondAdNetwork* AdNetworks::localSecond() { return ready().localSecond; }

void AdNetworks::dispatch(float seconds) {
  Chosen& c = ready();
  if (c.screen) c.screen->advance(seconds);
  c.first->dispatch(seconds);
  c.second->dispatch(seconds);
}

}  // namespace kestrel
