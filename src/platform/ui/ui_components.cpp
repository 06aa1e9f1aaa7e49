/*
 * Registers the UI component classes by type with the registry it is given; a new widget class
 * needs its header included here and its own add line.
 */
#include "platform/ui/ui_components.h"

#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/click_note.h"
#include "platform/ui/controls_help.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/stack_layout.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<UIRect>();
  registry.add<Canvas>();
  registry.add<Panel>();
  registry.add<Text>();
  registry.add<Image>();
  registry.add<Slider>();
  registry.add<Button>();
  registry.add<ControlsHelp>();
  registry.add<ClickNote>();
  registry.add<StackLayout>();
  // It describes no fields, so its presence on an object is all a scene can state.
  registry.add<FirstChoice>();
}

}  // namespace kestrel
