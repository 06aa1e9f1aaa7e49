/*
 * Draws the shown helicopter's figures as bars and numbers, and redraws them only when a different
 * helicopter is shown. Start() compares the per-helicopter lists with the number of children of
 * `models` and logs those that are too short. Update() asks shown() for the index each frame and,
 * on a change, takes each row's number from figure() and its scale from `full`. Short lists are
 * tolerated while drawing: a missing figure reads as 0, and a missing bar or text is skipped.
 */
#include "menu/hangar_stats.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/scene/component_registry.h"

namespace kestrel {
namespace {

// An index outside the list, including the -1 that shown() gives for no helicopter, reads as 0, so
// callers need no range check of their own.
template <class T>
float at(const std::vector<T>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? static_cast<float>(list[i]) : 0.0f;
}

}  // namespace

void HangarStats::describe(TypeBuilder<HangarStats>& b) {
  KESTREL_FIELD(b, models);
  KESTREL_FIELD(b, topSpeed).atLeast(0);
  KESTREL_FIELD(b, turnRate).atLeast(0);
  KESTREL_FIELD(b, climbRate).atLeast(0);
  KESTREL_FIELD(b, gunRate).atLeast(0);
  KESTREL_FIELD(b, missileKinds).atLeast(0);
  KESTREL_FIELD(b, aim);
  KESTREL_FIELD(b, full).atLeast(0);
  KESTREL_FIELD(b, bars);
  KESTREL_FIELD(b, values);
  KESTREL_FIELD(b, aimText);
}

int HangarStats::shown() const {
  Transform& all = models->transform();
  for (int i = 0; i < all.childCount(); ++i)
    if (all.getChild(i).gameObject().activeSelf()) return i;
  return -1;
}

float HangarStats::figure(int row, int heli) const {
  switch (row) {
    case Speed: return at(topSpeed, heli);
    case Turn: return at(turnRate, heli);
    case Climb: return at(climbRate, heli);
    case Gun: return at(gunRate, heli);
    case Missiles: return at(missileKinds, heli);
    default: return 0;
  }
}

// A list shorter than the hangar would show a helicopter as having nothing:
// said once, naming the list, instead of quietly drawing empty bars.
void HangarStats::Start() {
  const int helis = models->transform().childCount();
  const std::string where = "HangarStats on '" + gameObject().path() + "': ";
  auto check = [&](const char* name, size_t size) {
    if (static_cast<int>(size) < helis)
      Log::error(where + name + " has " + std::to_string(size) + " entries for " + std::to_string(helis) +
                 " helicopters");
  };
  check("topSpeed", topSpeed.size());
  check("turnRate", turnRate.size());
  check("climbRate", climbRate.size());
  check("gunRate", gunRate.size());
  check("missileKinds", missileKinds.size());
  check("aim", aim.size());
  if (full.size() < RowCount) Log::error(where + "full needs " + std::to_string(RowCount) + " entries");
  if (bars.size() < RowCount) Log::error(where + "bars needs " + std::to_string(RowCount) + " entries");
}

void HangarStats::Update() {
  const int heli = shown();
  // drawn_ starts at -2, which shown() cannot return, so the first frame draws even when no
  // helicopter is active.
  if (heli == drawn_) return;
  drawn_ = heli;
  for (int row = 0; row < RowCount; ++row) {
    const float value = figure(row, heli);
    const float top = at(full, row);
    if (row < static_cast<int>(bars.size()) && bars[row]) {
      Slider& bar = *bars[row];
      bar.setRange(0, 1);
      // A figure of 45 against a full of 60 fills 0.75 of the bar, and 75 stops at 1. A full of 0
      // leaves the bar empty instead of dividing by zero.
      bar.setValue(top > 0 ? std::min(1.0f, value / top) : 0.0f);
    }
    if (row < static_cast<int>(values.size()) && values[row]) {
      const int shownValue = static_cast<int>(std::lround(value));
      values[row]->text = row == Missiles ? std::to_string(shownValue) + "/3" : std::to_string(shownValue);
    }
  }
  if (aimText) aimText->text = heli >= 0 && heli < static_cast<int>(aim.size()) ? aim[heli] : "";
}

void registerHangarStats(ComponentRegistry& registry) { registry.add<HangarStats>(); }

}  // namespace kestrel
