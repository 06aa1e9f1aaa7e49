#pragma once
// What a front end was asked to start with (--level, --heli): entering the
// mission scene without the menu uses these as the mission's own settings.

namespace kestrel {

struct LaunchSettings {
  int level = -1;  // counted from 1; -1 when not given
  int heli = -1;   // hangar index from 0; -1 when not given
  static LaunchSettings& current();
};

}  // namespace kestrel
