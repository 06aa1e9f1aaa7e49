#pragma once
// The hangar's figures for the helicopter shown (hangar index i, the first
// active child of `models`): bars for top speed, hover turn, climb, gun and
// missile kinds carried, each with its figure beside it, and a line saying
// how its weapons aim. The figures are the mission helicopters' own, in their
// units, one entry per hangar index; a test flies and reads the mission's
// helicopters against them, so the hangar cannot promise what the mission
// does not fly. A bar is full at its `full` value.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace kestrel {

class ComponentRegistry;

class HangarStats : public Component {
  KESTREL_COMPONENT(HangarStats)
 public:
  // The rows, in the order of `bars`, `values` and `full`.
  enum Row : int { Speed, Turn, Climb, Gun, Missiles, RowCount };

  Ref<GameObject> models;
  std::vector<float> topSpeed;    // units a second, forward key held
  std::vector<float> turnRate;    // degrees a second, full turn input in a hover
  std::vector<float> climbRate;   // units a second, climb key held
  std::vector<float> gunRate;     // bullets a second, gun held
  std::vector<int> missileKinds;  // kinds carried, of the three
  std::vector<std::string> aim;   // how its weapons find a target ("LOCK-ON", "AUTO-AIM", ...)
  std::vector<float> full = {60, 120, 30, 30, 3};  // a full bar, by row
  std::vector<Ref<Slider>> bars;                   // by row
  std::vector<Ref<Text>> values;                   // by row, optional
  Ref<Text> aimText;                               // optional

  // The hangar index shown, or -1.
  int shown() const;
  // Row `row`'s figure for hangar index `heli` (0 when the list is short).
  float figure(int row, int heli) const;

  void Start();
  void Update();

  static void describe(TypeBuilder<HangarStats>& b);

 private:
  int drawn_ = -2;  // the index the bars show
};

void registerHangarStats(ComponentRegistry& registry);

}  // namespace kestrel
