// Runs the windowed game off-screen twice (the briefing over the scene, then
// the mission after its start button) and checks the pictures: something is
// drawn, sky over ground, and the briefing's veil gone once play starts.
// Exits 77 (skipped) when the machine cannot give the game a GL context.
//
// usage: screenshot_test KESTREL SCRIPT WORKDIR

#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kSkip = 77;

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  double channel(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + c]; }
  double luma(int x, int y) const {
    return 0.299 * channel(x, y, 0) + 0.587 * channel(x, y, 1) + 0.114 * channel(x, y, 2);
  }
};

struct Mean {
  double r = 0, g = 0, b = 0, luma = 0;
};

// The mean colour of the rows [y0, y1).
Mean rows(const Image& im, int y0, int y1) {
  Mean m;
  double n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < im.width; ++x, ++n) {
      m.r += im.channel(x, y, 0);
      m.g += im.channel(x, y, 1);
      m.b += im.channel(x, y, 2);
      m.luma += im.luma(x, y);
    }
  if (n > 0) m.r /= n, m.g /= n, m.b /= n, m.luma /= n;
  return m;
}

int fails = 0;
void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
  if (!ok) ++fails;
}

// The exit code of the program, or -1 when it could not start.
int run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool load(const std::string& path, Image& im) {
  int channels = 0;
  unsigned char* p = stbi_load(path.c_str(), &im.width, &im.height, &channels, 3);
  if (!p) return false;
  im.rgb.assign(p, p + static_cast<size_t>(im.width) * im.height * 3);
  stbi_image_free(p);
  return true;
}

// Not a flat fill: the brightness spreads and there are many colours.
void checkDrawn(const Image& im, const char* name) {
  double sum = 0, sq = 0;
  std::vector<bool> seen(4096);
  int colours = 0;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const double l = im.luma(x, y);
      sum += l;
      sq += l * l;
      const int q = (static_cast<int>(im.channel(x, y, 0)) >> 4) << 8 |
                    (static_cast<int>(im.channel(x, y, 1)) >> 4) << 4 |
                    (static_cast<int>(im.channel(x, y, 2)) >> 4);
      if (!seen[q]) seen[q] = true, ++colours;
    }
  const double n = static_cast<double>(im.width) * im.height;
  const double spread = std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
  check(spread > 8 && colours >= 16, std::string(name) + " is not blank (brightness spread " +
                                         std::to_string(spread) + ", " + std::to_string(colours) +
                                         " colours)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: screenshot_test KESTREL SCRIPT WORKDIR\n");
    return 2;
  }
  const std::string kestrel = argv[1], script = argv[2];
  const std::filesystem::path work = argv[3];
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work / "data");
  const std::string a = (work / "a.png").string(), b = (work / "b.png").string();
  const std::vector<std::string> common = {
      kestrel,    "--scene",  "2",      "--level",    "1",
      "--heli",   "0",        "--seed", "1",          "--width",
      "640",      "--height", "360",    "--data-dir", (work / "data").string(),
      "--frames", "30"};

  std::vector<std::string> first = common;
  first.insert(first.end(), {"--screenshot", a});
  const int rc = run(first);
  if (rc == 1 && !std::filesystem::exists(a)) {
    std::printf("SKIP: kestrel could not open a window with a GL context here (see its message above)\n");
    return kSkip;
  }
  if (rc != 0) {
    std::printf("FAIL: kestrel exited with %d\n", rc);
    return 1;
  }
  std::vector<std::string> second = common;
  second.insert(second.end(), {"--input", script, "--screenshot", b});
  if (int rc2 = run(second); rc2 != 0) {
    std::printf("FAIL: kestrel with the input script exited with %d\n", rc2);
    return 1;
  }

  Image ia, ib;
  check(load(a, ia), "a.png reads");
  check(load(b, ib), "b.png reads");
  if (fails) return 1;
  check(ia.width == 640 && ia.height == 360 && ib.width == 640 && ib.height == 360, "both are 640 x 360");
  if (fails) return 1;
  checkDrawn(ia, "a.png (briefing)");
  checkDrawn(ib, "b.png (in play)");

  // In play: sky over ground. The top band is mostly sky: blue at least as
  // strong as red and green, and bluer than the bottom band, the ground near
  // the helicopter (grass, or a pad that may be brighter than the sky).
  const int band = ib.height / 8;
  const Mean top = rows(ib, 0, band), bottom = rows(ib, ib.height - band, ib.height);
  check(top.b >= top.r && top.b >= top.g && top.b - top.r > bottom.b - bottom.r,
        "the top rows are sky-like (blue " + std::to_string(top.b) + ", red " + std::to_string(top.r) +
            ", green " + std::to_string(top.g) + "; blue over red " + std::to_string(top.b - top.r) +
            " against the bottom's " + std::to_string(bottom.b - bottom.r) + ")");
  const double topBottom =
      std::abs(top.r - bottom.r) + std::abs(top.g - bottom.g) + std::abs(top.b - bottom.b);
  check(topBottom > 30, "the top and bottom rows differ (by " + std::to_string(topBottom) + ")");

  // The briefing veils the whole screen: the first picture is darker, and the
  // middle (the briefing's text and start button) differs between the two.
  const Mean all_a = rows(ia, 0, ia.height), all_b = rows(ib, 0, ib.height);
  check(all_b.luma > all_a.luma + 10, "the briefing darkens the scene (mean brightness " +
                                          std::to_string(all_a.luma) + " under it, " +
                                          std::to_string(all_b.luma) + " in play)");
  double diff = 0;
  int n = 0;
  for (int y = ia.height / 4; y < ia.height * 3 / 4; ++y)
    for (int x = ia.width / 4; x < ia.width * 3 / 4; ++x, ++n)
      diff += std::abs(ia.luma(x, y) - ib.luma(x, y));
  diff /= n;
  check(diff > 10, "the briefing's area differs between the two (mean " + std::to_string(diff) + ")");
  return fails ? 1 : 0;
}
