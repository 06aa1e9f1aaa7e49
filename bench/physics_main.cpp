// bench_physics: what our physics queries cost over Bullet's own, in one run.
// Google Benchmark times each query on scenes of 1,000 and 10,000 static
// boxes; the summary block after it gives the ratios and the goals. See
// README.md.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_run.h"
#include "physics_benchmarks.h"
#include "physics_scene.h"

namespace kestrel::bench {
namespace {

constexpr double kRatioGoal = 1.2;         // ours / Bullet, every query
constexpr double kGrowthGoal = 2;          // short ray, 10,000 boxes / 1,000 boxes
constexpr double kProjectileGoalMs = 0.5;  // 1,000 short rays in one frame, one core

// Builds the full name a result is stored under, the benchmark's name plus its argument, so the
// 1,000-box case is looked up as name/1000. The result is empty when that case was filtered out or
// failed, and the summary lines print n/a for it.
std::optional<double> seconds(const ResultCapture& r, const char* name, int boxes) {
  return r.secondsPerIteration(std::string(name) + "/" + std::to_string(boxes));
}

std::string us(std::optional<double> s) {
  if (!s) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f us", *s * 1e6);
  return text;
}

std::string ratio(std::optional<double> a, std::optional<double> b, double goal) {
  // A missing time or a zero divisor gives text instead of a division, so a filtered run still
  // prints its row.
  if (!a || !b || *b <= 0) return "ratio n/a";
  char text[64];
  // A goal of 0 marks a row that gets no verdict, as the contactTest row does. Otherwise the
  // verdict uses the unrounded quotient: 1.204 prints as 1.20 and still misses a goal of 1.2.
  if (goal > 0) {
    std::snprintf(text, sizeof text, "ratio %.2f (goal <= %.1f, %s)", *a / *b, goal,
                  verdict(*a / *b <= goal));
  } else {
    std::snprintf(text, sizeof text, "ratio %.2f", *a / *b);
  }
  return text;
}

void printSummary(std::FILE* out, const ResultCapture& r) {
  struct Row {
    const char* label;
    const char* ours;
    const char* bullet;
  };
  const Row rows[] = {
      {"short ray (5)", kShortRayOurs, kShortRayBullet},
      {"long ray (900)", kLongRayOurs, kLongRayBullet},
      {"sphere sweep (r 3, 300)", kSweepOurs, kSweepBullet},
      {"overlap sphere (r 50)", kOverlapOurs, kOverlapBullet},
  };
  std::fprintf(out, "\nphysics summary (ours / direct Bullet on the same world)\n");
  for (int boxes : {kSmallScene, kLargeScene}) {
    std::fprintf(out, "  %d boxes:\n", boxes);
    for (const Row& row : rows) {
      const auto ours = seconds(r, row.ours, boxes);
      const auto bullet = seconds(r, row.bullet, boxes);
      std::fprintf(out, "    %-24s ours %s, Bullet %s, %s\n", row.label, us(ours).c_str(), us(bullet).c_str(),
                   ratio(ours, bullet, kRatioGoal).c_str());
    }
    // contactTest is the divisor in this row, so a ratio below 1 means our overlap query took less
    // time than it did.
    const auto contact = seconds(r, kOverlapContactTest, boxes);
    std::fprintf(out, "    %-24s Bullet contactTest %s, ours %s\n", "overlap via contactTest",
                 us(contact).c_str(), ratio(seconds(r, kOverlapOurs, boxes), contact, 0).c_str());
  }
  const auto small = seconds(r, kShortRayOurs, kSmallScene);
  const auto large = seconds(r, kShortRayOurs, kLargeScene);
  // Growth needs both scene sizes from the same run. With 2 us at 1,000 boxes and 3 us at 10,000
  // it prints x1.50, within the goal.
  if (small && large && *small > 0) {
    const double growth = *large / *small;
    std::fprintf(out, "  short ray growth 1000 -> 10000 boxes: x%.2f (goal <= %.0f, %s)\n", growth,
                 kGrowthGoal, verdict(growth <= kGrowthGoal));
  } else {
    std::fprintf(out, "  short ray growth 1000 -> 10000 boxes: n/a\n");
  }
  for (int boxes : {kSmallScene, kLargeScene}) {
    const auto frame = seconds(r, kProjectileFrame, boxes);
    if (!frame) {
      std::fprintf(out, "  %d projectile rays in one frame (%d boxes): n/a\n", kProjectiles, boxes);
      continue;
    }
    // The time covers the whole batch of rays, not one ray. 0.0004 s prints as 0.400 ms and meets
    // the goal; exactly 0.5 ms would not, since this comparison is strict.
    std::fprintf(out, "  %d projectile rays in one frame (%d boxes): %.3f ms (goal < %.1f ms, %s)\n",
                 kProjectiles, boxes, *frame * 1e3, kProjectileGoalMs,
                 verdict(*frame * 1e3 < kProjectileGoalMs));
  }
}

}  // namespace
}  // namespace kestrel::bench

int main(int argc, char** argv) {
  using namespace kestrel::bench;
  BenchProgram program;
  program.registerCases = registerPhysicsBenchmarks;
  program.release = PhysicsScene::releaseAll;
  program.printSummary = printSummary;
  return runBenchProgram(argc, argv, program);
}
