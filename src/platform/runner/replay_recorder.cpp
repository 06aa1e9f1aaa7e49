/*
 * Records a run by comparing snapshots of the input layer instead of intercepting each write.
 * beginInput opens a frame and notes the input state and click counts; endInput stores what
 * changed as the frame's `before` events and takes a second snapshot; afterFrame compares with
 * that one to find what the frame itself changed. The calls must come in this order for each
 * frame, since endInput writes into the frame opened last.
 */
#include "platform/runner/replay_recorder.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/control_actions.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/settings_store.h"
#include "platform/ui/button.h"

namespace kestrel {

void ReplayRecorder::skipButtonsUnder(GameObject* root) {
  if (root) skipRoots_.emplace_back(root);
}

// True for a button on a skipped root itself or anywhere below it. A root whose reference now
// gives null matches nothing.
bool ReplayRecorder::skipped(const Button& b) const {
  const Transform& t = b.gameObject().transform();
  for (const Ref<GameObject>& r : skipRoots_)
    if (const GameObject* root = r.get();
        root && (&t == &root->transform() || t.isChildOf(root->transform())))
      return true;
  return false;
}

void ReplayRecorder::captureStart(Replay& r) {
  r.width = Screen::width();
  r.height = Screen::height();
  r.prefs.clear();
  for (const auto& [k, v] : PreferenceStore::current().values()) r.prefs[k] = v;
  const SettingsStore& settings = SettingsStore::current();
  r.settings.clear();
  for (const SettingInfo& info : knownSettings()) {
    std::string value;
    switch (info.kind) {
      case SettingInfo::Kind::Number: {
        char buf[40];
        // Seventeen significant digits are enough for any finite double to read back unchanged.
        std::snprintf(buf, sizeof buf, "%.17g", settings.number(info.key));
        value = buf;
        break;
      }
      case SettingInfo::Kind::Flag: value = settings.flag(info.key) ? "1" : "0"; break;
      case SettingInfo::Kind::Choice: value = std::string(settings.choice(info.key)); break;
    }
    r.settings.emplace_back(std::string(info.key), value);
  }
  // The bindings: texts under known keys, one per action and device.
  r.texts.clear();
  for (int i = 0; i < kControlActionCount; ++i) {
    const std::string_view action = controlActionName(static_cast<ControlAction>(i));
    for (const char* device : {"bind.keyboard.", "bind.controller."}) {
      const std::string key = device + std::string(action);
      // Only bindings with a text are stored; an empty one leaves no line in the replay.
      if (std::string_view t = settings.text(key); !t.empty()) r.texts.emplace_back(key, std::string(t));
    }
  }
}

// Each Held is filled in the order held, went down, went up. The maps are cleared first because
// the snapshots are reused, and old names would otherwise linger.
void ReplayRecorder::take(Snapshot& s) {
  s.keys.resize(kKeyCodes);
  for (int c = 0; c < kKeyCodes; ++c)
    s.keys[c] = {Input::getKey(c), Input::getKeyDown(c), Input::getKeyUp(c)};
  s.buttons.clear();
  for (const std::string& n : Input::buttonNames())
    s.buttons.emplace(n, Held{Input::getButton(n), Input::getButtonDown(n), Input::getButtonUp(n)});
  s.axes.clear();
  for (const std::string& n : Input::axisNames()) s.axes.emplace(n, Input::getAxis(n));
  s.tilt = Input::acceleration();
  s.device = static_cast<int>(Input::device());
}

void ReplayRecorder::beginInput(World& world) {
  frames_.emplace_back();
  take(before_);
  clicks_.clear();
  // These counts are the baseline from which endInput works out how many clicks the input made.
  for (Button* b : world.findObjectsOfType<Button>())
    if (!skipped(*b)) clicks_.emplace_back(b, b->clickCount());
}

void ReplayRecorder::noteScreen(int width, int height) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Screen;
  e.value = width;
  e.height = height;
  add(std::move(e));
}

void ReplayRecorder::noteFocus(bool lost) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Focus;
  e.value = lost ? 1 : 0;
  add(std::move(e));
}

