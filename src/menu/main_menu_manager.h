#pragma once
// The menu screen's dispatcher. Its three static hand-off values carry the
// chosen level and helicopter into the mission scene and back; they live for
// the whole run of the program, across scene loads.

#include "platform/core/component.h"

namespace kestrel {

class ComponentRegistry;

class MainMenuManager : public Component {
  KESTREL_COMPONENT(MainMenuManager)
 public:
  static inline int currentLevel = 0;         // chosen level, from 1; 0 = none chosen
  static inline int CurrentHeli = 0;          // chosen hangar index, from 0
  static inline bool IsFromGamePlay = false;  // the menu opens at its level panel

  // Back to the values of a fresh start (tests, tools).
  static void resetHandOff() {
    currentLevel = 0;
    CurrentHeli = 0;
    IsFromGamePlay = false;
  }
};

void registerMenuComponents(ComponentRegistry& registry);

}  // namespace kestrel
