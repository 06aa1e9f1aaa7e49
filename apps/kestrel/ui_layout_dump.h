#pragma once
// Where the UI of one frame lies on screen, for layout tests that check a real
// screenshot: a first line {"width": W, "height": H}, then one line per quad
// or text drawn, back to front:
// {"object": "Canvas/GamePlayPanel/6", "kind": "quad", "corners": [[x, y], ...]}
// (screen pixels, top-left origin; corners top-left, top-right, bottom-right, bottom-left).

#include <filesystem>
#include <string>

namespace kestrel {
class World;
}

namespace kestrel::app {

bool writeUiLayout(World& world, const std::filesystem::path& file, std::string& error);

}  // namespace kestrel::app
