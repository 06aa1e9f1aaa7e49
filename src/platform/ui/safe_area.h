#pragma once
// The safe-area insets a front end applies to the Screen. A phone reports
// them; on the desktop they are zero unless the setting "ui.safeArea" gives
// "left,top,right,bottom" in pixels, so a notch can be tried on any screen.

#include "platform/core/screen.h"

namespace kestrel {

// The setting's insets; all zero (and one error line) when it is not four
// whole numbers from 0 to 10000.
ScreenInsets safeAreaFromSettings();

}  // namespace kestrel
