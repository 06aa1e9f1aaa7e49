/*
 * Fills the help lines for the current device and mode and writes them into a Text. refresh()
 * rewrites only when the guide's revision or the device differs from what was last written;
 * compose() does the filling, with names that deviceAndModeNames() looks up by enum value.
 */
#include "platform/ui/controls_help.h"

#include "platform/core/game_object.h"

namespace kestrel {
namespace {

// The result points into list, so it must not outlive it.
std::string_view entry(const std::vector<std::string>& list, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? std::string_view(list[i]) : std::string_view();
}

}  // namespace

std::vector<NamedText> deviceAndModeNames(const std::vector<std::string>& deviceNames,
                                          const std::vector<std::string>& modeNames, InputDevice device,
                                          ControlMode mode) {
  return {{"Device", entry(deviceNames, static_cast<int>(device))},
          {"Mode", entry(modeNames, static_cast<int>(mode))}};
}

void ControlsHelp::describe(TypeBuilder<ControlsHelp>& b) {
  KESTREL_FIELD(b, text);
  KESTREL_FIELD(b, lines);
  KESTREL_FIELD(b, deviceNames);
  KESTREL_FIELD(b, modeNames);
}

std::string ControlsHelp::compose(InputDevice device, ControlMode mode) const {
  const std::vector<NamedText> names = deviceAndModeNames(deviceNames, modeNames, device, mode);
  return fillControlText(lines, device, mode, names);
}

void ControlsHelp::refresh() {
  const InputDevice device = Input::device();
  if (revision_ == ControlGuide::revision() && device_ == device) return;
  Text* out = text ? text.get() : gameObject().getComponent<Text>();
  // Leaving before revision_ and device_ are stored makes the next refresh() try again, until
  // there is a Text to write to.
  if (!out) return;
  revision_ = ControlGuide::revision();
  device_ = device;
  out->text = compose(device, ControlGuide::mode());
}

}  // namespace kestrel
