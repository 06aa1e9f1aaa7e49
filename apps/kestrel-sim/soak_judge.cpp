/*
 * Compares the records of a soak with fixed bounds and with each other, and returns one line of
 * text per breach. A first pass finds the highest memory of cycle 1; a second checks every record
 * in turn. Records must come in the order played, because the first one seen of a level, or with a
 * menu count, is the yardstick for those after it.
 */
#include "soak_judge.h"

#include <algorithm>
#include <map>

namespace kestrel::sim {

namespace {

std::string where(const SoakLevelRecord& r) {
  return "cycle " + std::to_string(r.cycle) + ", level " + std::to_string(r.level) + ": ";
}

}  // namespace

std::vector<std::string> judgeSoak(const std::vector<SoakLevelRecord>& records, const SoakBounds& b) {
  std::vector<std::string> faults;
  std::map<int, const SoakLevelRecord*> firstOfLevel;
  const SoakLevelRecord* firstMenu = nullptr;
  int64_t firstCycleMemory = 0;
  for (const SoakLevelRecord& r : records)
    if (r.cycle == 1) firstCycleMemory = std::max(firstCycleMemory, r.residentKb);
  // The larger slack wins. With the default bounds a first-cycle peak of 200000 KB allows 5%,
  // 10000 KB, so the limit is 210000; a peak of 50000 KB would allow only 2500, so the fixed 4096
  // applies and the limit is 54096.
  const int64_t memoryLimit =
      firstCycleMemory +
      std::max(b.memorySlackKb, static_cast<int64_t>(firstCycleMemory * b.memorySlackShare));

  for (const SoakLevelRecord& r : records) {
    if (r.errors > 0)
      faults.push_back(where(r) + std::to_string(r.errors) + " error line(s), the first: " + r.firstError);
    struct Bound {
      const char* what;
      int seen, limit;
    };
    // The object count is judged as growth over the level's start, so a level that begins large is
    // not blamed for it. A count equal to its limit passes.
    for (const Bound& k :
         {Bound{"player shots", r.peak.playerShots, b.playerShots},
          Bound{"enemy shots", r.peak.enemyShots, b.enemyShots},
          Bound{"one-shot sounds", r.peak.sounds, b.sounds},
          Bound{"objects above the start", r.peak.objects - r.atStart.objects, b.addedObjects}})
      if (k.seen > k.limit)
        faults.push_back(where(r) + std::to_string(k.seen) + " " + k.what + " at once (at most " +
                         std::to_string(k.limit) + ")");
    // A scene load must leave nothing of the one before: the same level starts alike every time,
    // and so does the menu between levels.
    if (r.menuObjects >= 0 && firstMenu && r.menuObjects != firstMenu->menuObjects)
      faults.push_back(where(r) + "the menu before it holds " + std::to_string(r.menuObjects) + " objects, " +
                       std::to_string(firstMenu->menuObjects) + " the first time");
    // Set only after the comparison above; records with a count of -1 visited no menu and never
    // become the yardstick.
    if (r.menuObjects >= 0 && !firstMenu) firstMenu = &r;
    // emplace keeps an existing entry, so `first` stays at the level's earliest record. The stored
    // pointers hold because `records` does not change here.
    auto [first, isFirst] = firstOfLevel.emplace(r.level, &r);
    if (!isFirst && r.atStart.objects != first->second->atStart.objects)
      faults.push_back(where(r) + "starts with " + std::to_string(r.atStart.objects) + " objects, " +
                       std::to_string(first->second->atStart.objects) + " in cycle " +
                       std::to_string(first->second->cycle));
    if (b.judgeMemory && r.cycle > 1 && r.residentKb > memoryLimit)
      faults.push_back(where(r) + "resident memory " + std::to_string(r.residentKb) +
                       " KB, above the first cycle's " + std::to_string(firstCycleMemory) + " KB (at most " +
                       std::to_string(memoryLimit) + " KB)");
  }
  return faults;
}

}  // namespace kestrel::sim
