/*
 * Maps remember what is held, so input calls go out only on a change; beginFrame must come first,
 * as button and tap dereference the world it stores.
 */
#include "bot_controls.h"

#include "platform/input/input.h"
#include "platform/input/touch_controls.h"

namespace kestrel::bot {

void Controls::key(int code, bool down) {
  bool& held = keys_[code];
  if (held == down) return;
  held = down;
  Input::setKey(code, down);
}

void Controls::button(const std::string& name, bool down) {
  if (tapped_.count(name)) return;  // a tap lets go next frame by itself
  bool& held = buttons_[name];
  if (held == down) return;
  held = down;
  TouchControls::setButtonFor(*world_, name, down);
}

void Controls::tap(const std::string& name) {
  // A button already held is not tapped, or the next frame's release would cut the hold short.
  if (buttons_[name] || tapped_.count(name)) return;
  tapped_[name] = true;
  TouchControls::setButtonFor(*world_, name, true);
}

void Controls::beginFrame(World& world) {
  world_ = &world;
  for (auto& [name, down] : tapped_) Input::setButton(name, false);
  tapped_.clear();
}

// Taps are not touched here; the next beginFrame ends them.
void Controls::releaseAll() {
  for (auto& [code, held] : keys_)
    if (held) Input::setKey(code, false);
  for (auto& [name, held] : buttons_)
    if (held) Input::setButton(name, false);
  keys_.clear();
  buttons_.clear();
}

}  // namespace kestrel::bot
