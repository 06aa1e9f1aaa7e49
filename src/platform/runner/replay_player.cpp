/*
 * Feeds recorded events back into the input layer, the screen, the stores and the ad overlay.
 * applyStart sets up the starting state; after that the caller wraps each frame in beforeFrame and
 * afterFrame with the same frame number. The player holds only a reference to the replay, which
 * must outlive it.
 */
#include "platform/runner/replay_player.h"

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/settings_store.h"
#include "platform/runner/option_scan.h"
#include "platform/services/ad_networks.h"
#include "platform/services/local_ad_screen.h"
#include "platform/ui/button.h"

namespace kestrel {

void ReplayPlayer::apply(const ReplayEvent& e, World& world) {
  switch (e.kind) {
    case ReplayEvent::Kind::Device: Input::setDevice(static_cast<InputDevice>(e.value)); break;
    case ReplayEvent::Kind::Screen: Screen::setSize(e.value, e.height); break;
    case ReplayEvent::Kind::Focus:
      // Hooks are optional, and calling an empty std::function would throw.
      if (hooks_.focus) hooks_.focus(e.value != 0);
      break;
    // Nothing to do here: afterFrame answers the ads itself, once the other events are in.
    case ReplayEvent::Kind::Ad: break;
    case ReplayEvent::Kind::Input: {
      const ScriptAction& a = e.action;
      // What the input layer was given, as it was given: no on-screen rule
      // stands between, since the recording saw its result already.
      switch (a.kind) {
        case ScriptAction::Kind::Button: Input::setButton(a.name, a.down); break;
        case ScriptAction::Kind::Click:
          applyScriptAction(a, world);
          if (hooks_.click) hooks_.click();
          break;
        default: applyScriptAction(a, world); break;
      }
      break;
    }
  }
}

float ReplayPlayer::beforeFrame(uint64_t frame, World& world) {
  // Frame 1 is element 0. at() throws for a number past the end, and for 0 as well, since the
  // subtraction wraps to the largest value.
  const ReplayFrame& f = replay_.frames.at(frame - 1);
  for (const ReplayEvent& e : f.before) apply(e, world);
  return f.dt;
}

void ReplayPlayer::afterFrame(uint64_t frame, World& world, bool present) {
  const ReplayFrame& f = replay_.frames.at(frame - 1);
  // Input goes first and is applied even when there is no local ad screen to answer.
  for (const ReplayEvent& e : f.after)
    if (e.kind != ReplayEvent::Kind::Ad) apply(e, world);
  LocalAdScreen* screen = AdNetworks::localScreen();
  if (!screen) return;
  if (present) screen->setPresented(true);
  for (const ReplayEvent& e : f.after) {
    if (e.kind != ReplayEvent::Kind::Ad) continue;
    if (e.answer == "close")
      screen->close();
    else if (e.answer == "through")
      screen->clickThrough();
  }
}

void ReplayPlayer::applyStart(const Replay& r) {
  Screen::setSize(r.width, r.height);
  PreferenceStore& prefs = PreferenceStore::current();
  for (const auto& [k, v] : r.prefs) prefs.setInt(k, v);
  SettingsStore& settings = SettingsStore::current();
  for (const auto& [key, value] : r.settings) {
    const SettingInfo* info = findSetting(key);
    if (!info) {
      Log::normal("replay: no setting \"" + key + "\" in this build; left as it is");
      continue;
    }
    double v = 0;
    switch (info->kind) {
      case SettingInfo::Kind::Number:
        // A number that cannot be read leaves the setting as it is, whereas any flag text other
        // than "1" means off.
        if (parseReal(value, v)) settings.setNumber(key, v);
        break;
      case SettingInfo::Kind::Flag: settings.setFlag(key, value == "1"); break;
      case SettingInfo::Kind::Choice: settings.setChoice(key, value); break;
    }
  }
  for (const auto& [key, value] : r.texts) settings.setText(key, value);
}

}  // namespace kestrel
