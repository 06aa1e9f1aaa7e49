#pragma once
// The run's summary line, as kestrel-sim prints it at its end: frames, time,
// scene, the mission's state, health and counters (in the mission scene),
// what is alive and the preferences. The window game writes the same line at
// the end of each replay it records, so a replay's end can be compared.

#include <cstdint>
#include <string>

#include "mission_probe.h"
#include "platform/runner/json_line.h"

namespace kestrel {
class PreferenceStore;
class World;
}  // namespace kestrel

namespace kestrel::sim {

// {"tanks":…,…} (nulls outside the mission).
std::string countersJson(const MissionStatus& s);
// "state" and "health", or nulls.
void addMission(JsonLine& line, const MissionStatus& s);

// `uncounted`: objects of the front end's own (overlays) left out of "objects".
// `stress`: the stress scene's "stress" object, after "live" (empty: none).
std::string runSummary(World& world, uint64_t frames, double time, const PreferenceStore& prefs,
                       int uncounted = 0, const std::string& stress = {});

}  // namespace kestrel::sim