void ReplayRecorder::noteAd(const char* answer) {
  // An answer needs a frame to belong to, so one given before the first frame is dropped.
  if (frames_.empty()) return;
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Ad;
  e.answer = answer;
  frames_.back().after.push_back(std::move(e));
}

namespace {

// Repeated writes of the same state are no edges in the input layer, so the
// state before, the state after and the edges made since say which writes
// happened: at most down-up-down or up-down-up.
template <class Emit>
void writesBetween(bool was, bool now, bool newDown, bool newUp, Emit emit) {
  // `held` follows the state as writes are emitted. With both edges new, a key that was up and is
  // up gives down, up; one that was up and is now down gives down, up, down.
  bool held = was;
  auto to = [&](bool down) {
    emit(down);
    held = down;
  };
  if (newDown && newUp) {
    to(!was);
    to(was);
    if (now != held) to(now);
  } else if (newDown || newUp || was != now) {
    to(now);
  }
}

ReplayEvent inputEvent(ScriptAction a) {
  ReplayEvent e;
  e.action = std::move(a);
  return e;
}

}  // namespace

void ReplayRecorder::changesSince(const Snapshot& from, std::vector<ReplayEvent>& out) {
  Snapshot now;
  take(now);
  auto held = [&](const Held& was, const Held& is, ScriptAction a) {
    // An edge flag already set in `from` was made before that snapshot, so only flags set since
    // then count as new. `from` must have been filled by take, because its keys are indexed
    // directly below.
    writesBetween(was.held, is.held, is.down && !was.down, is.up && !was.up, [&](bool down) {
      a.down = down;
      out.push_back(inputEvent(a));
    });
  };
  for (int c = 0; c < kKeyCodes; ++c) {
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Key;
    a.code = c;
    held(from.keys[c], now.keys[c], a);
  }
  for (const auto& [n, is] : now.buttons) {
    auto it = from.buttons.find(n);
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Button;
    a.name = n;
    held(it != from.buttons.end() ? it->second : Held{}, is, a);
  }
  for (const auto& [n, value] : now.axes) {
    auto it = from.axes.find(n);
    // An axis not in the earlier snapshot counts as 0, so a new axis at rest makes no event.
    if (value == (it != from.axes.end() ? it->second : 0.0f)) continue;
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Axis;
    a.name = n;
    a.value = value;
    out.push_back(inputEvent(a));
  }
  if (now.tilt.x != from.tilt.x || now.tilt.y != from.tilt.y || now.tilt.z != from.tilt.z) {
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Tilt;
    a.tilt = now.tilt;
    out.push_back(inputEvent(a));
  }
  // The device comes last, so on replay it is set after the key, button, axis and tilt writes of
  // this list.
  if (now.device != from.device) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Device;
    e.value = now.device;
    out.push_back(std::move(e));
  }
}

void ReplayRecorder::endInput(World& world, float dt) {
  ReplayFrame& f = frames_.back();
  f.dt = dt;
  // Clicks first: a click's handler reads the game's state, not the keys.
  for (const auto& [b, count] : clicks_) {
    // The count may rise by more than one: from 3 to 5 the loop below adds two click events.
    if (!b->alive() || b->clickCount() == count) continue;
    const std::string& name = b->gameObject().name();
    // A click is stored by name alone, so the name has to lead back to this very button.
    if (findClickableButton(world, name) != b && b->isActiveAndEnabled())
      Log::normal("replay: the clicked button \"" + name +
                  "\" shares its name with another; its replay may differ");
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Click;
    a.name = name;
    for (unsigned i = count; i < b->clickCount(); ++i) add(inputEvent(a));
  }
  changesSince(before_, f.before);
  // The baseline for afterFrame. Without it, the input just stored in `before` would be found
  // again and stored in `after` too.
  take(sent_);
}

void ReplayRecorder::afterFrame() {
  if (frames_.empty()) return;
  std::vector<ReplayEvent> changed;
  changesSince(sent_, changed);
  ReplayFrame& f = frames_.back();
  // Before the ad answers, which come after the frame too.
  f.after.insert(f.after.begin(), std::make_move_iterator(changed.begin()),
                 std::make_move_iterator(changed.end()));
}

}  // namespace kestrel
