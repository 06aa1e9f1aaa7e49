#pragma once
// One screenshot of the real kestrel: the picture it saved, the UI items it
// drew (its --ui-layout dump) and its log, from a run in a scratch folder.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kestrel_process.h"
#include "support/temp_dir.h"

namespace kestrel::app {

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  nlohmann::json screen;              // {"width", "height"}
  std::vector<nlohmann::json> items;  // {"object", "kind", "corners"}
  std::string err;                    // kestrel's standard error
  std::string log;                    // kestrel.log

  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  double luma(int x, int y) const {
    const unsigned char* p = at(x, y);
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  }
  // The first item of that object, of that kind (null: any kind).
  const nlohmann::json* item(const std::string& object, const char* kind = "quad") const {
    for (const auto& i : items)
      if (i["object"] == object && (!kind || i["kind"] == kind)) return &i;
    return nullptr;
  }
};

// Runs kestrel with `args` (seed 1, a window of w x h, `frames` frames, then
// the screenshot) and `script` as its input (none when empty), with the
// environment changed by `env` as runKestrel does, and `settings` (when not
// empty) as the player's settings.json. False when the picture or the layout
// is missing.
inline bool takeShot(int w, int h, int frames, std::vector<std::string> args, const std::string& script,
                     Shot& shot, std::map<std::string, std::string> env = {},
                     const std::string& settings = {}) {
  test::TempDir dir("kestrel-shot");
  if (!settings.empty()) {
    std::filesystem::create_directories(dir / "data");
    test::writeFile(dir / "data" / "settings.json", settings);
  }
  args.insert(args.end(),
              {"--seed", "1", "--width", std::to_string(w), "--height", std::to_string(h), "--frames",
               std::to_string(frames), "--data-dir", (dir / "data").string(), "--screenshot",
               (dir / "shot.png").string(), "--ui-layout", (dir / "ui.jsonl").string()});
  if (!script.empty()) {
    test::writeFile(dir / "input.script", script);
    args.insert(args.end(), {"--input", (dir / "input.script").string()});
  }
  const Result r = runKestrel(args, std::move(env));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  shot.err = r.err;
  shot.log = test::readFile(dir / "data" / "kestrel.log").value_or("");
  int channels = 0;
  unsigned char* p = stbi_load((dir / "shot.png").c_str(), &shot.width, &shot.height, &channels, 3);
  if (!p) return false;
  shot.rgb.assign(p, p + static_cast<size_t>(shot.width) * shot.height * 3);
  stbi_image_free(p);
  std::istringstream lines(test::readFile(dir / "ui.jsonl").value_or(""));
  std::string line;
  if (!std::getline(lines, line)) return false;
  shot.screen = nlohmann::json::parse(line);
  while (std::getline(lines, line)) shot.items.push_back(nlohmann::json::parse(line));
  return true;
}

// The centre of an item's quad, in whole pixels.
inline std::pair<int, int> centre(const nlohmann::json& item) {
  const auto& c = item["corners"];
  return {static_cast<int>((c[0][0].get<double>() + c[2][0].get<double>()) / 2),
          static_cast<int>((c[0][1].get<double>() + c[2][1].get<double>()) / 2)};
}

// Every corner of every UI item lies inside the w x h window (half a pixel to spare).
inline void expectInsideWindow(const Shot& shot, int w, int h) {
  for (const auto& item : shot.items)
    for (const auto& c : item["corners"]) {
      const double x = c[0], y = c[1];
      EXPECT_TRUE(x >= -0.5 && x <= w + 0.5 && y >= -0.5 && y <= h + 0.5)
          << item["object"] << " reaches (" << x << ", " << y << ")";
    }
}

}  // namespace kestrel::app
