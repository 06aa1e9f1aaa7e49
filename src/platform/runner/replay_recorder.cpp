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
      if (std::string_view t = settings.text(key); !t.empty()) r.texts.emplace_back(key, std::string(t));
    }
  }
}

void ReplayRecorder::beginInput(World& world) {
  frames_.emplace_back();
  Snapshot& s = before_;
  s.keys.assign(kKeyCodes, false);
  for (int c = 0; c < kKeyCodes; ++c) s.keys[c] = Input::getKey(c);
  s.buttons.clear();
  for (const std::string& n : Input::buttonNames()) s.buttons.emplace(n, Input::getButton(n));
  s.axes.clear();
  for (const std::string& n : Input::axisNames()) s.axes.emplace(n, Input::getAxis(n));
  s.tilt = Input::acceleration();
  s.device = static_cast<int>(Input::device());
  clicks_.clear();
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
  if (frames_.empty()) return;
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Ad;
  e.answer = answer;
  frames_.back().after.push_back(std::move(e));
}

// Repeated writes of the same state are no edges in the input layer, so the
// state before, the state after and the two edge flags say exactly which
// writes happened: at most down-up-down or up-down-up.
template <class Emit>
void ReplayRecorder::edges(bool was, bool now, bool downEdge, bool upEdge, Emit emit) {
  bool held = was;
  auto to = [&](bool down) {
    emit(down);
    held = down;
  };
  if (downEdge && upEdge) {
    to(!was);
    to(was);
    if (now != held) to(now);
  } else if (downEdge || upEdge) {
    to(now);
  }
}

void ReplayRecorder::endInput(World& world, float dt) {
  frames_.back().dt = dt;
  // Clicks first: a click's handler reads the game's state, not the keys.
  for (const auto& [b, count] : clicks_) {
    if (!b->alive() || b->clickCount() == count) continue;
    const std::string& name = b->gameObject().name();
    if (findClickableButton(world, name) != b && b->isActiveAndEnabled())
      Log::normal("replay: the clicked button \"" + name +
                  "\" shares its name with another; its replay may differ");
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Click;
    a.name = name;
    for (unsigned i = count; i < b->clickCount(); ++i) addInput(a);
  }
  for (int c = 0; c < kKeyCodes; ++c) {
    edges(before_.keys[c], Input::getKey(c), Input::getKeyDown(c), Input::getKeyUp(c), [&](bool down) {
      ScriptAction a{};
      a.kind = ScriptAction::Kind::Key;
      a.code = c;
      a.down = down;
      addInput(a);
    });
  }
  for (const std::string& n : Input::buttonNames()) {
    auto it = before_.buttons.find(n);
    const bool was = it != before_.buttons.end() && it->second;
    edges(was, Input::getButton(n), Input::getButtonDown(n), Input::getButtonUp(n), [&](bool down) {
      ScriptAction a{};
      a.kind = ScriptAction::Kind::Button;
      a.name = n;
      a.down = down;
      addInput(a);
    });
  }
  for (const std::string& n : Input::axisNames()) {
    auto it = before_.axes.find(n);
    const float was = it != before_.axes.end() ? it->second : 0.0f;
    const float now = Input::getAxis(n);
    if (now == was) continue;
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Axis;
    a.name = n;
    a.value = now;
    addInput(a);
  }
  const Vector3 tilt = Input::acceleration();
  if (tilt.x != before_.tilt.x || tilt.y != before_.tilt.y || tilt.z != before_.tilt.z) {
    ScriptAction a{};
    a.kind = ScriptAction::Kind::Tilt;
    a.tilt = tilt;
    addInput(a);
  }
  if (const int device = static_cast<int>(Input::device()); device != before_.device) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Device;
    e.value = device;
    add(std::move(e));
  }
}

}  // namespace kestrel
