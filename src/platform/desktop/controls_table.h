#pragma once
// The controls as the README's table shows them, made from the tables the
// game plays by: each action's keys, mouse buttons and controller inputs,
// and what it does in each control mode. A test holds the README to it, so
// a changed default changes the players' documentation too.

#include <span>
#include <string>

#include "platform/desktop/controller_mapping.h"
#include "platform/desktop/key_mapping.h"

namespace kestrel::desktop {

// A Markdown table: action, keyboard and mouse, controller, then Buttons,
// Joystick and Tilt mode.
std::string controlsTable(std::span<const KeyBinding> keys = defaultKeyBindings(),
                          std::span<const MouseBinding> mouse = defaultMouseBindings(),
                          std::span<const PadBinding> pad = defaultPadBindings());

}  // namespace kestrel::desktop
