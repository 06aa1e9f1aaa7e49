/*
 * Parses four safe-area insets from a settings string and falls back to zero insets when it is
 * malformed.
 */
#include "platform/ui/safe_area.h"

#include <charconv>
#include <string>

#include "platform/core/log.h"
#include "platform/services/settings.h"

namespace kestrel {

ScreenInsets safeAreaFromSettings() {
  const std::string text = Settings::get("ui.safeArea", "");
  if (text.empty()) return {};
  int v[4] = {};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) {
    while (p < end && *p == ' ') ++p;
    auto [next, ec] = std::from_chars(p, end, v[i]);
    ok = ec == std::errc() && v[i] >= 0 && v[i] <= 10000;
    p = next;
    while (p < end && *p == ' ') ++p;
    // The first three numbers must be followed by a comma, which is stepped over here; " 0, 44,0
    // ,34" is accepted.
    if (i < 3) ok = ok && p < end && *p++ == ',';
  }
  // Text left over is refused as well, such as the fifth number in "0,44,0,34,5".
  if (!ok || p != end) {
    Log::error("Settings: 'ui.safeArea' is \"" + text +
               "\", not four pixel insets \"left,top,right,bottom\" from 0 to 10000; using none");
    return {};
  }
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace kestrel
