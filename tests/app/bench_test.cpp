// kestrel --bench: boots to the menu, enters the asked level from there, flies
// its frames at the asked size and prints its times; and the percentile it
// prints is the nearest-rank one.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "bench_report.h"
#include "kestrel_process.h"

namespace kestrel::app {
namespace {

TEST(BenchQuantile, NearestRank) {
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
  const struct {
    std::vector<double> values;
    double q, expected;
  } cases[] = {
      {hundred, 0.99, 99}, {hundred, 1.0, 100}, {hundred, 0.5, 50},   {hundred, 0.0, 1},
      {{7}, 0.99, 7},      {{}, 0.99, 0},       {{3, 1, 2}, 0.99, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quantile(c.values, c.q), c.expected) << c.values.size() << " at " << c.q;
}

TEST(Bench, GoesThroughTheMenuToTheAskedLevelAtTheAskedSize) {
  NEEDS_A_WINDOW();
  test::TempDir dir("kestrel-bench");
  const std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" + std::string(KESTREL_APP) +
                          "' --data-dir '" + (dir / "data").string() +
                          "' --bench 20 --width 320 --height 200 --level 2 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  for (const char* line : {"bench: 20 frames of level 2 at 320x200 in [0-9.]+ s",
                           "frame ms +[0-9.]+ mean, [0-9.]+ at the 99th percentile",
                           "boot to menu +[0-9]+ ms", "menu to mission +[0-9]+ ms",
                           "3D render scale +[01][.][0-9]+ mean", "peak resident memory +[0-9.]+ MB"})
    EXPECT_TRUE(std::regex_search(out, std::regex(line))) << line << " in\n" << out;
}

}  // namespace
}  // namespace kestrel::app
