/*
 * Builds each JSON object as text, field by field in a fixed order, because a replay's line is
 * compared with its recording as a whole string. A reading the mission probe lacks becomes null,
 * so its key stays in place.
 */
#include "run_summary.h"

#include "live_counts.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace kestrel::sim {

std::string countersJson(const MissionStatus& s) {
  JsonLine c;
  for (size_t i = 0; i < kCounterNames.size(); ++i) {
    if (s.counters)
      c.add(kCounterNames[i], (*s.counters)[i]);
    else
      c.addNull(kCounterNames[i]);
  }
  return c.str();
}

void addMission(JsonLine& line, const MissionStatus& s) {
  if (s.state)
    line.add("state", *s.state);
  else
    line.addNull("state");
  if (s.health)
    line.add("health", *s.health);
  else
    line.addNull("health");
}

std::string runSummary(World& world, uint64_t frames, double time, const PreferenceStore& store,
                       int uncounted, const std::string& stress) {
  MissionStatus s = readMission(world);
  JsonLine summary;
  summary.add("frames", frames).add("time", time).add("scene", world.sceneIndex());
  // Outside the mission the state, health and counters keys are left out altogether, not written
  // as nulls.
  if (s.inMission) {
    addMission(summary, s);
    summary.addRaw("counters", countersJson(s));
  }
  LiveCounts live = countLive(world);
  live.objects -= uncounted;
  summary.addRaw("live", liveJson(live));
  // An empty string means no stress key, as an empty raw value would break the JSON.
  if (!stress.empty()) summary.addRaw("stress", stress);
  JsonLine prefs;
  for (const auto& [k, v] : store.values()) prefs.add(k, v);
  summary.addRaw("prefs", prefs.str());
  return summary.str();
}

}  // namespace kestrel::sim
